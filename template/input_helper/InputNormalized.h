#pragma once
// The pointer position in screen-normalized units: (0, 0) bottom-left, (1, 1) top-right.
//
//   GetMousePos()   pixel position ÷ screen width (x) and height (y), as 32-bit floats

#include "engine/core/Math.h"

namespace Template::Scripts::InputHelper {

class InputNormalized {
public:
    InputNormalized() = delete;
    [[nodiscard]] static engine::Vec2 GetMousePos();
};

}  // namespace Template::Scripts::InputHelper
