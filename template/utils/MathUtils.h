#pragma once
// Folding of angles in degrees.
//
//   WrapAngle(a)     the remainder of a / 360 (sign of a), minus 360 when above 180:
//                    370 -> 10, 190 -> -170, 540 -> 180, -400 -> -40; results lie in (-360, 180]
//   UnwrapAngle(a)   a non-negative angle unchanged; a negative one as 360 minus the remainder of
//                    -a / 360: -90 -> 270, -360 -> 360

namespace Template::Scripts::Utils::MathUtils {

[[nodiscard]] float WrapAngle(float angle) noexcept;
[[nodiscard]] float UnwrapAngle(float angle) noexcept;

}  // namespace Template::Scripts::Utils::MathUtils
