// The slab clip that the physics' ray casts and the navigation's straight-path test share: the part
// of a line inside a box, in three dimensions and on the ground.
#include <gtest/gtest.h>

#include "engine/core/Geometry.h"

namespace {

struct SlabCase {
    const char* name;
    float origin[3], direction[3];
    float t0, t1;              // the range searched
    bool meets;
    float enters, leaves;      // the range left, when it meets
};

// The box 0..1 on every axis.
const SlabCase kCases[] = {
    {"through along x", {-1, 0.5f, 0.5f}, {1, 0, 0}, 0, 10, true, 1, 2},
    {"from inside", {0.5f, 0.5f, 0.5f}, {0, 1, 0}, 0, 10, true, 0, 0.5f},
    {"short of the box", {-1, 0.5f, 0.5f}, {1, 0, 0}, 0, 0.5f, false, 0, 0},
    {"backwards from inside", {0.5f, 0.5f, 0.5f}, {0, -1, 0}, 0, 10, true, 0, 0.5f},
    {"pointing away", {2, 0.5f, 0.5f}, {1, 0, 0}, 0, 10, false, 0, 0},
    {"parallel outside a slab", {-1, 2, 0.5f}, {1, 0, 0}, 0, 10, false, 0, 0},
    {"parallel on a face", {-1, 1, 0.5f}, {1, 0, 0}, 0, 10, true, 1, 2},
    {"diagonal through a corner", {-1, -1, 0.5f}, {1, 1, 0}, 0, 10, true, 1, 2},
    {"diagonal past a corner", {-1, 0.5f, 0.5f}, {1, -1, 0}, 0, 10, false, 0, 0},
};

// Each case in space, and on the ground with its first two coordinates: the same cuts hold.
template <int N>
void ExpectCase(const SlabCase& c) {
    float origin[N], direction[N], lo[N], hi[N];
    for (int k = 0; k < N; ++k) {
        origin[k] = c.origin[k];
        direction[k] = c.direction[k];
        lo[k] = 0;
        hi[k] = 1;
    }
    float t0 = c.t0, t1 = c.t1;
    ASSERT_EQ(engine::ClipToSlabs(origin, direction, lo, hi, t0, t1), c.meets) << N << " dimensions";
    if (!c.meets) return;
    EXPECT_FLOAT_EQ(t0, c.enters) << N << " dimensions";
    EXPECT_FLOAT_EQ(t1, c.leaves) << N << " dimensions";
}

TEST(ClipToSlabs, LeavesThePartOfTheLineInsideTheBoxInSpaceAndOnTheGround) {
    for (const SlabCase& c : kCases) {
        SCOPED_TRACE(c.name);
        ExpectCase<3>(c);
        ExpectCase<2>(c);
    }
}

}  // namespace
