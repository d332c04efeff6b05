/*
 * Feeds timed script events into an input state through a cursor that only moves forward, so each
 * event plays once.
 */
#include "apps/common/ScriptPlayer.h"

namespace app {

void ScriptPlayer::BeforeFrame(std::int64_t frame, engine::InputState& input) {
    for (; _next < _events.size() && _events[_next].frame <= frame; ++_next) {
        const ScriptEvent& e = _events[_next];
        // A negative x marks an event without a position, such as an up at -1, -1, which falls
        // back to the last pointer place.
        const engine::Vec2 at = e.position.x < 0 ? _last : e.position;
        using K = ScriptEvent::Kind;
        switch (e.kind) {
            case K::PointerDown: input.PointerDown(at); _last = at; break;
            case K::PointerMove: input.PointerMove(at); _last = at; break;
            case K::PointerUp: input.PointerUp(at); _last = at; break;
            case K::KeyDown: input.KeyDown(e.key); break;
            case K::KeyUp: input.KeyUp(e.key); break;
        }
    }
}

}  // namespace app
