#pragma once
// The notice a player sees while the game's progress cannot be kept (a full or read-only disk, a
// browser storage over its quota): a strip across the upper part of the screen (kTop canvas units
// under its top edge, clear of the leader and of the thumb's lower half), on a canvas of its own over
// the start screen and the HUD and under the panels, from the frame the preferences store first
// fails to keep a change until one is kept again. It is made only then, so a game whose saves
// succeed never has it.
//
//   SaveNotice(runtime)  joins the runtime's frame tasks; leaves them when it goes
//   Showing()            whether the active scene shows it now
//   kText                what it says

#include "engine/core/Ref.h"
#include "engine/runtime/Runtime.h"

namespace app {

class SaveNotice {
public:
    static constexpr const char* kText = "PROGRESS CANNOT BE SAVED";
    static constexpr float kTop = 430;     // canvas units from the screen's top to the strip's
    static constexpr int kSortOrder = 3;   // over the start screen (2) and the HUD, under the result screen (4)

    explicit SaveNotice(engine::Runtime& runtime);
    ~SaveNotice();
    SaveNotice(const SaveNotice&) = delete;
    SaveNotice& operator=(const SaveNotice&) = delete;

    [[nodiscard]] bool Showing() const;

private:
    void Update();

    engine::Runtime& _runtime;
    engine::Connection _task;  // leaves the frame tasks with the notice
    engine::Ref<engine::SceneObject> _notice;  // in the active scene; empty after a scene load
};

}  // namespace app
