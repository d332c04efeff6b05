#pragma once
// 4 × 4 matrices for drawing (column-major, as GL reads them), and the view of a camera.
//
//   Mat4                 columns m[0..15]; Identity, operator*, TransformPoint
//   Mat4::Perspective    a GL projection (clip z in [-w, w]) from a vertical field of view in degrees
//   Mat4::View           world to view space for an eye with right, up and forward axes (the engine
//                        looks along +z; GL's view space looks along -z)
//   Frustum              six planes from a view-projection matrix; SphereVisible tests a bounding sphere
//
// Visual only: these use tan and the like freely, and nothing here reaches the simulation.

#include <cmath>
#include <numbers>

#include "engine/core/Math.h"

namespace engine {

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    [[nodiscard]] static Mat4 Perspective(float fovYDegrees, float aspect, float nearClip, float farClip) {
        Mat4 p;
        const float f = 1.0f / std::tan(fovYDegrees * std::numbers::pi_v<float> / 360.0f);
        for (float& v : p.m) v = 0;
        p.m[0] = f / aspect;
        p.m[5] = f;
        p.m[10] = (farClip + nearClip) / (nearClip - farClip);
        p.m[11] = -1;
        p.m[14] = 2 * farClip * nearClip / (nearClip - farClip);
        return p;
    }
    [[nodiscard]] static Mat4 Orthographic(float halfWidth, float halfHeight, float nearClip, float farClip) {
        Mat4 p;
        p.m[0] = 1 / halfWidth;
        p.m[5] = 1 / halfHeight;
        p.m[10] = -2 / (farClip - nearClip);
        p.m[14] = -(farClip + nearClip) / (farClip - nearClip);
        return p;
    }
    [[nodiscard]] static Mat4 View(Vec3 eye, Vec3 right, Vec3 up, Vec3 forward) {
        Mat4 v;
        const Vec3 back = -forward;
        v.m[0] = right.x, v.m[4] = right.y, v.m[8] = right.z, v.m[12] = -Dot(right, eye);
        v.m[1] = up.x, v.m[5] = up.y, v.m[9] = up.z, v.m[13] = -Dot(up, eye);
        v.m[2] = back.x, v.m[6] = back.y, v.m[10] = back.z, v.m[14] = -Dot(back, eye);
        v.m[3] = 0, v.m[7] = 0, v.m[11] = 0, v.m[15] = 1;
        return v;
    }

    friend Mat4 operator*(const Mat4& a, const Mat4& b) {
        Mat4 r;
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += a.m[k * 4 + row] * b.m[c * 4 + k];
                r.m[c * 4 + row] = s;
            }
        return r;
    }

    // The point in clip space (x, y, z, w).
    void TransformPoint(Vec3 p, float out[4]) const {
        for (int row = 0; row < 4; ++row) out[row] = m[row] * p.x + m[4 + row] * p.y + m[8 + row] * p.z + m[12 + row];
    }
};

struct Frustum {
    float planes[6][4]{};

    [[nodiscard]] static Frustum FromViewProjection(const Mat4& vp) {
        Frustum f;
        const auto row = [&vp](int r, int c) { return vp.m[c * 4 + r]; };
        for (int i = 0; i < 3; ++i)
            for (int s = 0; s < 2; ++s) {
                float* p = f.planes[i * 2 + s];
                const float sign = s == 0 ? 1.0f : -1.0f;
                for (int c = 0; c < 4; ++c) p[c] = row(3, c) + sign * row(i, c);
                const float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
                if (len > 0)
                    for (int c = 0; c < 4; ++c) p[c] /= len;
            }
        return f;
    }

    [[nodiscard]] bool SphereVisible(Vec3 c, float radius) const noexcept {
        for (const auto& p : planes)
            if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -radius) return false;
        return true;
    }
};

}  // namespace engine
