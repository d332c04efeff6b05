#include "template/bonus/RoundHalfToEven.h"

#include <cmath>

namespace Template::Scripts::Bonus {

float RoundHalfToEven(float value) noexcept {
    if (!std::isfinite(value)) return value;
    const float lower = std::floor(value);
    const float fraction = value - lower;  // exact: both lie in the same binade or fraction is 0
    if (fraction < 0.5f) return lower;
    if (fraction > 0.5f) return lower + 1.0f;
    return std::fmod(lower, 2.0f) == 0.0f ? lower : lower + 1.0f;
}

}  // namespace Template::Scripts::Bonus
