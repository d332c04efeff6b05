// Navigation benchmark: our planner against Recast/Detour on one street grid, and agents per frame.
//
// The level: 400 × 400 units of ground, a grid of building blocks 12 to 18 units wide with streets
// of 6 to 12 between them, a few blocks left out as squares and a few joined into long blocks.
// Both planners get the same blocks, an agent radius of 0.5 and a cell of 0.25; both plan the same
// 10,000 start/end pairs (Detour: findNearestPoly for both ends, findPath, findStraightPath).
//
//   BM_BuildOurs / BM_BuildDetour    building the geometry once
//   BM_PlanOurs / BM_PlanDetour      the 10,000 pairs; "per_path" is the time of one, and
//                                    median_us, p99_us and max_us those of single pairs, each
//                                    timed alone (the lowest of the runs for each pair, so that
//                                    a moment of load on a shared machine does not count)
//   BM_BuildOurs/BM_PlanOurs at clearances 400 / 500 / 600 / 750: agent radii of 0.4 to 0.75,
//                                    0.4 and 0.6 not multiples of the cell (rectangles, corners
//                                    per path, speed)
//   BM_PathLengths                   one pass comparing the lengths: ratio of the sums (ours ÷
//                                    Detour's), the worst single ratio, the share of pairs more
//                                    than 1 % longer than Detour's
//   BM_Agents                        one frame of 500 / 2,000 / 8,000 agents walking paths through
//                                    the streets (arrivals get a new goal); with re-planning: a
//                                    twelfth of the agents re-plan every frame as well, as 0.2-s
//                                    ticks would
//   BM_AgentsDetour                  the same crowds as DetourCrowd agents, one update a frame
//                                    (separation, turn anticipation and corridor optimisation on;
//                                    its obstacle avoidance off, as our agents have none)
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

#include "engine/runtime/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/nav/Navigation.h"

using engine::NavigationGeometry;
using engine::NavPath;
using engine::ObstacleFootprint;
using engine::Vec2;
using engine::Vec3;
using engine::WalkableArea;

namespace {

// The ground runs from -200 to 200 on both axes. Radius and cell feed our Build and the Recast
// configuration alike, and the crowd benchmark uses the same radius, so a change here keeps the
// planners comparable.
constexpr float kHalf = 200;
constexpr float kRadius = 0.5f;
constexpr float kCell = 0.25f;
constexpr int kPairs = 10000;

// A small generator of our own, so that the level and the pairs are the same everywhere.
struct Lcg {
    std::uint64_t state;
    std::uint32_t Next() {
        // The multiplication wraps modulo 2^64, which is well defined for unsigned integers. The
        // low bits of such a generator repeat after short periods, so only the top 31 bits are
        // handed out.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(state >> 33);
    }
    // Picks one of a million evenly spaced steps: over -199 to 199 a step is about 0.0004 units.
    float Uniform(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(Next() % 1000000u) / 1e6f; }
};

struct Block {
    float x0, z0, x1, z1;
};

// Edges are stored in pairs: even indices hold a block's near edge, the following odd index its
// far edge. A block starts below 180 and is at most 18 wide, so it ends below 198, inside the
// ground's edge at 200. The fixed seed and the order of the draws define the layout; an extra call
// to Next() changes everything after it.
std::vector<Block> StreetGrid() {
    Lcg rng{7};
    std::vector<Block> blocks;
    std::vector<float> xs, zs;  // block edges along each axis: widths 12..18, streets 6..12
    for (float at = -kHalf + 8; at < kHalf - 20;) {
        const float w = 12 + static_cast<float>(rng.Next() % 7);
        xs.push_back(at);
        xs.push_back(at + w);
        at += w + 6 + static_cast<float>(rng.Next() % 7);
    }
    for (float at = -kHalf + 8; at < kHalf - 20;) {
        const float w = 12 + static_cast<float>(rng.Next() % 7);
        zs.push_back(at);
        zs.push_back(at + w);
        at += w + 6 + static_cast<float>(rng.Next() % 7);
    }
    for (std::size_t j = 0; j + 1 < zs.size(); j += 2)
        for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
            const std::uint32_t r = rng.Next() % 16;
            if (r == 0) continue;  // a square
            float x1 = xs[i + 1];
            // With i = 0 the block runs from xs[0] to xs[3], over the street between xs[1] and
            // xs[2]. The next column still makes its own draw, so a second block may overlap this
            // one. The last column has no neighbour to join and keeps its normal width.
            if (r == 1 && i + 3 < xs.size()) x1 = xs[i + 3];  // a long block over the next street
            blocks.push_back({xs[i], zs[j], x1, zs[j + 1]});
        }
    return blocks;
}

// The fixture the benchmarks share: one set of blocks, both planners built from it, and start/end
// pairs valid for both. It owns the two raw Detour pointers and frees them in its destructor.
struct Level {
    std::vector<Block> blocks;
    std::vector<ObstacleFootprint> footprints;
    std::vector<WalkableArea> ground;
    NavigationGeometry ours;
    std::vector<std::pair<Vec3, Vec3>> pairs;

    dtNavMesh* detour = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;

    // The order matters: the pairs come last because WalkablePoint asks both our geometry and the
    // Detour query, which in turn needs the finished mesh.
    Level() {
        blocks = StreetGrid();
        // Box takes a centre and half sizes, while a Block holds edges: a block from 10 to 24
        // becomes centre 17, half size 7.
        for (const Block& b : blocks)
            footprints.push_back(ObstacleFootprint::Box({(b.x0 + b.x1) / 2, (b.z0 + b.z1) / 2},
                                                        {(b.x1 - b.x0) / 2, (b.z1 - b.z0) / 2}));
        WalkableArea a;
        a.center = {0, 0};
        a.halfSize = {kHalf, kHalf};
        ground.push_back(a);
        ours.Build(ground, footprints, kRadius, kCell);
        detour = BuildDetour(blocks);
        query = dtAllocNavMeshQuery();
        // The second argument is the size of the search's node pool. A search that runs out of
        // nodes ends with a partial result, which BM_PathLengths counts and leaves out of its
        // comparison.
        query->init(detour, 65535);
        // A polygon passes when it shares at least one bit with the include flags and none with
        // the exclude flags. One whose flags are 0 would be refused even here, hence the flags set
        // in BuildDetour.
        filter.setIncludeFlags(0xffff);
        filter.setExcludeFlags(0);

        // Rejected points use up draws too, so a change to the blocks, the radius or either
        // geometry can shift every later pair, not just the one affected.
        Lcg rng{2024};
        while (static_cast<int>(pairs.size()) < kPairs) {
            const Vec3 s = WalkablePoint(rng), e = WalkablePoint(rng);
            pairs.push_back({s, e});
        }
    }
    ~Level() {
        // The query refers to the mesh, so it goes first.
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(detour);
    }

    // A point on the ground of both geometries, so that neither answers a different question.
    Vec3 WalkablePoint(Lcg& rng) {
        // Draws until a point suits both planners; it would not return if they had no ground in
        // common. The search box reaches only 2 units up or down, so a roof at height 6 cannot be
        // taken for the street.
        for (;;) {
            const Vec3 p{rng.Uniform(-kHalf + 1, kHalf - 1), 0, rng.Uniform(-kHalf + 1, kHalf - 1)};
            if (!ours.IsWalkable(p)) continue;
            const float c[3] = {p.x, p.y, p.z}, ext[3] = {0.1f, 2, 0.1f};
            dtPolyRef ref = 0;
            float nearest[3];
            // Detour reports success even when the box holds no polygon and then leaves the
            // reference at 0, so both have to be checked.
            if (dtStatusFailed(query->findNearestPoly(c, ext, &filter, &ref, nearest)) || !ref) continue;
            // Over a polygon the nearest point has the same x and z as p; beside one it is moved
            // to the edge. Height is left out, as the mesh surface need not lie exactly at 0.
            if (std::fabs(nearest[0] - p.x) > 1e-3f || std::fabs(nearest[2] - p.z) > 1e-3f) continue;
            return p;
        }
    }

    // Runs the usual Recast chain: triangles to voxels, voxels to regions, contours and polygons,
    // then Detour's own tile data. It is static and takes just the blocks so that BM_BuildDetour
    // can time it without a second Level. The caller owns the mesh and releases it with
    // dtFreeNavMesh.
    static dtNavMesh* BuildDetour(const std::vector<Block>& blocks) {
        // Triangles: the ground, and each block as a box 6 high (its roof an island of its own).
        std::vector<float> verts;
        std::vector<int> tris;
        auto vert = [&](float x, float y, float z) {
            verts.push_back(x);
            verts.push_back(y);
            verts.push_back(z);
            // Three floats make a vertex: after the first one the size is 3, which gives index 0.
            return static_cast<int>(verts.size() / 3 - 1);
        };
        // Splits a-b-c-d into the triangles a-b-c and a-c-d. The corner order sets which way the
        // face points, and Recast marks a triangle walkable only when its normal points up steeply
        // enough.
        auto quad = [&](int a, int b, int c, int d) {
            for (const int v : {a, b, c, a, c, d}) tris.push_back(v);
        };
        // The compiler may evaluate these calls in another order. That changes only the index
        // numbers: each argument still carries its own corner, so the face keeps pointing up.
        quad(vert(-kHalf, 0, -kHalf), vert(-kHalf, 0, kHalf), vert(kHalf, 0, kHalf), vert(kHalf, 0, -kHalf));
        for (const Block& b : blocks) {
            const float h = 6;
            const int v0 = vert(b.x0, 0, b.z0), v1 = vert(b.x1, 0, b.z0), v2 = vert(b.x1, 0, b.z1), v3 = vert(b.x0, 0, b.z1);
            const int t0 = vert(b.x0, h, b.z0), t1 = vert(b.x1, h, b.z0), t2 = vert(b.x1, h, b.z1), t3 = vert(b.x0, h, b.z1);
            // The roof's corners run in the same sense as the ground's, so it faces up as well.
            // The four sides are vertical and stay unwalkable.
            quad(t0, t3, t2, t1);
            quad(v0, t0, t1, v1);
            quad(v1, t1, t2, v2);
            quad(v2, t2, t3, v3);
            quad(v3, t3, t0, v0);
        }
        const int nv = static_cast<int>(verts.size() / 3), nt = static_cast<int>(tris.size() / 3);

        rcConfig cfg{};
        cfg.cs = kCell;
        cfg.ch = 0.2f;
        cfg.walkableSlopeAngle = 45;
        // Recast wants these limits in voxels. Height gives ceil(2 / 0.2) = 10 and radius ceil(0.5
        // / 0.25) = 2, rounded up, while climb gives floor(0.4 / 0.2) = 2, rounded down, so that
        // rounding never lets an agent through where the real sizes would not.
        cfg.walkableHeight = static_cast<int>(std::ceil(2.0f / cfg.ch));
        cfg.walkableClimb = static_cast<int>(std::floor(0.4f / cfg.ch));
        cfg.walkableRadius = static_cast<int>(std::ceil(kRadius / cfg.cs));
        cfg.maxEdgeLen = static_cast<int>(12 / cfg.cs);
        cfg.maxSimplificationError = 1.3f;
        // Areas are counted in cells of 0.25 by 0.25: 64 cells are 4 square units, 400 cells are
        // 25.
        cfg.minRegionArea = 8 * 8;
        cfg.mergeRegionArea = 20 * 20;
        cfg.maxVertsPerPoly = 6;
        cfg.detailSampleDist = 6 * cfg.cs;
        cfg.detailSampleMaxError = 1 * cfg.ch;
        rcCalcBounds(verts.data(), nv, cfg.bmin, cfg.bmax);
        // 400 units at 0.25 a cell make a grid of 1,600 by 1,600.
        rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

        rcContext ctx(false);
        rcHeightfield* solid = rcAllocHeightfield();
        rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch);
        // Zero is Recast's unwalkable area. The marking step only raises the walkable triangles
        // and leaves the rest as they are, so the array has to start at zero.
        std::vector<unsigned char> areas(static_cast<std::size_t>(nt), 0);
        rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, tris.data(), nt, areas.data());
        rcRasterizeTriangles(&ctx, verts.data(), nv, tris.data(), areas.data(), nt, *solid, cfg.walkableClimb);
        // The three filters work on the solid spans, so they must run after rasterizing and before
        // the compact heightfield is built from the result.
        rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
        rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
        rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
        rcCompactHeightfield* chf = rcAllocCompactHeightfield();
        rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf);
        rcFreeHeightField(solid);
        // Shrinks the walkable area by the agent's radius, 2 cells here. It has to come before the
        // distance field and the regions, since the polygons then already keep the clearance and a
        // path can be planned for a point.
        rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf);
        rcBuildDistanceField(&ctx, *chf);
        rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea);
        rcContourSet* cset = rcAllocContourSet();
        rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset);
        rcPolyMesh* pmesh = rcAllocPolyMesh();
        rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh);
        rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
        rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        // Recast leaves the polygon flags for the caller to fill. Without this loop they would
        // stay 0 and the query filter would refuse every polygon.
        for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? 1 : 0;

        // The parameters only point into the two meshes, so both must live until
        // dtCreateNavMeshData has packed them into its own buffer. Height, radius and climb are in
        // world units here, not in voxels as in rcConfig.
        dtNavMeshCreateParams params{};
        params.verts = pmesh->verts;
        params.vertCount = pmesh->nverts;
        params.polys = pmesh->polys;
        params.polyAreas = pmesh->areas;
        params.polyFlags = pmesh->flags;
        params.polyCount = pmesh->npolys;
        params.nvp = pmesh->nvp;
        params.detailMeshes = dmesh->meshes;
        params.detailVerts = dmesh->verts;
        params.detailVertsCount = dmesh->nverts;
        params.detailTris = dmesh->tris;
        params.detailTriCount = dmesh->ntris;
        params.walkableHeight = 2;
        params.walkableRadius = kRadius;
        params.walkableClimb = 0.4f;
        rcVcopy(params.bmin, pmesh->bmin);
        rcVcopy(params.bmax, pmesh->bmax);
        params.cs = cfg.cs;
        params.ch = cfg.ch;
        params.buildBvTree = true;
        unsigned char* data = nullptr;
        int size = 0;
        if (!dtCreateNavMeshData(&params, &data, &size)) std::fprintf(stderr, "Detour: no nav mesh data\n");
        std::fprintf(stderr, "Detour: %d polygons, %d vertices\n", pmesh->npolys, pmesh->nverts);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
        dtNavMesh* mesh = dtAllocNavMesh();
        // The flag hands the data buffer to the mesh, which frees it along with the tile; it must
        // not be freed here as well.
        if (dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) std::fprintf(stderr, "Detour: init failed\n");
        return mesh;
    }

    // One pair through Detour; returns the horizontal length of its straight path (0: none).
    float PlanDetour(const Vec3& s, const Vec3& e, std::vector<dtPolyRef>& corridor, std::vector<float>& straight,
                     bool& partial) const {
        // The caller supplies the buffers so that no allocation is timed. Their sizes are the
        // limits: one polygon per corridor entry, one point per three floats of the straight path.
        const float sp[3] = {s.x, s.y, s.z}, ep[3] = {e.x, e.y, e.z}, ext[3] = {0.5f, 2, 0.5f};
        dtPolyRef sr = 0, er = 0;
        float sn[3], en[3];
        query->findNearestPoly(sp, ext, &filter, &sr, sn);
        query->findNearestPoly(ep, ext, &filter, &er, en);
        int count = 0;
        const dtStatus st = query->findPath(sr, er, sn, en, &filter, corridor.data(), &count,
                                            static_cast<int>(corridor.size()));
        // A partial result means the corridor stops at the polygon closest to the goal, so the
        // length returned is not that of a whole path.
        partial = dtStatusDetail(st, DT_PARTIAL_RESULT);
        int points = 0;
        query->findStraightPath(sn, en, corridor.data(), count, straight.data(), nullptr, nullptr, &points,
                                static_cast<int>(straight.size() / 3));
        float length = 0;
        // Points are packed as x, y, z: for i = 1 this takes entries 3 and 0 for x, 5 and 2 for z.
        // With no point or a single one the loop does not run and the length is 0. Height is
        // ignored, as in Length().
        for (int i = 1; i < points; ++i) {
            const float dx = straight[3 * i] - straight[3 * i - 3], dz = straight[3 * i + 2] - straight[3 * i - 1];
            length += std::sqrt(dx * dx + dz * dz);
        }
        return length;
    }
};

Level& TheLevel() {
    // Built on the first call and kept until the program ends. The benchmarks call this before
    // their timed loop, so the construction is not in their figures.
    static Level level;
    return level;
}

float Length(const NavPath& p) {
    float sum = 0;
    for (std::size_t i = 1; i < p.corners.size(); ++i) {
        const float dx = p.corners[i].x - p.corners[i - 1].x, dz = p.corners[i].z - p.corners[i - 1].z;
        sum += std::sqrt(dx * dx + dz * dz);
    }
    return sum;
}

// Benchmark arguments are integers, so clearances are given in thousandths. 500 becomes exactly
// 0.5, which BM_PlanOurs relies on when it compares with kRadius.
float ClearanceOf(const benchmark::State& state) { return static_cast<float>(state.range(0)) / 1000.0f; }

void BM_BuildOurs(benchmark::State& state) {
    Level& level = TheLevel();
    for (auto _ : state) {
        // A fresh geometry each time, so that no run starts from an earlier one's state; its
        // destruction is part of the measured time.
        NavigationGeometry g;
        g.Build(level.ground, level.footprints, ClearanceOf(state), kCell);
        benchmark::DoNotOptimize(g.RegionCount());
        state.counters["rectangles"] = g.RegionCount();
    }
}
BENCHMARK(BM_BuildOurs)->Arg(400)->Arg(500)->Arg(600)->Arg(750)->ArgNames({"clearance"})->Unit(benchmark::kMillisecond);

void BM_BuildDetour(benchmark::State& state) {
    Level& level = TheLevel();
    for (auto _ : state) {
        dtNavMesh* mesh = Level::BuildDetour(level.blocks);
        benchmark::DoNotOptimize(mesh);
        dtFreeNavMesh(mesh);
    }
}
BENCHMARK(BM_BuildDetour)->Unit(benchmark::kMillisecond)->Iterations(1);

// Times each pair alone; keeps the lowest time of each pair over the runs.
class PairTimes {
public:
    // The start value lies above any real time, so the first measurement of a pair replaces it.
    PairTimes() : _best(kPairs, 1e30) {}
    template <class F>
    void Time(int pair, F&& plan) {
        const auto begin = std::chrono::steady_clock::now();
        plan();
        const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count();
        _best[static_cast<std::size_t>(pair)] = std::min(_best[static_cast<std::size_t>(pair)], us);
    }
    void Report(benchmark::State& state) {
        // Sorts a copy, because _best is indexed by pair. With 10,000 pairs the median is entry
        // 5,000 and the 99th percentile entry 9,900.
        std::vector<double> sorted = _best;
        std::sort(sorted.begin(), sorted.end());
        state.counters["median_us"] = sorted[sorted.size() / 2];
        state.counters["p99_us"] = sorted[sorted.size() * 99 / 100];
        state.counters["max_us"] = sorted.back();
        // The rate flag multiplies the pairs by the iterations and divides by the elapsed time;
        // the inversion turns that into seconds per path. A pass of 50 ms over 10,000 pairs shows
        // as 5 microseconds. Unlike the figures above, it is a mean over all runs.
        state.counters["per_path"] =
            benchmark::Counter(kPairs, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }

private:
    std::vector<double> _best;
};

void BM_PlanOurs(benchmark::State& state) {
    Level& level = TheLevel();
    NavigationGeometry other;
    const float clearance = ClearanceOf(state);
    // The shared geometry serves its own clearance; others are built here, ahead of the timed
    // loop. The pairs are not drawn again: they were chosen for a radius of 0.5, so at a larger
    // clearance an end may lie closer to a block than the clearance.
    if (clearance != kRadius) other.Build(level.ground, level.footprints, clearance, kCell);
    const NavigationGeometry& geometry = clearance != kRadius ? other : level.ours;
    NavPath path;
    PairTimes times;
    double corners = 0;
    for (auto _ : state) {
        // Starts again for each pass, so the counter describes one pass over the pairs rather than
        // a sum that grows with the iterations.
        corners = 0;
        for (int i = 0; i < kPairs; ++i) {
            const auto& [s, e] = level.pairs[static_cast<std::size_t>(i)];
            times.Time(i, [&] { geometry.FindPath(s, e, path); });
            benchmark::DoNotOptimize(path.corners.data());
            corners += static_cast<double>(path.corners.size());
        }
    }
    times.Report(state);
    state.counters["corners_per_path"] = corners / kPairs;
    state.counters["rectangles"] = geometry.RegionCount();
}
BENCHMARK(BM_PlanOurs)->Arg(400)->Arg(500)->Arg(600)->Arg(750)->ArgNames({"clearance"})->Unit(benchmark::kMillisecond);

void BM_PlanDetour(benchmark::State& state) {
    Level& level = TheLevel();
    // Room for 4,096 corridor polygons and 1,024 corners, allocated once and reused by every pair.
    std::vector<dtPolyRef> corridor(4096);
    std::vector<float> straight(3 * 1024);
    bool partial = false;
    PairTimes times;
    for (auto _ : state)
        for (int i = 0; i < kPairs; ++i) {
            const auto& [s, e] = level.pairs[static_cast<std::size_t>(i)];
            times.Time(i, [&] { benchmark::DoNotOptimize(level.PlanDetour(s, e, corridor, straight, partial)); });
        }
    times.Report(state);
}
BENCHMARK(BM_PlanDetour)->Unit(benchmark::kMillisecond);

void BM_PathLengths(benchmark::State& state) {
    Level& level = TheLevel();
    std::vector<dtPolyRef> corridor(4096);
    std::vector<float> straight(3 * 1024);
    NavPath path;
    for (auto _ : state) {
        double sumOurs = 0, sumDetour = 0, worst = 0;
        int over = 0, partial = 0, notFound = 0, compared = 0;
        for (const auto& [s, e] : level.pairs) {
            level.ours.FindPath(s, e, path);
            bool part = false;
            const float d = level.PlanDetour(s, e, corridor, straight, part);
            if (!path.found) ++notFound;
            if (part) ++partial;
            // Only pairs with a complete path from both planners are compared. A partial Detour
            // path stops short and would make ours look long, and a length of 0 would be a
            // division by zero.
            if (!path.found || part || d <= 0) continue;
            const float o = Length(path);
            sumOurs += o;
            sumDetour += d;
            ++compared;
            const double ratio = o / d;
            if (ratio > worst) worst = ratio;
            // Ours at 50.6 against 50 gives 1.012 and counts; 50.4 gives 1.008 and does not.
            if (ratio > 1.01) ++over;
        }
        // The ratio of the sums gives long paths more weight than short ones. The share below is
        // taken of the compared pairs, not of all 10,000.
        state.counters["ratio_of_sums"] = sumOurs / sumDetour;
        state.counters["worst_ratio"] = worst;
        state.counters["over_1pct"] = static_cast<double>(over) / compared;
        state.counters["compared"] = compared;
        state.counters["ours_not_found"] = notFound;
        state.counters["detour_partial"] = partial;
    }
}
BENCHMARK(BM_PathLengths)->Unit(benchmark::kMillisecond)->Iterations(1);

// Homes and goals of a crowd of `count`: goals within 40 units of home, as crowds move.
void CrowdPlaces(Level& level, int count, std::vector<Vec3>& homes, std::vector<Vec3>& goals) {
    // The fixed seed gives both crowd benchmarks the same places for the same count, and a smaller
    // crowd is the beginning of a larger one. The places are appended, so the vectors should
    // arrive empty.
    Lcg rng{99};
    for (int i = 0; i < count; ++i) {
        const Vec3 at = level.WalkablePoint(rng);
        Vec3 goal;
        do {
            goal = level.WalkablePoint(rng);
        } while (std::fabs(goal.x - at.x) > 40 || std::fabs(goal.z - at.z) > 40);
        homes.push_back(at);
        goals.push_back(goal);
    }
}

// A crowd in a running scene with the level's blocks as obstacles.
void BM_Agents(benchmark::State& state) {
    Level& level = TheLevel();
    const bool replanTicks = state.range(0) != 0;
    const int kAgents = static_cast<int>(state.range(1));
    engine::Runtime rt;
    engine::InstallNavigation(rt.Phases(), rt.Registry());
    // Index i stands for the same agent in planners, agents, homes and goals. The first two are
    // filled by the scene's build function, so they are empty until LoadSceneNow has run.
    std::vector<engine::PathPlanner*> planners;
    std::vector<engine::NavigationAgent*> agents;
    std::vector<Vec3> homes, goals;  // each agent walks between the two
    CrowdPlaces(level, kAgents, homes, goals);
    rt.SetBuildList({{"agents", "", [&](engine::Scene& s) {
                          auto& ground = s.CreateObject("Ground");
                          ground.AddComponent<engine::NavigationSurface>()->Size = {2 * kHalf, 0, 2 * kHalf};
                          for (const Block& b : level.blocks) {
                              auto& o = s.CreateObject("Block");
                              o.GetTransform().SetPosition({(b.x0 + b.x1) / 2, 0, (b.z0 + b.z1) / 2});
                              o.AddComponent<engine::NavigationObstacle>()->Size = {b.x1 - b.x0, 6, b.z1 - b.z0};
                          }
                          for (int i = 0; i < kAgents; ++i) {
                              auto& o = s.CreateObject("Agent");
                              o.GetTransform().SetPosition(homes[static_cast<std::size_t>(i)]);
                              planners.push_back(o.AddComponent<engine::PathPlanner>().Get());
                              agents.push_back(o.AddComponent<engine::NavigationAgent>().Get());
                          }
                      }}});
    rt.LoadSceneNow(0);
    for (int i = 0; i < kAgents; ++i)
        planners[static_cast<std::size_t>(i)]->StartPath(homes[static_cast<std::size_t>(i)], goals[static_cast<std::size_t>(i)]);
    int frame = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < agents.size(); ++i) {
            engine::NavigationAgent* a = agents[i];
            // An arrived agent turns round and plans from where it really stands, not from the
            // stored point. The re-planning branch is an else, so no agent plans twice in one
            // frame.
            if (a->ReachedEnd()) {
                std::swap(homes[i], goals[i]);
                planners[i]->StartPath(a->GetTransform().Position(), goals[i]);
            } else if (replanTicks && static_cast<int>(i % 12) == frame % 12) {
                planners[i]->StartPath(a->GetTransform().Position(), goals[i]);
            }
        }
        rt.RunFrame(1.0f / 60.0f);
        ++frame;
    }
    rt.Quit();
}
BENCHMARK(BM_Agents)
    ->Args({0, 500})
    ->Args({0, 2000})
    ->Args({0, 8000})
    ->Args({1, 2000})
    ->ArgNames({"replan", "agents"})
    ->Unit(benchmark::kMicrosecond);

void BM_AgentsDetour(benchmark::State& state) {
    Level& level = TheLevel();
    const int count = static_cast<int>(state.range(0));
    std::vector<Vec3> homes, goals;
    CrowdPlaces(level, count, homes, goals);
    dtCrowd* crowd = dtAllocCrowd();
    // The crowd walks on the shared mesh but does not own it; freeing the crowd at the end leaves
    // the mesh to the Level.
    crowd->init(count, kRadius, level.detour);
    dtCrowdAgentParams params{};
    params.radius = kRadius;
    params.height = 2;
    params.maxAcceleration = 8;
    params.maxSpeed = 3.5f;
    // Neighbours are looked for within 6 units, and the corridor is shortened over up to 15.
    params.collisionQueryRange = kRadius * 12;
    params.pathOptimizationRange = kRadius * 30;
    params.separationWeight = 2;
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_SEPARATION | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    const float ext[3] = {0.5f, 2, 0.5f};
    auto target = [&](int i, const Vec3& p) {
        const float c[3] = {p.x, p.y, p.z};
        dtPolyRef ref = 0;
        float nearest[3];
        level.query->findNearestPoly(c, ext, crowd->getFilter(0), &ref, nearest);
        // This only files the request; the path itself is searched for during later calls of
        // update(), so its cost falls inside the timed loop.
        crowd->requestMoveTarget(i, ref, nearest);
    };
    for (int i = 0; i < count; ++i) {
        const Vec3& h = homes[static_cast<std::size_t>(i)];
        const float p[3] = {h.x, h.y, h.z};
        // The returned index is not kept: a new crowd hands out its slots in order, so agent i
        // sits in slot i, and getAgent(i) and target(i) depend on that.
        crowd->addAgent(p, &params);
        target(i, goals[static_cast<std::size_t>(i)]);
    }
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            const dtCrowdAgent* a = crowd->getAgent(i);
            const Vec3& g = goals[static_cast<std::size_t>(i)];
            const float dx = a->npos[0] - g.x, dz = a->npos[2] - g.z;
            // Compares squares: 0.25 is a distance of 0.5. Offsets of 0.3 and 0.3 give 0.18 and
            // count as arrived. After the swap g, a reference into goals, names the new goal.
            if (dx * dx + dz * dz < 0.25f) {  // arrived: back the other way, as ours do
                std::swap(homes[static_cast<std::size_t>(i)], goals[static_cast<std::size_t>(i)]);
                target(i, goals[static_cast<std::size_t>(i)]);
            }
        }
        crowd->update(1.0f / 60.0f, nullptr);
    }
    dtFreeCrowd(crowd);
}
BENCHMARK(BM_AgentsDetour)->Arg(500)->Arg(2000)->Arg(8000)->ArgNames({"agents"})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
