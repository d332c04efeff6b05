// Navigation geometry and the planner on their own: footprints in, paths out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/nav/Navigation.h"
#include "tests/nav/NavTestSupport.h"

using engine::NavigationGeometry;
using engine::NavPath;
using engine::ObstacleFootprint;
using engine::Vec2;
using engine::Vec3;
using engine::WalkableArea;

namespace nav_test {
namespace {

// Passed to Build as the clearance and reused by the checks, so expected coordinates below have it
// worked in: a face at 2 gives a path corner at 2.5. Changing it means recomputing those numbers.
constexpr float kRadius = 0.5f;

// An L-shaped block: a long arm along x and a long arm along z meeting at the origin corner.
std::vector<ObstacleFootprint> LBlock() {
    // Box takes a centre and half extents. The arms share the edge z = 2 for x in [0, 2], so no
    // gap opens between them, and the crook of the L faces +x and +z.
    return {ObstacleFootprint::Box({5, 1}, {5, 1}),   // x in [0, 10], z in [0, 2]
            ObstacleFootprint::Box({1, 6}, {1, 4})};  // x in [0, 2],  z in [2, 10]
}

// The half extent makes the default ground span -15 to 25 on both axes. The y of a Vec2 stands for
// world z here and throughout the tests.
WalkableArea Ground(float half = 20, Vec2 center = {5, 5}) {
    WalkableArea a;
    a.center = center;
    a.halfSize = {half, half};
    return a;
}

struct LCase {
    const char* name;
    Vec3 from, to;
};

class LShapedBlock : public ::testing::TestWithParam<LCase> {};

TEST_P(LShapedBlock, PathsGoAroundAndNeverCrossIt) {
    const auto blocks = LBlock();
    const std::vector<WalkableArea> ground{Ground()};
    NavigationGeometry geometry;
    geometry.Build(ground, blocks, kRadius);

    NavPath path;
    geometry.FindPath(GetParam().from, GetParam().to, path);
    ASSERT_TRUE(path.found);
    ASSERT_GE(path.corners.size(), 3u) << "the straight line crosses the block, so the path must bend";
    EXPECT_EQ(Flat(path.corners.front()), Flat(GetParam().from));
    EXPECT_EQ(Flat(path.corners.back()), Flat(GetParam().to));
    ExpectClearOf(path, blocks, kRadius);
    // Taut: every bend sits on the block's inflated outline, not out in the open.
    for (std::size_t i = 1; i + 1 < path.corners.size(); ++i) {
        // Starts above any real distance, so the first block replaces it and the loop leaves the
        // distance to the closest one.
        float nearest = 1e9f;
        for (const auto& b : blocks) nearest = std::min(nearest, DistanceTo(Flat(path.corners[i]), b));
        // The tolerance has to admit square outline corners: a bend 0.5 out on both axes is about
        // 0.707 from the block's corner, 0.207 more than kRadius.
        EXPECT_NEAR(nearest, kRadius, 0.3f) << "bend " << i << " of " << Describe(path);
    }
    // Short: no longer than going round the block's inflated bounding box by the outside.
    EXPECT_LT(Length(path), 32.0f) << Describe(path);
}

// The armToArm line follows x + z = 12.5 while the block's corner (10, 2) sums to 12. It therefore
// passes about 0.35 from that corner, and it is the 0.5 clearance that forces the bend.
INSTANTIATE_TEST_SUITE_P(Cases, LShapedBlock,
                         ::testing::Values(LCase{"acrossTheCorner", {5, 0, 5}, {-4, 0, -4}},
                                           LCase{"armToArm", {12, 0, 0.5f}, {0.5f, 0, 12}},
                                           LCase{"alongTheLongArm", {5, 0, -3}, {5, 0, 6}},
                                           LCase{"intoTheCrook", {-3, 0, 5}, {6, 0, 6}},
                                           LCase{"roundTheFarEnd", {9, 0, 3}, {9, 0, -2}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Planner, OpenGroundGivesTheStraightLineWithTwoCorners) {
    const std::vector<WalkableArea> ground{Ground()};
    const auto blocks = LBlock();
    NavigationGeometry geometry;
    geometry.Build(ground, blocks, kRadius);
    NavPath path;
    // Both ends lie on free ground beyond the crook, so the path must return them exactly, not
    // moved to a cell centre or region edge.
    geometry.FindPath({3.3f, 0, 4.1f}, {21.7f, 0, 19.9f}, path);
    ASSERT_TRUE(path.found);
    ASSERT_EQ(path.corners.size(), 2u) << Describe(path);
    EXPECT_EQ(path.corners[0], (Vec3{3.3f, 0, 4.1f}));
    EXPECT_EQ(path.corners[1], (Vec3{21.7f, 0, 19.9f}));
}

TEST(Planner, StraightAcrossMergedRegionsHasNoBends) {
    // Scattered small obstacles cut the ground into many rectangles; a line that misses them all
    // must still come out straight.
    std::vector<ObstacleFootprint> posts;
    // Circles sit on z = 14 and boxes on z = -4. The line tested below runs from z = 5 to z = 7,
    // well clear of both rows even with the radius added.
    for (int i = 0; i < 6; ++i) posts.push_back(ObstacleFootprint::Circle({-10.0f + 4 * i, 14}, 0.4f));
    for (int i = 0; i < 6; ++i) posts.push_back(ObstacleFootprint::Box({-8.0f + 4 * i, -4}, {0.3f, 0.3f}));
    const std::vector<WalkableArea> ground{Ground()};
    NavigationGeometry geometry;
    geometry.Build(ground, posts, kRadius);
    // Guards the premise: if the ground stayed in a few regions, a straight result would say
    // nothing about crossing region borders.
    ASSERT_GT(geometry.RegionCount(), 10);
    NavPath path;
    geometry.FindPath({-12, 0, 5}, {22, 0, 7}, path);
    ASSERT_TRUE(path.found);
    EXPECT_EQ(path.corners.size(), 2u) << Describe(path);
}

TEST(Planner, TurnedBoxesAndCirclesAreNeverCrossed) {
    // Equals 1/√2, which makes {d, d} a unit vector; {0.6, 0.8} below has length 1 as well.
    const float d = 0.70710678f;
    const std::vector<ObstacleFootprint> shapes{ObstacleFootprint::Box({0, 0}, {6, 0.5f}, {d, d}),
                                                ObstacleFootprint::Circle({8, -6}, 2.5f),
                                                ObstacleFootprint::Box({-8, 8}, {1, 5}, {0.6f, 0.8f})};
    const std::vector<WalkableArea> ground{Ground(20, {0, 0})};
    NavigationGeometry geometry;
    geometry.Build(ground, shapes, kRadius);
    // The last three straight lines run through a shape's centre: (8, -6) for the circle, (-8, 8)
    // and (0, 0) for the boxes. A planner that ignored those shapes would fail the clearance
    // check.
    const Vec3 pairs[][2] = {{{-6, 0, 2}, {4, 0, -4}}, {{4, 0, -10}, {12, 0, -2}}, {{-12, 0, 8}, {-4, 0, 8}},
                             {{-15, 0, -15}, {15, 0, 15}}};
    for (const auto& pair : pairs) {
        NavPath path;
        geometry.FindPath(pair[0], pair[1], path);
        ASSERT_TRUE(path.found);
        ExpectClearOf(path, shapes, kRadius);
    }
}

TEST(Planner, GoalInsideAClosedYardGivesTheNearestReachablePoint) {
    // Four walls close a yard x, z in [10, 14]; the goal is inside, the start outside.
    const std::vector<ObstacleFootprint> walls{
        ObstacleFootprint::Box({12, 9.5f}, {3, 0.5f}), ObstacleFootprint::Box({12, 14.5f}, {3, 0.5f}),
        ObstacleFootprint::Box({9.5f, 12}, {0.5f, 3}), ObstacleFootprint::Box({14.5f, 12}, {0.5f, 3})};
    const std::vector<WalkableArea> ground{Ground()};
    NavigationGeometry geometry;
    geometry.Build(ground, walls, kRadius);
    NavPath path;
    geometry.FindPath({0, 0, 0}, {12, 0, 12}, path);
    // The goal itself stands on free ground, since the grown walls leave 10.5 to 13.5 open inside.
    // The result is false because no way leads there, yet corners still holds a usable path to the
    // substitute end.
    EXPECT_FALSE(path.found);
    ASSERT_GE(path.corners.size(), 2u);
    // Outside the wall, as near the goal as the clearance lets it: 2.5 from the centre to the outer
    // face, plus the clearance.
    const Vec2 end = Flat(path.corners.back());
    // The walls reach from 9 to 15 on each axis. Grown by 0.5, the closest free points outside lie
    // at 8.5 or 15.5, which is 3.5 from the centre at 12.
    EXPECT_NEAR(Distance2(end, {12, 12}), 3.5f, 0.05f) << Describe(path);
    ExpectClearOf(path, walls, kRadius);
}

struct BlockedGoal {
    const char* name;
    Vec3 goal;
    // Compared after Flat, so its y is the expected world z.
    Vec2 expectedEnd;
};

class BlockedGoals : public ::testing::TestWithParam<BlockedGoal> {};

TEST_P(BlockedGoals, EndAtTheNearestWalkablePoint) {
    const std::vector<ObstacleFootprint> block{ObstacleFootprint::Box({0, 0}, {3, 2})};
    // The ground ends at 10, and the clearance also applies to that edge, so walkable positions
    // stop at 9.5.
    const std::vector<WalkableArea> ground{Ground(10, {0, 0})};
    NavigationGeometry geometry;
    geometry.Build(ground, block, kRadius);
    NavPath path;
    geometry.FindPath({-8, 0, -8}, GetParam().goal, path);
    EXPECT_FALSE(path.found);
    ASSERT_GE(path.corners.size(), 2u);
    const Vec2 end = Flat(path.corners.back());
    EXPECT_NEAR(end.x, GetParam().expectedEnd.x, 1e-3f) << Describe(path);
    EXPECT_NEAR(end.y, GetParam().expectedEnd.y, 1e-3f) << Describe(path);
    ExpectClearOf(path, block, kRadius);
}

// Grown by 0.5, the block covers x in [-3.5, 3.5] and z in [-2.5, 2.5]. From (1, 1.5) the top is 1
// away and the right side 2.5, so the end is (1, 2.5). From (2.5, -0.5) the right side is nearest,
// giving (3.5, -0.5). The third goal is outside the block but only 0.2 from its face, so it too
// moves out to the outline.
INSTANTIATE_TEST_SUITE_P(Cases, BlockedGoals,
                         ::testing::Values(BlockedGoal{"insideNearTheTop", {1, 0, 1.5f}, {1, 2.5f}},
                                           BlockedGoal{"insideNearTheRight", {2.5f, 0, -0.5f}, {3.5f, -0.5f}},
                                           BlockedGoal{"tooNearTheLeftFace", {-3.2f, 0, 0}, {-3.5f, 0}},
                                           BlockedGoal{"offTheGround", {30, 0, 4}, {9.5f, 4}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Planner, StartInsideAnObstacleWalksOutFirst) {
    const std::vector<ObstacleFootprint> block{ObstacleFootprint::Box({0, 0}, {2, 2})};
    const std::vector<WalkableArea> ground{Ground(10, {0, 0})};
    NavigationGeometry geometry;
    geometry.Build(ground, block, kRadius);
    NavPath path;
    geometry.FindPath({1.5f, 0, 0}, {8, 0, 0}, path);
    EXPECT_TRUE(path.found);
    // Start, exit point and goal stay separate corners even though all three lie on z = 0. The
    // first leg runs inside the block, so the clearance check used elsewhere cannot apply to this
    // path.
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_EQ(Flat(path.corners[0]), (Vec2{1.5f, 0}));
    // The block's face is at 2 and the clearance adds 0.5, so the nearest way out of (1.5, 0) is
    // straight along x to 2.5.
    EXPECT_NEAR(path.corners[1].x, 2.5f, 1e-4f);
    EXPECT_NEAR(path.corners[1].z, 0.0f, 1e-4f);
}

TEST(Planner, NoGroundPlansNothing) {
    NavigationGeometry geometry;
    geometry.Build({}, {}, kRadius);
    EXPECT_TRUE(geometry.Empty());
    NavPath path;
    // A leftover corner shows that FindPath empties the path even when it plans nothing. The city
    // tests rely on this by reusing one NavPath for many calls.
    path.corners.push_back({1, 2, 3});
    geometry.FindPath({0, 0, 0}, {1, 0, 1}, path);
    EXPECT_FALSE(path.found);
    EXPECT_TRUE(path.corners.empty());
}

TEST(Planner, ClearanceFollowsTheRadius) {
    // A gap 1.6 wide between two blocks: an agent of radius 0.5 passes, one of radius 1 goes round.
    const std::vector<ObstacleFootprint> blocks{ObstacleFootprint::Box({-3.8f, 0}, {3, 1}),
                                                ObstacleFootprint::Box({3.8f, 0}, {3, 1})};
    const std::vector<WalkableArea> ground{Ground(15, {0, 0})};
    // The radius is fixed at Build, so each agent size needs its own geometry.
    NavigationGeometry thin, wide;
    thin.Build(ground, blocks, 0.5f);
    wide.Build(ground, blocks, 1.0f);
    NavPath a, b;
    thin.FindPath({0, 0, -5}, {0, 0, 5}, a);
    wide.FindPath({0, 0, -5}, {0, 0, 5}, b);
    ASSERT_TRUE(a.found);
    ASSERT_TRUE(b.found);
    // Radius 0.5 leaves a strip 0.6 wide, x in [-0.3, 0.3], and the straight line at x = 0 fits in
    // it.
    EXPECT_EQ(a.corners.size(), 2u) << Describe(a);
    // The straight way is 10 long. Going round an outer end means reaching x = 7.8, which is far
    // more than 12 in all, so this bound separates the detour from a path squeezed through the
    // gap.
    EXPECT_GT(Length(b), 12.0f) << Describe(b);
    ExpectClearOf(b, blocks, 1.0f);
}

}  // namespace
}  // namespace nav_test

namespace nav_test {
namespace {

// Scattered boxes (some turned) and posts on a field; every planned path keeps clear of all of them,
// and a goal on walkable ground is reached.
struct Lcg {
    // The seed, advanced by each draw. Sequences repeat exactly from run to run, but adding or
    // removing a draw changes every value after it.
    std::uint64_t state;
    float Next(float lo, float hi) {
        // Unsigned overflow wraps modulo 2^64, which is well defined and is what this generator
        // step depends on.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The top 24 bits divided by 2^24 give a fraction from 0 up to but not including 1, and a
        // float holds 24 bits exactly. A top part of 2^23, for example, gives the midpoint of lo
        // and hi.
        return lo + (hi - lo) * static_cast<float>(state >> 40) / static_cast<float>(1ULL << 24);
    }
};

class ScatteredObstacles : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(ScatteredObstacles, PathsKeepClearOfEveryObstacle) {
    Lcg rng{GetParam()};
    std::vector<ObstacleFootprint> shapes;
    for (int i = 0; i < 25; ++i) {
        // Braced initialisers are evaluated left to right, so x is drawn before z on every
        // compiler. Function arguments would not guarantee that order.
        const Vec2 c{rng.Next(-25, 25), rng.Next(-25, 25)};
        const float kind = rng.Next(0, 3);
        if (kind < 1) {
            shapes.push_back(ObstacleFootprint::Circle(c, rng.Next(0.3f, 2.5f)));
        } else if (kind < 2) {
            shapes.push_back(ObstacleFootprint::Box(c, {rng.Next(0.5f, 4), rng.Next(0.5f, 4)}));
        } else {
            Vec2 axis{rng.Next(-1, 1), rng.Next(-1, 1)};
            const float len = axis.Length();
            // Scales the axis to unit length; a length of 0.5 is multiplied by 2. Very short draws
            // fall back to the x axis, which avoids dividing by zero or nearly zero.
            axis = len > 0.1f ? axis * (1 / len) : Vec2{1, 0};
            shapes.push_back(ObstacleFootprint::Box(c, {rng.Next(0.5f, 5), rng.Next(0.3f, 1.5f)}, axis));
        }
    }
    const std::vector<WalkableArea> ground{Ground(30, {0, 0})};
    NavigationGeometry geometry;
    geometry.Build(ground, shapes, kRadius);
    int planned = 0;
    for (int i = 0; i < 40; ++i) {
        const Vec3 from{rng.Next(-29, 29), 0, rng.Next(-29, 29)}, to{rng.Next(-29, 29), 0, rng.Next(-29, 29)};
        // A start inside an obstacle would give a first leg that breaks the clearance check, so
        // such draws are skipped. Goals are not filtered, because blocked ones are checked below.
        if (!geometry.IsWalkable(from)) continue;
        NavPath path;
        geometry.FindPath(from, to, path);
        ASSERT_GE(path.corners.size(), 2u);
        ExpectClearOf(path, shapes, kRadius);
        if (geometry.IsWalkable(to)) {
            // Reachable unless walled off; then the end is the nearest reachable point instead.
            if (path.found) {
                EXPECT_EQ(Flat(path.corners.back()), Flat(to));
            }
        } else {
            EXPECT_FALSE(path.found);
        }
        // Holds whether or not the goal was reached, so a substitute end must also be a place an
        // agent can stand.
        EXPECT_TRUE(geometry.IsWalkable(path.corners.back())) << Describe(path);
        ++planned;
    }
    // Keeps the test from passing because nearly all starts were skipped.
    EXPECT_GT(planned, 10);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ScatteredObstacles, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u));

}  // namespace
}  // namespace nav_test

namespace nav_test {
namespace {

// The ground is the cells wholly inside an area, wherever its edges fall on the grid.
struct GroundCase {
    const char* name;
    Vec2 center, half;
    float cell;
    // Defaults to true so that only the case with no fitting cell has to name it.
    bool anyGround = true;
};

class GroundCells : public ::testing::TestWithParam<GroundCase> {};

TEST_P(GroundCells, AreThoseWhollyInsideTheArea) {
    const GroundCase& c = GetParam();
    WalkableArea area;
    area.center = c.center;
    area.halfSize = c.half;
    NavigationGeometry geometry;
    // Radius 0 and no obstacles leave the area's edges as the only thing that decides which cells
    // are ground.
    geometry.Build(std::vector<WalkableArea>{area}, {}, 0, c.cell);
    // The area's low edge rounded down to a multiple of the cell. In edgesMidCell, x starts at 0.1
    // - 4.93 = -4.83, which becomes -5.
    const float lo[2] = {std::floor((c.center.x - c.half.x) / c.cell) * c.cell,
                         std::floor((c.center.y - c.half.y) / c.cell) * c.cell};
    int walkable = 0;
    // Scanning starts two cells before the low edge and runs about two past the high one, so cells
    // that must not be ground are checked too.
    for (int j = -2; lo[1] + static_cast<float>(j) * c.cell < c.center.y + c.half.y + 2 * c.cell; ++j)
        for (int i = -2; lo[0] + static_cast<float>(i) * c.cell < c.center.x + c.half.x + 2 * c.cell; ++i) {
            const float x0 = lo[0] + static_cast<float>(i) * c.cell, z0 = lo[1] + static_cast<float>(j) * c.cell;
            // The cell's low and high edges must both lie within the area on both axes. The 1e-4
            // slack absorbs rounding, which near x = 1000 is already about 6e-5 per float step.
            const bool inside = x0 >= c.center.x - c.half.x - 1e-4f && x0 + c.cell <= c.center.x + c.half.x + 1e-4f &&
                                z0 >= c.center.y - c.half.y - 1e-4f && z0 + c.cell <= c.center.y + c.half.y + 1e-4f;
            // The middle is sampled because a point on a cell's edge would belong equally to its
            // neighbour.
            const Vec3 middle{x0 + c.cell / 2, 0, z0 + c.cell / 2};
            EXPECT_EQ(geometry.IsWalkable(middle), inside) << "cell at (" << x0 << ", " << z0 << ")";
            walkable += inside;
        }
    EXPECT_EQ(walkable > 0, c.anyGround);
    EXPECT_EQ(geometry.Empty(), !c.anyGround);
}

// In narrowerThanACell the area spans x 1.75 to 2.35. That is wider than the 0.5 cell, but neither
// [1.5, 2] nor [2, 2.5] fits wholly inside. In oneCellWide, 1.99 to 2.51 just holds [2, 2.5].
INSTANTIATE_TEST_SUITE_P(
    Areas, GroundCells,
    ::testing::Values(GroundCase{"onTheGrid", {0, 0}, {5, 3}, 0.25f},
                      GroundCase{"edgesMidCell", {0.1f, -0.37f}, {4.93f, 2.6f}, 0.25f},
                      GroundCase{"farFromTheOrigin", {1000.3f, -733.9f}, {3.1f, 7.7f}, 0.25f},
                      GroundCase{"narrowerThanACell", {2.05f, 0}, {0.3f, 6}, 0.5f, false},
                      GroundCase{"oneCellWide", {2.25f, 0}, {0.26f, 6}, 0.5f},
                      GroundCase{"coarseCells", {-3.3f, 4.4f}, {9.1f, 5.05f}, 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// Distance from the segment a–b to the axis-aligned box lo..hi on the plane (0 where they meet).
float SegmentBoxDistance(Vec2 a, Vec2 b, Vec2 lo, Vec2 hi) {
    // They meet when the segment, clipped to the box's slabs, keeps a part.
    float t0 = 0, t1 = 1;
    // Copying the coordinates into arrays lets one loop treat x and z alike.
    const float d[2] = {b.x - a.x, b.y - a.y}, o[2] = {a.x, a.y}, l[2] = {lo.x, lo.y}, h[2] = {hi.x, hi.y};
    bool meets = true;
    for (int k = 0; k < 2 && meets; ++k) {
        // A segment parallel to this slab has no crossing parameters and would divide by zero. It
        // either lies between the two faces for its whole length or never meets the box.
        if (d[k] == 0) {
            meets = o[k] >= l[k] && o[k] <= h[k];
            continue;
        }
        // The parameters where the segment reaches the two faces. From (0, 0) to (10, 0) against x
        // in [2, 4] they are 0.2 and 0.4. Running in the negative direction reverses them, hence
        // the swap.
        float ta = (l[k] - o[k]) / d[k], tb = (h[k] - o[k]) / d[k];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        meets = t0 <= t1;
    }
    if (meets) return 0;
    auto pointBox = [&](Vec2 p) {
        // Each term is zero while the point is between the faces on that axis. For (5, 3) and a
        // box from (0, 0) to (2, 2), dx is 3 and dz is 1, so the distance is √10.
        const float dx = std::max({lo.x - p.x, 0.0f, p.x - hi.x}), dz = std::max({lo.y - p.y, 0.0f, p.y - hi.y});
        return std::sqrt(dx * dx + dz * dz);
    };
    auto pointSegment = [&](Vec2 p) {
        const Vec2 ab = b - a;
        const float len2 = ab.x * ab.x + ab.y * ab.y;
        // Clamping keeps the projection on the segment, and a segment of zero length uses its
        // start instead of dividing by zero.
        const float t = len2 > 0 ? std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2, 0.0f, 1.0f) : 0.0f;
        return Distance2(p, a + ab * t);
    };
    // When a segment and a box are apart, the shortest link between them touches a segment end or
    // a box corner, so these six candidates are enough.
    return std::min({pointBox(a), pointBox(b), pointSegment(lo), pointSegment(hi), pointSegment({lo.x, hi.y}),
                     pointSegment({hi.x, lo.y})});
}

// A generated city: blocks of buildings 8 to 14 wide between streets 3 to 7 wide, some blocks left
// out as squares. Paths between many random points never cut a building's corner, at the radii the
// characters use and at one that is not a multiple of the cell.
class CityPaths : public ::testing::TestWithParam<float> {};

TEST_P(CityPaths, NeverComeNearerToABuildingThanTheClearance) {
    const float clearance = GetParam();
    Lcg rng{42};
    std::vector<ObstacleFootprint> blocks;
    std::vector<std::pair<Vec2, Vec2>> bounds;
    for (float x = -70; x < 60;) {
        // One width serves the whole column, so the gap left after it runs straight from one end
        // of the city to the other.
        const float w = rng.Next(8, 14);
        for (float z = -70; z < 60;) {
            const float d = rng.Next(8, 14);
            // Keeps about nine blocks in ten. The position still advances past one left out, so
            // its space stays open as a square.
            if (rng.Next(0, 10) >= 1) {
                blocks.push_back(ObstacleFootprint::Box({x + w / 2, z + d / 2}, {w / 2, d / 2}));
                // The same rectangle as low and high corners, the form SegmentBoxDistance needs.
                bounds.push_back({{x, z}, {x + w, z + d}});
            }
            z += d + rng.Next(3, 7);
        }
        x += w + rng.Next(3, 7);
    }
    const std::vector<WalkableArea> ground{Ground(80, {0, 0})};
    NavigationGeometry geometry;
    geometry.Build(ground, blocks, clearance);
    int planned = 0;
    NavPath path;
    for (int i = 0; i < 600; ++i) {
        const Vec3 from{rng.Next(-79, 79), 0, rng.Next(-79, 79)}, to{rng.Next(-79, 79), 0, rng.Next(-79, 79)};
        if (!geometry.IsWalkable(from) || !geometry.IsWalkable(to)) continue;
        geometry.FindPath(from, to, path);
        // Reaching the goal can be demanded because streets are at least 3 wide against a largest
        // clearance of 0.6, and blocks end before 74 while the ground runs to 80, which leaves an
        // open ring around them.
        ASSERT_TRUE(path.found) << "the city's streets all connect: " << Describe(path);
        EXPECT_EQ(Flat(path.corners.back()), Flat(to));
        for (std::size_t s = 1; s < path.corners.size(); ++s)
            for (const auto& [lo, hi] : bounds) {
                const float d = SegmentBoxDistance(Flat(path.corners[s - 1]), Flat(path.corners[s]), lo, hi);
                if (d < clearance - 2e-3f) {
                    ADD_FAILURE() << "segment " << s << " passes " << d << " from the building (" << lo.x << ", " << lo.y
                                  << ")-(" << hi.x << ", " << hi.y << "): " << Describe(path);
                    // Leaves only the loop over buildings, so a segment reports at most one
                    // failure.
                    break;
                }
            }
        ++planned;
    }
    EXPECT_GT(planned, 200);
}

INSTANTIATE_TEST_SUITE_P(Clearances, CityPaths, ::testing::Values(0.4f, 0.45f, 0.5f, 0.6f));

// Whether the segment a–b passes through the inside of the box lo..hi (touching its edge does not).
bool CrossesInside(Vec2 a, Vec2 b, Vec2 lo, Vec2 hi) {
    float t0 = 0, t1 = 1;
    const float d[2] = {b.x - a.x, b.y - a.y}, o[2] = {a.x, a.y}, l[2] = {lo.x, lo.y}, h[2] = {hi.x, hi.y};
    for (int k = 0; k < 2; ++k) {
        if (d[k] == 0) {
            // Unlike SegmentBoxDistance, lying exactly on a face counts as outside, so a way may
            // run along a grown block's edge.
            if (o[k] <= l[k] || o[k] >= h[k]) return false;
            continue;
        }
        float ta = (l[k] - o[k]) / d[k], tb = (h[k] - o[k]) / d[k];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
    }
    // Only a shared stretch of some length counts. From (0, 0) to (4, 4) against the box (2,
    // 0)-(4, 2), both limits are 0.5: the line touches one corner and is not blocked. A miss gives
    // a negative difference.
    return t1 - t0 > 1e-5f;
}

// On blocks whose grown outlines fall on the grid, the planner's way is the shortest there is: as
// long as the shortest way between the grown blocks' corners (each pair in sight of each other
// joined, Dijkstra over them).
TEST(CityPaths, AreTheShortestWayRoundTheBlocks) {
    Lcg rng{11};
    std::vector<ObstacleFootprint> blocks;
    std::vector<std::pair<Vec2, Vec2>> grown;
    for (float x = -40; x < 32;) {
        // Whole sizes and streets from a whole start keep block edges on whole numbers, so
        // outlines grown by 0.5 fall on halves.
        const float w = std::floor(rng.Next(4, 9));
        for (float z = -40; z < 32;) {
            const float d = std::floor(rng.Next(4, 9));
            if (rng.Next(0, 10) >= 2) {
                blocks.push_back(ObstacleFootprint::Box({x + w / 2, z + d / 2}, {w / 2, d / 2}));
                // Streets are at least 2 wide, so neighbouring grown blocks stay at least 1 apart
                // and never overlap.
                grown.push_back({{x - kRadius, z - kRadius}, {x + w + kRadius, z + d + kRadius}});
            }
            z += d + std::floor(rng.Next(2, 5));
        }
        x += w + std::floor(rng.Next(2, 5));
    }
    const std::vector<WalkableArea> ground{Ground(45, {0, 0})};
    NavigationGeometry geometry;
    geometry.Build(ground, blocks, kRadius);
    // A shortest way among boxes bends only at their corners, so the grown corners plus the two
    // ends are all the nodes the search needs.
    std::vector<Vec2> corners;
    for (const auto& [lo, hi] : grown)
        for (const Vec2 c : {lo, hi, Vec2{lo.x, hi.y}, Vec2{hi.x, lo.y}})
            if (geometry.IsWalkable({c.x, 0, c.y})) corners.push_back(c);
    auto clear = [&](Vec2 a, Vec2 b) {
        return std::none_of(grown.begin(), grown.end(), [&](const auto& g) { return CrossesInside(a, b, g.first, g.second); });
    };
    int compared = 0;
    NavPath path;
    for (int i = 0; i < 60; ++i) {
        const Vec2 from{rng.Next(-44, 44), rng.Next(-44, 44)}, to{rng.Next(-44, 44), rng.Next(-44, 44)};
        if (!geometry.IsWalkable({from.x, 0, from.y}) || !geometry.IsWalkable({to.x, 0, to.y})) continue;
        // Index 0 is the start and index 1 the goal; the search below relies on these positions.
        std::vector<Vec2> nodes{from, to};
        nodes.insert(nodes.end(), corners.begin(), corners.end());
        // 1e30 marks a node not reached yet.
        std::vector<float> dist(nodes.size(), 1e30f);
        std::vector<bool> done(nodes.size(), false);
        dist[0] = 0;
        for (;;) {
            // The size serves as "none chosen yet". The scan then picks the unfinished node with
            // the smallest distance.
            std::size_t u = nodes.size();
            for (std::size_t k = 0; k < nodes.size(); ++k)
                if (!done[k] && (u == nodes.size() || dist[k] < dist[u])) u = k;
            // Stops when no node is left, when the goal is the closest and its distance therefore
            // final, or when the rest cannot be reached.
            if (u == nodes.size() || u == 1 || dist[u] >= 1e30f) break;
            done[u] = true;
            for (std::size_t v = 0; v < nodes.size(); ++v) {
                const float d = dist[u] + Distance2(nodes[u], nodes[v]);
                // The sight test comes last because it scans all the blocks, and the cheaper
                // comparisons rule out many pairs first.
                if (!done[v] && d < dist[v] && clear(nodes[u], nodes[v])) dist[v] = d;
            }
        }
        geometry.FindPath({from.x, 0, from.y}, {to.x, 0, to.y}, path);
        ASSERT_TRUE(path.found) << Describe(path);
        // The tolerance is relative, 0.1 for a way 50 long. It applies both ways: a longer path is
        // not the shortest, and a shorter one must have cut through a grown block.
        EXPECT_NEAR(Length(path), dist[1], 2e-3f * dist[1]) << Describe(path);
        ++compared;
    }
    EXPECT_GT(compared, 20);
}

}  // namespace
}  // namespace nav_test
