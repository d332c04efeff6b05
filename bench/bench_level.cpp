// The whole simulation step of a level with the bot playing: physics, the timed routines of every
// character, navigation, the per-frame steps and the render data (no backend: what a headless run
// does). Level 1 of the content, and a generated stress level of streets, written to a temporary
// content folder that borrows the real prefabs and configuration records, in two series:
//   Stress        a fixed 400 x 400 grid of streets with 500 to 8,000 bystanders, 200 officers with
//                 their cars and 400 crowd slots: the street grows more crowded with the count, so
//                 the work that grows with the contacts between characters grows faster than it
//   StressSpread  the same crowd at the density of 2,000 on 400 x 400: the square's side grows with
//                 the root of the count, and the officers with the count (200 for 2,000)
//
//   bench_level --benchmark_filter=LevelOne          level 1
//   bench_level --benchmark_filter='Stress/2000'     one stress size (run sizes one at a time for a
//                                                    clean peak-memory figure)
//
// Counters: us_per_frame (the mean over the frames of play, the first one apart), first_frame_ms
// (the first frame: every component's first-frame step), frames, crowd (the crowd count at the end: the bot
// played), and peak_rss_mb (the process's peak). cpu_us_per_frame and first_frame_cpu_ms are the same
// in the thread's own processor time, which other work on a shared machine does not inflate.
// longest_frame_cpu_ms is the longest frame of play after the first, early_frame_cpu_ms the longest of
// the three after it (where requests that did not fit the first frame are served).
// contacts is the mean number of overlapping trigger pairs the physics step holds over the frames of
// play. teardown_ms is the time the level takes to go (the runtime and its scene destroyed, every
// component's deactivation and destruction steps).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "apps/common/Session.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/runtime/Runtime.h"
#include "game/crowd/CrowdTargetController.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const std::string kContent = std::string(CROWD_SOURCE_DIR) + "/content";
constexpr float kDt = 1.0f / 60.0f;

double PeakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// Processor time of the calling thread, in seconds.
double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A small deterministic generator for the layout (the level, not the run: the run's own random
// source is the runtime's).
struct Layout {
    std::uint64_t s = 0x5EEDull;
    double Unit() {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(s >> 11) / static_cast<double>(1ull << 53);
    }
    double Range(double a, double b) { return a + (b - a) * Unit(); }
    int Below(int n) { return static_cast<int>(Unit() * n); }
};

// The stress level: a square of 2 * half a side (a multiple of 40), streets every 40 units both ways
// (10 wide), a building block filling each square between them, walls round the edge; bystanders and
// officers on the streets.
json StressLevel(int bystanders, int officers, int slots, double half) {
    json objects = json::array();
    int next = 1;
    auto id = [&] { return next++; };
    Layout rng;
    constexpr double kPitch = 40, kStreet = 10;
    auto streetLine = [&](int i) { return -half + kPitch / 2 + kPitch * i - kPitch / 2 + kStreet / 2; };
    const int lines = static_cast<int>(std::lround(2 * half / kPitch));

    const int systems = id();
    json slotIds = json::array();
    const int leader = id(), formation = id();
    for (int i = 0; i < slots; ++i) slotIds.push_back(id());
    json emoji = json::array();
    for (int i = 0; i < 5; ++i) emoji.push_back(id());
    const int catched = id(), recruited = id();
    objects.push_back({{"id", systems}, {"name", "Systems"}, {"components", json::array({
        {{"type", "MonoDI"}}, {{"type", "SceneProgression"}}, {{"type", "AnalyticsHandler"}},
        {{"type", "ConfigsHandler"}, {"fields", {{"_cameraConfig", "configs/level1_camera.json"},
            {"_levelConfig", "configs/level1_level.json"}, {"_characterConfig", "configs/leader.json"},
            {"_policeManConfig", "configs/police.json"}, {"_neutralsConfig", "configs/bystanders.json"}}}},
        {{"type", "InputSystem"}},
        {{"type", "CrowdTargetController"}, {"fields", {{"_targetTransforms", slotIds}}}},
        {{"type", "ParticleSystemController"}, {"fields", {{"_emoji", emoji}, {"_catched", catched}, {"_recruited", recruited}}}},
        {{"type", "MaterialsSetter"}, {"fields", {{"_materials", json::array({"building"})}, {"_simpleShader", "building"},
                                                  {"_transparentShader", "building_see_through"}}}}})}});
    for (const auto& e : emoji) objects.push_back({{"id", e}, {"name", "Effect"}, {"parent", systems},
                                                   {"components", json::array({{{"type", "ParticleEffect"}}})}});
    for (int e : {catched, recruited})
        objects.push_back({{"id", e}, {"name", "Effect"}, {"parent", systems}, {"components", json::array({{{"type", "ParticleEffect"}}})}});

    objects.push_back({{"id", id()}, {"name", "Ground"}, {"components", json::array({
        {{"type", "NavigationSurface"}, {"fields", {{"Size", {2 * half, 0, 2 * half}}}}},
        {{"type", "MeshRenderer"}, {"fields", {{"Mesh", "plane"}, {"Material", "ground"}, {"Size", {2 * half, 1, 2 * half}}}}}})}});
    auto wall = [&](double x, double z, double sx, double sz) {
        objects.push_back({{"id", id()}, {"prefab", "prefabs/wall.json"}, {"position", {x, 0, z}}, {"overrides", {
            {"MeshRenderer", {{"fields", {{"Size", {sx, 1.2, sz}}}}}}, {"BoxCollider", {{"fields", {{"Size", {sx, 1.2, sz}}}}}}}}});
    };
    wall(-half - 0.5, 0, 1, 2 * half + 2);
    wall(half + 0.5, 0, 1, 2 * half + 2);
    wall(0, -half - 0.5, 2 * half + 2, 1);
    wall(0, half + 0.5, 2 * half + 2, 1);
    const double block = kPitch - kStreet;
    for (int i = 0; i + 1 < lines; ++i)
        for (int j = 0; j + 1 < lines; ++j) {
            const double x = streetLine(i) + kPitch / 2, z = streetLine(j) + kPitch / 2, h = 8 + rng.Below(16);
            objects.push_back({{"id", id()}, {"prefab", "prefabs/building_block.json"}, {"position", {x, 0, z}}, {"overrides", {
                {"MeshRenderer", {{"fields", {{"Size", {block, h, block}}}}}},
                {"BoxCollider", {{"fields", {{"Size", {block, h, block}}, {"Center", {0, h / 2, 0}}}}}}}}});
        }

    // A point on a street: along one of the lines, anywhere between the walls.
    auto onStreet = [&](double& x, double& z) {
        const double line = streetLine(rng.Below(lines)) + rng.Range(-kStreet / 2 + 1, kStreet / 2 - 1);
        const double along = rng.Range(-half + 2, half - 2);
        if (rng.Below(2)) { x = line; z = along; } else { x = along; z = line; }
    };
    auto waypoint = [&](double x, double z) {
        const int w = id();
        objects.push_back({{"id", w}, {"name", "Waypoint"}, {"position", {x, 0, z}}});
        return w;
    };
    // Along the street it stands on: a waypoint a little way on.
    auto nearOnStreet = [&](double x, double z, double reach, double& wx, double& wz) {
        const double xLine = std::fmod(x + half + kPitch * lines, kPitch), zLine = std::fmod(z + half + kPitch * lines, kPitch);
        const bool onX = xLine < kStreet || zLine >= kStreet;  // standing on a north-south street
        wx = onX ? x : std::clamp(x + rng.Range(-reach, reach), -half + 2, half - 2);
        wz = onX ? std::clamp(z + rng.Range(-reach, reach), -half + 2, half - 2) : z;
    };

    for (int i = 0; i < bystanders; ++i) {
        double x, z, wx, wz;
        onStreet(x, z);
        nearOnStreet(x, z, 12, wx, wz);
        const int w = waypoint(wx, wz);
        objects.push_back({{"id", id()}, {"prefab", "prefabs/bystander.json"}, {"position", {x, 0, z}},
                           {"overrides", {{"NeutralAIController", {{"fields", {{"_waypointToMove", json::array({w})}}}}}}}});
    }
    for (int i = 0; i < officers; ++i) {
        double x, z, ax, az, bx, bz;
        onStreet(x, z);
        nearOnStreet(x, z, 15, ax, az);
        nearOnStreet(ax, az, 15, bx, bz);
        const int a = waypoint(ax, az), b = waypoint(bx, bz);
        objects.push_back({{"id", id()}, {"prefab", "prefabs/officer_with_car.json"}, {"position", {x, 0, z}},
                           {"overrides", {{"Officer/PoliceManController", {{"fields", {{"_waypointToMove", json::array({a, b})}}}}}}}});
    }

    const double start = streetLine(0);
    objects.push_back({{"id", leader}, {"name", "Leader"}, {"tag", "MainCharacter"}, {"position", {start, 0, start}},
                       {"components", json::array({
                           {{"type", "MeshRenderer"}, {"fields", {{"Mesh", "character"}, {"Material", "character_leader"}}}},
                           {{"type", "AnimationController"}, {"fields", {{"Rules", json::array({"Run=Run", "Hold=HoldSign"})}}}},
                           {{"type", "CapsuleCollider"}, {"fields", {{"Radius", 0.4}, {"Height", 1.8}, {"Center", {0, 0.9, 0}}}}},
                           {{"type", "MovementController"}}, {{"type", "CharacterMovement"}}})}});
    objects.push_back({{"id", formation}, {"name", "Formation"}, {"components", json::array({
        {{"type", "TargetTransformsController"}, {"fields", {{"_transform", leader}}}}})}});
    for (int i = 0; i < slots; ++i)
        objects.push_back({{"id", slotIds[i]}, {"name", "Slot"}, {"parent", formation},
                           {"position", {(i % 20 - 9.5) * 1.2, 0, -(2 + (i / 20) * 1.2)}}});
    const double end = streetLine(lines - 1);
    const int finish = id();
    objects.push_back({{"id", finish}, {"name", "Finish line"}, {"position", {end, 0, end}}, {"components", json::array({
        {{"type", "BoxCollider"}, {"fields", {{"IsTrigger", true}, {"Size", {kStreet, 4, 1.5}}, {"Center", {0, 2, 0}}}}},
        {{"type", "FinishTriggerController"}}})}});
    objects.push_back({{"id", id()}, {"name", "Finish point"}, {"position", {end, 0, end + 6}},
                       {"components", json::array({{{"type", "TargetPosTag"}}})}});
    objects.push_back({{"id", id()}, {"name", "Fill ring"}, {"position", {0, -30, 0}}, {"components", json::array({
        {{"type", "FillSpriteTag"}}, {{"type", "SpriteRenderer"}, {"fields", {{"Material", "fill_ring"}}}}})}});
    const int flight = id(), sweepA = id(), sweepB = id();
    objects.push_back({{"id", flight}, {"name", "Flight"}, {"position", {start, 40, start + 20}}});
    objects.push_back({{"id", sweepA}, {"name", "Sweep"}, {"position", {end, 30, end - 20}}});
    objects.push_back({{"id", sweepB}, {"name", "Sweep"}, {"position", {end + 10, 30, end + 10}}});
    objects.push_back({{"id", id()}, {"name", "Main Camera"}, {"tag", "MainCamera"}, {"position", {start, 26, start - 20}},
                       {"euler", {46, 0, 0}}, {"components", json::array({
                           {{"type", "Camera"}, {"fields", {{"FieldOfView", 70}}}},
                           {{"type", "CameraController"}, {"fields", {{"_difference", {0, 26, -20}}, {"_mainCharacter", leader},
                                                                      {"_finalPos", flight}, {"_animFinalPos", {sweepA, sweepB}}}}},
                           {{"type", "BoxCollider"}, {"fields", {{"IsTrigger", true}, {"Size", {6, 6, 26}}, {"Center", {0, 0, 17}}}}}})}});
    return {{"objects", objects}};
}

// A content folder holding one generated level, with the real prefabs and records beside it.
std::string WriteStressContent(int bystanders, int officers, double half) {
    // One folder a process: two runs at once must not write over each other's level.
    const fs::path dir = fs::temp_directory_path() /
                         ("crowd_bench_level_" + std::to_string(bystanders) + "_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::create_directory_symlink(fs::path(kContent) / "prefabs", dir / "prefabs");
    fs::create_directory_symlink(fs::path(kContent) / "configs", dir / "configs");
    std::ofstream(dir / "build.json") << R"({"scenes": ["stress.json", "stress.json"]})";
    std::ofstream(dir / "stress.json") << StressLevel(bystanders, officers, 400, half).dump();
    return dir.string();
}

// Runs `seconds` of play with the bot from a fresh load; only the frames are timed.
void Play(benchmark::State& state, const std::string& content, double seconds) {
    engine::Log::SetStderrEnabled(false);
    std::int64_t frames = 0;
    double spent = 0;
    int crowdAtEnd = 0;
    double first = 0;
    double cpuSpent = 0, cpuFirst = 0;
    double teardown = 0;
    double longest = 0, early = 0;  // frames of play in processor time: the longest, the longest of the 2nd to 4th
    double contacts = 0;
    for (auto _ : state) {
        state.PauseTiming();
        app::SessionOptions options;
        options.width = 1080;
        options.height = 1920;
        auto session = std::make_unique<app::Session>(std::move(options));
        session->LoadContent(content);
        session->Start(1);
        session->Autoplay(7);
        const auto count = static_cast<std::int64_t>(seconds / kDt);
        state.ResumeTiming();
        // The first frame runs every component's first-frame step (each bystander's scene-wide
        // look-ups among them): timed on its own, apart from the frames of play.
        auto begin = std::chrono::steady_clock::now();
        double cpuBegin = ThreadCpuSeconds();
        session->FixedFrame(kDt);
        auto now = std::chrono::steady_clock::now();
        const double cpuNow = ThreadCpuSeconds();
        first = std::max(first, std::chrono::duration<double>(now - begin).count());
        cpuFirst = std::max(cpuFirst, cpuNow - cpuBegin);
        begin = now;
        cpuBegin = cpuNow;
        for (std::int64_t i = 1; i < count; ++i) {
            const double frameBegin = ThreadCpuSeconds();
            session->FixedFrame(kDt);
            const double frame = ThreadCpuSeconds() - frameBegin;
            if (i < 4) early = std::max(early, frame);
            longest = std::max(longest, frame);
            if (const auto* world = engine::PhysicsWorld::Find(session->Runtime().ActiveScene()))
                contacts += static_cast<double>(world->ContactCount());
        }
        spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        cpuSpent += ThreadCpuSeconds() - cpuBegin;
        --frames;
        frames += count;
        state.PauseTiming();
        if (auto crowd = session->Runtime().ActiveScene().Find<CrowdTargetController>()) crowdAtEnd = crowd->CrowdNumber();
        const auto goneFrom = std::chrono::steady_clock::now();
        session->Finish();
        session.reset();
        teardown = std::max(teardown, std::chrono::duration<double>(std::chrono::steady_clock::now() - goneFrom).count());
        state.ResumeTiming();
    }
    state.counters["us_per_frame"] = benchmark::Counter(spent * 1e6 / static_cast<double>(frames));
    state.counters["first_frame_ms"] = benchmark::Counter(first * 1e3);
    state.counters["cpu_us_per_frame"] = benchmark::Counter(cpuSpent * 1e6 / static_cast<double>(frames));
    state.counters["first_frame_cpu_ms"] = benchmark::Counter(cpuFirst * 1e3);
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames));
    state.counters["contacts"] = benchmark::Counter(contacts / static_cast<double>(frames));
    state.counters["crowd"] = benchmark::Counter(crowdAtEnd);
    state.counters["peak_rss_mb"] = benchmark::Counter(PeakRssMb());
    state.counters["teardown_ms"] = benchmark::Counter(teardown * 1e3);
    state.counters["longest_frame_cpu_ms"] = benchmark::Counter(longest * 1e3);
    state.counters["early_frame_cpu_ms"] = benchmark::Counter(early * 1e3);
}

void LevelOne(benchmark::State& state) { Play(state, kContent, 40); }
BENCHMARK(LevelOne)->Unit(benchmark::kMillisecond)->Iterations(3);

void Stress(benchmark::State& state) {
    const std::string content = WriteStressContent(static_cast<int>(state.range(0)), 200, 200);
    Play(state, content, 30);
    fs::remove_all(content);
}
BENCHMARK(Stress)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The square's side in 40-unit blocks grows with the root of the count: 200 x 200 for 500, 400 x 400
// for 2,000, 800 x 800 for 8,000.
void StressSpread(benchmark::State& state) {
    const int bystanders = static_cast<int>(state.range(0));
    const double blocks = std::round(10 * std::sqrt(bystanders / 2000.0));
    const std::string content = WriteStressContent(bystanders, bystanders / 10, 20 * blocks);
    Play(state, content, 30);
    fs::remove_all(content);
}
BENCHMARK(StressSpread)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
