// The physics step and ray casts on a street grid of 400 x 400 units: a hundred building blocks and
// four boundary walls that never move, and 500 to 10,000 characters (small trigger spheres and
// capsules) that all move every frame. The "allocs" counter is the number of heap allocations per step
// (or per ray), which should be zero once the world's arrays have grown.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/runtime/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "tests/support/CountedAllocations.h"

namespace {

using engine::Vec3;

constexpr float kHalf = 200;   // the area spans -200..200 on x and z
constexpr int kBlocks = 10;    // blocks per side: 30-unit buildings with 10-unit streets between

struct Character {
    engine::SceneObject* object;
    Vec3 velocity;
};

// A level built in code: buildings (solid boxes, some turned), boundary walls on layer 9, and
// characters that alternate between trigger spheres and trigger capsules.
class Street {
public:
    explicit Street(int characters) {
        _runtime.SetBuildList({{"street", "", [this, characters](engine::Scene& scene) { Build(scene, characters); }}});
        _runtime.LoadSceneNow(0);
        _world = &engine::PhysicsWorld::Of(_runtime.ActiveScene());
    }

    // Everyone takes one step of a 60 Hz frame, turning back at the edges.
    void Move() {
        for (Character& c : _characters) {
            engine::Transform& t = c.object->GetTransform();
            Vec3 p = t.LocalPosition() + c.velocity * (1.0f / 60.0f);
            if (p.x < -kHalf || p.x > kHalf) c.velocity.x = -c.velocity.x;
            if (p.z < -kHalf || p.z > kHalf) c.velocity.z = -c.velocity.z;
            t.SetLocalPosition(p);
        }
    }

    [[nodiscard]] engine::PhysicsWorld& World() { return *_world; }
    [[nodiscard]] engine::RandomSource& Rng() { return _rng; }

private:
    void Build(engine::Scene& scene, int characters) {
        const float pitch = 2 * kHalf / kBlocks;
        for (int i = 0; i < kBlocks; ++i)
            for (int j = 0; j < kBlocks; ++j) {
                engine::SceneObject& b = scene.CreateObject("building");
                b.SetTag("DisableObject");
                b.GetTransform().SetPosition({-kHalf + pitch * (i + 0.5f), 0, -kHalf + pitch * (j + 0.5f)});
                if ((i + j) % 3 == 0) b.GetTransform().SetRotation(engine::Quat::Euler(0, 30, 0));
                b.AddComponent<engine::BoxCollider>()->Size = {pitch - 14, 12, pitch - 14};
            }
        const Vec3 walls[4][2] = {{{kHalf + 1, 0, 0}, {1, 6, 2 * kHalf}},
                                  {{-kHalf - 1, 0, 0}, {1, 6, 2 * kHalf}},
                                  {{0, 0, kHalf + 1}, {2 * kHalf, 6, 1}},
                                  {{0, 0, -kHalf - 1}, {2 * kHalf, 6, 1}}};
        for (const auto& w : walls) {
            engine::SceneObject& o = scene.CreateObject("wall");
            o.SetLayer(9);
            o.GetTransform().SetPosition(w[0]);
            o.AddComponent<engine::BoxCollider>()->Size = w[1];
        }
        for (int k = 0; k < characters; ++k) {
            engine::SceneObject& o = scene.CreateObject("character");
            o.GetTransform().SetPosition({Coordinate(), 0, Coordinate()});
            if (k % 2 == 0) {
                auto s = o.AddComponent<engine::SphereCollider>();
                s->IsTrigger = true;
                s->Radius = 1;
            } else {
                auto c = o.AddComponent<engine::CapsuleCollider>();
                c->IsTrigger = true;
                c->Radius = 0.5f;
                c->Height = 2;
                c->Center = {0, 1, 0};
            }
            const float speed = _rng.Range(2.0f, 8.0f);
            const float a = _rng.Range(-1.0f, 1.0f), b = _rng.Range(-1.0f, 1.0f);
            _characters.push_back({&o, Vec3{a, 0, b}.Normalized() * speed});
        }
    }
    float Coordinate() { return _rng.Range(-kHalf, kHalf); }

    engine::LogCapture _quiet;
    engine::Runtime _runtime;
    engine::RandomSource _rng{7};
    std::vector<Character> _characters;
    engine::PhysicsWorld* _world = nullptr;
};

void BM_PhysicsStep(benchmark::State& state) {
    Street street(static_cast<int>(state.range(0)));
    for (int i = 0; i < 30; ++i) {  // grow the arrays, settle the overlaps
        street.Move();
        street.World().Step();
    }
    std::int64_t allocations = 0;
    for (auto _ : state) {
        street.Move();
        const std::int64_t before = test_support::AllocationCount();
        street.World().Step();
        allocations += test_support::AllocationCount() - before;
    }
    state.counters["colliders"] = static_cast<double>(street.World().ColliderCount());
    state.counters["contacts"] = static_cast<double>(street.World().ContactCount());
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PhysicsStep)->Arg(60)->Arg(500)->Arg(2500)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A step in which nothing moved: what the static part of a level costs on its own.
void BM_PhysicsStepAtRest(benchmark::State& state) {
    Street street(static_cast<int>(state.range(0)));
    street.World().Step();
    for (auto _ : state) street.World().Step();
}
BENCHMARK(BM_PhysicsStepAtRest)->Arg(2500)->Unit(benchmark::kMicrosecond);

// The leader's wall probes: from a random point, along x or along z, against the boundary layer only.
void BM_RaycastWalls(benchmark::State& state) {
    Street street(static_cast<int>(state.range(0)));
    street.World().Step();
    std::int64_t hits = 0, rays = 0, allocations = 0;
    for (auto _ : state) {
        const float x = street.Rng().Range(-kHalf, kHalf);
        const float z = street.Rng().Range(-kHalf, kHalf);
        const Vec3 dir = rays % 2 == 0 ? Vec3{rays % 4 == 0 ? 1.0f : -1.0f, 0, 0} : Vec3{0, 0, rays % 4 == 1 ? 1.0f : -1.0f};
        engine::RaycastHit hit;
        const std::int64_t before = test_support::AllocationCount();
        hits += street.World().Raycast({{x, 1, z}, dir}, hit, engine::kInfinity, 512u) ? 1 : 0;
        allocations += test_support::AllocationCount() - before;
        benchmark::DoNotOptimize(hit);
        ++rays;
    }
    state.counters["hit%"] = rays ? 100.0 * static_cast<double>(hits) / static_cast<double>(rays) : 0;
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RaycastWalls)->Arg(2500)->Unit(benchmark::kNanosecond);

// Rays in any horizontal direction against everything (buildings, walls, every character's trigger).
void BM_RaycastAll(benchmark::State& state) {
    Street street(static_cast<int>(state.range(0)));
    street.World().Step();
    std::int64_t hits = 0, rays = 0;
    for (auto _ : state) {
        const float x = street.Rng().Range(-kHalf, kHalf);
        const float z = street.Rng().Range(-kHalf, kHalf);
        const Vec3 dir{street.Rng().Range(-1.0f, 1.0f), 0,
                       street.Rng().Range(-1.0f, 1.0f)};
        engine::RaycastHit hit;
        hits += street.World().Raycast({{x, 1, z}, dir}, hit) ? 1 : 0;
        benchmark::DoNotOptimize(hit);
        ++rays;
    }
    state.counters["hit%"] = rays ? 100.0 * static_cast<double>(hits) / static_cast<double>(rays) : 0;
}
BENCHMARK(BM_RaycastAll)->Arg(2500)->Arg(10000)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
