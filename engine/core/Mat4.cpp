/*
 * Builds placements, views and projections as 4×4 matrices, and multiplies, inverts and applies
 * them. The builders start from the identity a default Mat4 holds and overwrite only some cells;
 * Perspective clears it first. Column 3 holds the move and row 3 produces w. View is composed from
 * Rotation and Translation, and LookAt goes through View.
 */
#include "engine/core/Mat4.h"

#include <cmath>
#include <numbers>

namespace engine {

Mat4 Mat4::Translation(Vec3 t) noexcept {
    Mat4 r;
    r.At(0, 3) = t.x;
    r.At(1, 3) = t.y;
    r.At(2, 3) = t.z;
    return r;
}

// Expects a unit quaternion, as its length is not divided out. For 90° about z, z and w are both
// about 0.7071, so At(0, 0) is 0 and At(1, 0) is 1: +x turns to +y.
Mat4 Mat4::Rotation(Quat q) noexcept {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    Mat4 r;
    r.At(0, 0) = 1 - 2 * (y * y + z * z);
    r.At(0, 1) = 2 * (x * y - z * w);
    r.At(0, 2) = 2 * (x * z + y * w);
    r.At(1, 0) = 2 * (x * y + z * w);
    r.At(1, 1) = 1 - 2 * (x * x + z * z);
    r.At(1, 2) = 2 * (y * z - x * w);
    r.At(2, 0) = 2 * (x * z - y * w);
    r.At(2, 1) = 2 * (y * z + x * w);
    r.At(2, 2) = 1 - 2 * (x * x + y * y);
    return r;
}

Mat4 Mat4::Scaling(Vec3 s) noexcept {
    Mat4 r;
    r.At(0, 0) = s.x;
    r.At(1, 1) = s.y;
    r.At(2, 2) = s.z;
    return r;
}

Mat4 Mat4::TRS(Vec3 position, Quat rotation, Vec3 scale) noexcept {
    Mat4 r = Rotation(rotation);
    // Scaling the columns equals Rotation * Scaling, so the scale acts first, along the object's
    // own axes.
    for (int row = 0; row < 3; ++row) {
        r.At(row, 0) *= scale.x;
        r.At(row, 1) *= scale.y;
        r.At(row, 2) *= scale.z;
    }
    r.At(0, 3) = position.x;
    r.At(1, 3) = position.y;
    r.At(2, 3) = position.z;
    return r;
}

Mat4 Mat4::View(Vec3 position, Quat rotation) noexcept {
    // The inverse of a rigid placement: the transposed rotation, and the position moved back by it.
    const Mat4 turn = Rotation(rotation.Inverse());
    // The right-hand factor acts first: the camera moves to the origin, then the world turns
    // around it. With no rotation and the camera at (0, 0, -10), the world's origin lands at z =
    // 10.
    return turn * Translation(-position);
}

Mat4 Mat4::LookAt(Vec3 eye, Vec3 target, Vec3 up) noexcept {
    return View(eye, Quat::LookRotation(target - eye, up));
}

Mat4 Mat4::Perspective(float fovYDegrees, float aspect, float nearClip, float farClip) noexcept {
    // Dividing by 360 rather than 180 halves the angle. At 90° the tangent is 1, so f is 1 and the
    // top edge of the view lies at y = z.
    const float f = 1.0f / std::tan(fovYDegrees * std::numbers::pi_v<float> / 360.0f);
    Mat4 r;
    // The identity's 1 in the last cell would otherwise be added to w, which must be view z alone.
    r.m.fill(0);
    r.At(0, 0) = f / aspect;
    r.At(1, 1) = f;
    // View z (forward) becomes w; depth near..far becomes -1..1 after the divide.
    r.At(2, 2) = (farClip + nearClip) / (farClip - nearClip);
    // With near 1 and far 3 the two cells are 2 and -3: z = 1 gives (2 - 3) / 1 = -1, and z = 3
    // gives (6 - 3) / 3 = 1. The near distance must be above 0 and differ from far.
    r.At(2, 3) = -2.0f * farClip * nearClip / (farClip - nearClip);
    r.At(3, 2) = 1.0f;
    return r;
}

Mat4 Mat4::Orthographic(float halfHeight, float aspect, float nearClip, float farClip) noexcept {
    Mat4 r;
    r.At(0, 0) = 1.0f / (halfHeight * aspect);
    r.At(1, 1) = 1.0f / halfHeight;
    // Row 3 stays that of the identity, so w is 1 and size does not shrink with distance. Near 1
    // and far 3 give 1 and -2, taking z = 1 to -1 and z = 3 to 1.
    r.At(2, 2) = 2.0f / (farClip - nearClip);
    r.At(2, 3) = -(farClip + nearClip) / (farClip - nearClip);
    return r;
}

Mat4 operator*(const Mat4& a, const Mat4& b) noexcept {
    Mat4 r;
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += a.At(row, k) * b.At(k, column);
            r.At(row, column) = sum;
        }
    return r;
}

Mat4 Mat4::InverseAffine() const noexcept {
    // The 3×3 part by its adjugate, then the move undone through it.
    const float a = At(0, 0), b = At(0, 1), c = At(0, 2);
    const float d = At(1, 0), e = At(1, 1), f = At(1, 2);
    const float g = At(2, 0), h = At(2, 1), i = At(2, 2);
    const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    const float det = a * A + b * B + c * C;
    // A scale of 0 on one axis leaves no inverse. The factor 0 then sends every point to the
    // origin instead of filling the matrix with infinities.
    const float inv = det != 0.0f ? 1.0f / det : 0.0f;
    Mat4 r;
    r.At(0, 0) = A * inv;
    r.At(0, 1) = -(b * i - c * h) * inv;
    r.At(0, 2) = (b * f - c * e) * inv;
    r.At(1, 0) = B * inv;
    r.At(1, 1) = (a * i - c * g) * inv;
    r.At(1, 2) = -(a * f - c * d) * inv;
    r.At(2, 0) = C * inv;
    r.At(2, 1) = -(a * h - b * g) * inv;
    r.At(2, 2) = (a * e - b * d) * inv;
    const Vec3 t{At(0, 3), At(1, 3), At(2, 3)};
    // Undoing p → M·p + t gives M⁻¹·p - M⁻¹·t, so the 3×3 part of r must be complete before this
    // call.
    const Vec3 back = r.TransformDirection(t);
    r.At(0, 3) = -back.x;
    r.At(1, 3) = -back.y;
    r.At(2, 3) = -back.z;
    return r;
}

Vec3 Mat4::TransformPoint(Vec3 p) const noexcept {
    const float x = At(0, 0) * p.x + At(0, 1) * p.y + At(0, 2) * p.z + At(0, 3);
    const float y = At(1, 0) * p.x + At(1, 1) * p.y + At(1, 2) * p.z + At(1, 3);
    const float z = At(2, 0) * p.x + At(2, 1) * p.y + At(2, 2) * p.z + At(2, 3);
    const float w = At(3, 0) * p.x + At(3, 1) * p.y + At(3, 2) * p.z + At(3, 3);
    // Placements have w = 1 and skip the divide; w = 0 has no finite point, so the undivided
    // values are returned.
    return w != 0.0f && w != 1.0f ? Vec3{x / w, y / w, z / w} : Vec3{x, y, z};
}

Vec3 Mat4::TransformDirection(Vec3 d) const noexcept {
    return {At(0, 0) * d.x + At(0, 1) * d.y + At(0, 2) * d.z, At(1, 0) * d.x + At(1, 1) * d.y + At(1, 2) * d.z,
            At(2, 0) * d.x + At(2, 1) * d.y + At(2, 2) * d.z};
}

}  // namespace engine
