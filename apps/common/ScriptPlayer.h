#pragma once
// Plays a --script timeline (ReadInputScript) into an input state, frame by frame: what a Session
// does before each frame (apps/common/Session.h).
//
//   ScriptPlayer(events)        the timeline, in frame order
//   BeforeFrame(frame, input)   pushes every event of the frames up to `frame` not played yet; an up
//                               without a position is where the pointer last was
//   Empty                       the timeline has no events

#include <cstddef>
#include <cstdint>
#include <vector>

#include "apps/common/InputScript.h"

namespace app {

class ScriptPlayer {
public:
    explicit ScriptPlayer(std::vector<ScriptEvent> events) : _events(std::move(events)) {}

    void BeforeFrame(std::int64_t frame, engine::InputState& input);
    [[nodiscard]] bool Empty() const noexcept { return _events.empty(); }

private:
    std::vector<ScriptEvent> _events;
    std::size_t _next = 0;
    engine::Vec2 _last{};
};

}  // namespace app
