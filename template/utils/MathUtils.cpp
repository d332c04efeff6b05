/*
 * Relies on std::fmod keeping the dividend's sign: WrapAngle shifts only remainders above 180, so
 * -270 stays -270.
 */
#include "template/utils/MathUtils.h"

#include <cmath>

namespace Template::Scripts::Utils::MathUtils {

float WrapAngle(float angle) noexcept {
    const float remainder = std::fmod(angle, 360.0f);
    return remainder > 180.0f ? remainder - 360.0f : remainder;
}

float UnwrapAngle(float angle) noexcept {
    if (angle >= 0.0f) return angle;
    return 360.0f - std::fmod(-angle, 360.0f);
}

}  // namespace Template::Scripts::Utils::MathUtils
