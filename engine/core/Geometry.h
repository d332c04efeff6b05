#pragma once
// Shapes shared by the engine's modules (cameras, physics, navigation, rendering).
//
//   Ray       an origin and a unit direction
//   Bounds    an axis-aligned box: centre and full size along each axis
//   ClipToSlabs(origin, direction, lo, hi, t0, t1)
//             the part of the line origin + direction·t, t in [t0, t1], inside the closed box lo..hi,
//             in N dimensions (2 on the ground, 3 in space): narrows t0 and t1, false when it misses

#include <algorithm>
#include <utility>

#include "engine/core/Math.h"

namespace engine {

struct Ray {
    Vec3 origin;
    Vec3 direction;  // unit length
    [[nodiscard]] constexpr Vec3 At(float distance) const { return origin + direction * distance; }
};

struct Bounds {
    Vec3 center;
    Vec3 size;

    [[nodiscard]] static constexpr Bounds FromMinMax(Vec3 min, Vec3 max) { return {(min + max) * 0.5f, max - min}; }
    [[nodiscard]] constexpr Vec3 Extents() const { return size * 0.5f; }
    [[nodiscard]] constexpr Vec3 Min() const { return center - Extents(); }
    [[nodiscard]] constexpr Vec3 Max() const { return center + Extents(); }
    [[nodiscard]] constexpr bool Contains(Vec3 p) const {
        const Vec3 lo = Min(), hi = Max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
    [[nodiscard]] constexpr bool Intersects(const Bounds& b) const {
        const Vec3 lo = Min(), hi = Max(), blo = b.Min(), bhi = b.Max();
        return lo.x <= bhi.x && hi.x >= blo.x && lo.y <= bhi.y && hi.y >= blo.y && lo.z <= bhi.z && hi.z >= blo.z;
    }
    friend constexpr bool operator==(const Bounds&, const Bounds&) = default;
};

// One slab per axis; an axis the line runs along keeps it only where its origin lies inside. The
// caller sets t0 and t1 to the range searched (0 and the length, 0 and 1 for a segment).
template <int N>
[[nodiscard]] bool ClipToSlabs(const float (&origin)[N], const float (&direction)[N], const float (&lo)[N],
                               const float (&hi)[N], float& t0, float& t1) {
    for (int k = 0; k < N; ++k) {
        if (direction[k] == 0) {
            if (origin[k] < lo[k] || origin[k] > hi[k]) return false;
            continue;
        }
        float ta = (lo[k] - origin[k]) / direction[k], tb = (hi[k] - origin[k]) / direction[k];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    return true;
}

}  // namespace engine
