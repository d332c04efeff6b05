/*
 * Flattens planned paths onto the x-z plane and measures them there, so the y of every Vec2 here
 * holds a world z and height plays no part. ExpectClearOf walks a path's segments, measures
 * sampled points with DistanceTo and puts Describe's text into the failure it raises.
 */
#pragma once
// Measures of planned paths for the navigation tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <sstream>
#include <string>

#include "engine/nav/Navigation.h"

namespace nav_test {

[[nodiscard]] inline engine::Vec2 Flat(engine::Vec3 p) { return {p.x, p.z}; }
[[nodiscard]] inline float Distance2(engine::Vec2 a, engine::Vec2 b) { return (a - b).Length(); }

// Distance from a point to a footprint's outline (0 inside).
[[nodiscard]] inline float DistanceTo(engine::Vec2 p, const engine::ObstacleFootprint& f) {
    const engine::Vec2 d = p - f.center;
    if (f.shape == engine::ObstacleFootprint::Shape::Circle) return std::max(0.0f, d.Length() - f.radius);
    // The offset is projected on the box's axis and on that axis turned a quarter, which relies on
    // axis having unit length. u and v tell how far the point lies beyond the faces, and are
    // negative between them.
    const float u = std::fabs(d.x * f.axis.x + d.y * f.axis.y) - f.halfSize.x;
    const float v = std::fabs(-d.x * f.axis.y + d.y * f.axis.x) - f.halfSize.y;
    // Clamping keeps only the outside part: u = 3, v = -1 gives 3 (beside a face), u = 3, v = 4
    // gives 5 (off a corner).
    return engine::Vec2{std::max(u, 0.0f), std::max(v, 0.0f)}.Length();
}

[[nodiscard]] inline float Length(const engine::NavPath& path) {
    float sum = 0;
    // Starting at 1 makes a path of no corners, or of one, sum to 0.
    for (std::size_t i = 1; i < path.corners.size(); ++i)
        sum += Distance2(Flat(path.corners[i - 1]), Flat(path.corners[i]));
    return sum;
}

[[nodiscard]] inline std::string Describe(const engine::NavPath& path) {
    std::ostringstream out;
    out << (path.found ? "found" : "not found") << ":";
    for (const auto& c : path.corners) out << " (" << c.x << ", " << c.z << ")";
    return out.str();
}

// Every point of the path, sampled a centimetre apart, keeps `clearance` from every footprint
// (less a millimetre of rounding).
inline void ExpectClearOf(const engine::NavPath& path, std::span<const engine::ObstacleFootprint> shapes,
                          float clearance) {
    for (std::size_t i = 1; i < path.corners.size(); ++i) {
        const engine::Vec2 a = Flat(path.corners[i - 1]), b = Flat(path.corners[i]);
        // At least one step, so that a segment of no length does not divide by zero below.
        const int samples = std::max(1, static_cast<int>(Distance2(a, b) / 0.01f));
        for (int s = 0; s <= samples; ++s) {
            const float t = static_cast<float>(s) / static_cast<float>(samples);
            const engine::Vec2 p = a + (b - a) * t;
            for (const auto& f : shapes) {
                const float d = DistanceTo(p, f);
                if (d < clearance - 2e-3f) {
                    ADD_FAILURE() << "segment " << i << " comes within " << d << " of an obstacle at (" << p.x << ", "
                                  << p.y << "): " << Describe(path);
                    return;
                }
            }
        }
    }
}

}  // namespace nav_test
