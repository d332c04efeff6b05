#pragma once
// A 4×4 matrix for cameras and the renderer: placements (translation, rotation, scale), views and
// projections. Column-major (m[column * 4 + row]), as GL uploads it; points are columns, so
// A * B applies B first.
//
//   Identity / Translation / Rotation / Scaling / TRS   placements (TRS: scale, then rotate, then move)
//   LookAt(eye, target, up)          the view of a camera at `eye` looking at `target`: view space has
//                                    the camera at the origin looking along +z, +y up, +x right (the
//                                    engine's own axes), as View(position, rotation) does
//   Perspective(fovY, aspect, n, f)  view space to clip space: vertical field of view in degrees; depth
//                                    n..f maps to -1..1 after the divide by w (which is view z)
//   Orthographic(halfHeight, aspect, n, f)   the same for an orthographic camera
//   operator*                        composition
//   InverseAffine                    the inverse of a placement (any invertible 3×3 part and a move);
//                                    not for projections
//   TransformPoint / TransformDirection   a point (moved, and divided by w) / a direction (not moved)
//
// Visual only: Perspective uses tan, which never reaches the simulation.

#include <array>

#include "engine/core/Math.h"

namespace engine {

struct Mat4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    [[nodiscard]] constexpr float& At(int row, int column) noexcept { return m[static_cast<std::size_t>(column * 4 + row)]; }
    [[nodiscard]] constexpr float At(int row, int column) const noexcept {
        return m[static_cast<std::size_t>(column * 4 + row)];
    }

    [[nodiscard]] static constexpr Mat4 Identity() noexcept { return {}; }
    [[nodiscard]] static Mat4 Translation(Vec3 t) noexcept;
    [[nodiscard]] static Mat4 Rotation(Quat q) noexcept;
    [[nodiscard]] static Mat4 Scaling(Vec3 s) noexcept;
    [[nodiscard]] static Mat4 TRS(Vec3 position, Quat rotation, Vec3 scale) noexcept;
    [[nodiscard]] static Mat4 View(Vec3 position, Quat rotation) noexcept;  // the inverse of a camera's placement
    [[nodiscard]] static Mat4 LookAt(Vec3 eye, Vec3 target, Vec3 up = Vec3::Up()) noexcept;
    [[nodiscard]] static Mat4 Perspective(float fovYDegrees, float aspect, float nearClip, float farClip) noexcept;
    [[nodiscard]] static Mat4 Orthographic(float halfHeight, float aspect, float nearClip, float farClip) noexcept;

    friend Mat4 operator*(const Mat4& a, const Mat4& b) noexcept;
    [[nodiscard]] Mat4 InverseAffine() const noexcept;
    [[nodiscard]] Vec3 TransformPoint(Vec3 p) const noexcept;
    [[nodiscard]] Vec3 TransformDirection(Vec3 d) const noexcept;

    friend constexpr bool operator==(const Mat4&, const Mat4&) = default;
};

}  // namespace engine
