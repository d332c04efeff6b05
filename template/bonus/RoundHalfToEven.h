#pragma once
// Rounds to the nearest whole number in single precision; a value exactly halfway between two goes
// to the even one (0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -1.5 -> -2). Spelled out rather than left to the
// floating-point rounding mode, which code elsewhere in the process could change.

namespace Template::Scripts::Bonus {

[[nodiscard]] float RoundHalfToEven(float value) noexcept;

}  // namespace Template::Scripts::Bonus
