#pragma once
// An axis-aligned box in scene units, given by its centre and its full size along each axis.

#include "engine/core/Math.h"

namespace Template::Scripts::Utils {

struct Bounds {
    engine::Vec3 Center;
    engine::Vec3 Size;

    friend constexpr bool operator==(const Bounds&, const Bounds&) = default;
};

}  // namespace Template::Scripts::Utils
