#include "engine/render/backends/gl/PointerMarks.h"

namespace engine {

void PointerMarks::Update(const InputState& input) noexcept {
    if (input.PointerPressed()) _released.reset();
    // A tap within one frame is pressed and released at once: it leaves only the faint mark.
    if (input.PointerReleased()) _released = input.PointerPosition();
    if (input.PointerHeld())
        _held = input.PointerPosition();
    else
        _held.reset();
}

}  // namespace engine
