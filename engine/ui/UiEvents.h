#pragma once
// The UI's side of the pointer, one gesture at a time (a gesture: from a press to its release).
//
// Once a frame, before game code reads the pointer, Step looks at the frame's pointer state:
//   pressed this frame   the button under the pointer (if any, and interactable) becomes the
//                        pressed button, and the gesture is taken by the UI
//   released this frame  when the pointer is still over the pressed button, its operation runs
//                        (one tap, one call); the gesture stays taken through this frame
// A press and a release in one frame are a tap too.
//
// Game code that steers with the pointer asks UiPointer::Taken() and ignores a taken gesture, so
// a tap that a button takes never also steers.
//
//   UiEvents::Ensure(scene)   runs Step once per frame for the scene: the UI module's step at the
//                             end of the Input phase (InstallUi); every query and every active
//                             canvas's frame step call it too, so a runtime without the module's
//                             phase step (a test's) sees the same
//   UiPointer::Taken(scene)   the current gesture belongs to a button (pressed, held and released frames)
//   UiPointer::OverUi(scene)  a UI element lies under the pointer now

#include <cstdint>

#include "engine/core/Ref.h"
#include "engine/core/SceneService.h"

namespace engine {

class Button;
class Scene;
class SceneObject;

class UiEvents : public SceneService {
public:
    explicit UiEvents(Scene& /*scene*/) {}
    static void Ensure(Scene& scene);
    [[nodiscard]] static UiEvents& For(Scene& scene);

    void Step(Scene& scene);
    [[nodiscard]] bool Taken() const noexcept { return _taken; }

private:
    std::int64_t _frame = -1;
    Ref<Button> _pressed;
    bool _taken = false;
    bool _endGesture = false;  // the gesture was released last frame
};

struct UiPointer {
    [[nodiscard]] static bool Taken(Scene& scene);
    [[nodiscard]] static bool OverUi(Scene& scene);
};

}  // namespace engine
