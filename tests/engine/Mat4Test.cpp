// The 4×4 matrix of cameras and the renderer, against the engine's own rotations and axes.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Mat4.h"

using engine::Mat4;
using engine::Quat;
using engine::Vec3;

namespace {

// Compares axis by axis within an absolute tolerance, so a failure shows which coordinate is off
// and what was being checked.
void ExpectNear(Vec3 a, Vec3 b, const char* what, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

struct Placement {
    const char* what;
    Vec3 position;
    Quat rotation;
    Vec3 scale;
};

// The last row's negative x scale flips handedness, which the inverse must cope with. No scale is
// zero, since such a matrix has no inverse.
const Placement kPlacements[] = {
    {"identity", {}, Quat::Identity(), {1, 1, 1}},
    {"moved", {3, -2, 7}, Quat::Identity(), {1, 1, 1}},
    {"turned about y", {0, 0, 0}, Quat::AngleAxis(90, {0, 1, 0}), {1, 1, 1}},
    {"turned about a slant axis, scaled unevenly", {1, 2, 3}, Quat::AngleAxis(37, {1, 2, -0.5f}), {2, 0.5f, 3}},
    {"euler, mirrored", {-4, 0, 1}, Quat::Euler(10, 200, -35), {-1, 1, 1}},
};

TEST(Mat4, PlacesPointsAsScaleThenRotationThenMoveAndItsInverseUndoesThat) {
    const Vec3 points[] = {{0, 0, 0}, {1, 0, 0}, {0.5f, -2, 4}};
    for (const auto& p : kPlacements) {
        const Mat4 m = Mat4::TRS(p.position, p.rotation, p.scale);
        for (const Vec3 v : points) {
            // For the "moved" row the point (1, 0, 0) goes to (4, -2, 7). As a direction it stays
            // (1, 0, 0), because directions ignore the move.
            ExpectNear(m.TransformPoint(v), p.position + p.rotation * engine::Scale(p.scale, v), p.what);
            ExpectNear(m.TransformDirection(v), p.rotation * engine::Scale(p.scale, v), p.what);
            ExpectNear(m.InverseAffine().TransformPoint(m.TransformPoint(v)), v, p.what);
        }
        const Mat4 both = m * m.InverseAffine();
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(both.m[static_cast<std::size_t>(i)], Mat4::Identity().m[static_cast<std::size_t>(i)], 1e-4f) << p.what;
        // Compared exactly: multiplying by ones and adding zeros loses no precision.
        EXPECT_EQ(m * Mat4::Identity(), m) << p.what;
    }
}

TEST(Mat4, RotationMatchesTheQuaternionAndCompositionAppliesTheRightFactorFirst) {
    const Quat a = Quat::AngleAxis(30, {0, 0, 1}), b = Quat::AngleAxis(-70, {1, 1, 0});
    const Vec3 v{0.3f, 2, -1};
    ExpectNear(Mat4::Rotation(a).TransformPoint(v), a * v, "one rotation");
    ExpectNear((Mat4::Rotation(a) * Mat4::Rotation(b)).TransformPoint(v), a * (b * v), "b first, then a");
    // Scaling gives (2, 2, 2) and the move then makes it (3, 2, 2). The other order would give (4,
    // 2, 2).
    ExpectNear((Mat4::Translation({1, 0, 0}) * Mat4::Scaling({2, 2, 2})).TransformPoint({1, 1, 1}), {3, 2, 2},
               "scaled, then moved");
}

TEST(Mat4, AViewPutsTheCameraAtTheOriginLookingAlongPlusZ) {
    const Vec3 eye{2, 10, -8};
    const Quat rotation = Quat::Euler(40, 15, 0);
    const Mat4 view = Mat4::View(eye, rotation);
    ExpectNear(view.TransformPoint(eye), {0, 0, 0}, "the camera itself");
    // A point built from the eye plus a rotated offset must come back as the bare offset, since
    // the view undoes both the camera's turn and its position.
    ExpectNear(view.TransformPoint(eye + rotation * Vec3{0, 0, 5}), {0, 0, 5}, "5 ahead");
    ExpectNear(view.TransformPoint(eye + rotation * Vec3{1, 2, 0}), {1, 2, 0}, "right and up");

    const Vec3 target{0, 0, 4};
    const Mat4 look = Mat4::LookAt(eye, target);
    ExpectNear(look.TransformPoint(target), {0, 0, engine::Distance(eye, target)}, "the target straight ahead");
    // The camera looks downward here, so only the sign of y is checked, not its length.
    EXPECT_GT(look.TransformPoint(eye + Vec3{0, 1, 0}).y, 0.0f) << "world up stays up";
}

TEST(Mat4, PerspectiveMapsTheDepthRangeAndTheFieldOfViewOntoClipSpace) {
    const float fov = 60, aspect = 0.5f, nearClip = 0.3f, farClip = 100;
    const Mat4 p = Mat4::Perspective(fov, aspect, nearClip, farClip);
    EXPECT_NEAR(p.TransformPoint({0, 0, nearClip}).z, -1.0f, 1e-4f);
    EXPECT_NEAR(p.TransformPoint({0, 0, farClip}).z, 1.0f, 1e-3f);
    // The field of view is the full vertical angle: half of 60 is 30 degrees, so at depth 10 the
    // half height is about 5.77. The aspect of 0.5 makes the half width about 2.89.
    const float depth = 10, halfHeight = depth * std::tan(fov * 3.14159265f / 360.0f);
    ExpectNear(p.TransformPoint({halfHeight * aspect, halfHeight, depth}), {1, 1, p.TransformPoint({0, 0, depth}).z},
               "the corner of the view");

    // The first argument is the half height and the second the aspect, so the right edge lies at 5
    // * 2 = 10. Depth 25 is midway between 0 and 50 and maps to 0.
    const Mat4 o = Mat4::Orthographic(5, 2, 0, 50);
    ExpectNear(o.TransformPoint({10, -5, 25}), {1, -1, 0}, "orthographic edge, middle depth");
}

}  // namespace
