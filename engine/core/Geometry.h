#pragma once
// Shapes shared by the engine's modules (cameras, physics, navigation, rendering).
//
//   Ray       an origin and a unit direction
//   Bounds    an axis-aligned box: centre and full size along each axis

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

}  // namespace engine
