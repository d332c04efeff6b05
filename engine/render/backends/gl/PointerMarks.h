#pragma once
// Where the pointer marks go in a frame: a full mark under the held pointer and a faint one where it
// was last released, which stays until the next press.
//
//   Update     once a frame, after the frame's input has been applied
//   Held       the held pointer's position, when it is held
//   Released   where the pointer was last released, until it is pressed again

#include <optional>

#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace engine {

class PointerMarks {
public:
    void Update(const InputState& input) noexcept;

    [[nodiscard]] std::optional<Vec2> Held() const noexcept { return _held; }
    [[nodiscard]] std::optional<Vec2> Released() const noexcept { return _released; }

private:
    std::optional<Vec2> _held;
    std::optional<Vec2> _released;
};

}  // namespace engine
