#pragma once
// The view volume of a camera, for culling.
//
//   Frustum              six planes from a view-projection matrix (core's Mat4: clip x, y, z in
//                        [-w, w]); SphereVisible tests a bounding sphere

#include <cmath>
#include <cstddef>

#include "engine/core/Mat4.h"
#include "engine/core/Math.h"

namespace engine {

struct Frustum {
    float planes[6][4]{};

    [[nodiscard]] static Frustum FromViewProjection(const Mat4& vp) {
        Frustum f;
        const auto row = [&vp](int r, int c) { return vp.At(r, c); };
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
