// The engine core's costs: loading a scene file of 2,000 objects, and one frame of a scene with
// 2,000 active components.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/runtime/Runtime.h"
#include "engine/core/SceneInternals.h"
#include "engine/core/Scene.h"
#include "engine/core/ClassDesc.h"
#include "engine/scene_io/SceneLoader.h"

namespace {

constexpr int kObjects = 2000;

// What a typical gameplay component carries: a few authored numbers, a name, a point, a target.
class BenchMover : public engine::Component {
public:
    static const engine::ClassDesc& Desc() {
        static const engine::ClassDesc d = engine::ClassDesc::Of<BenchMover, engine::Component>("BenchMover")
                                               .Field("Speed", &BenchMover::Speed)
                                               .Field("Steps", &BenchMover::Steps)
                                               .Field("Label", &BenchMover::Label)
                                               .Field("Offset", &BenchMover::Offset)
                                               .Field("Target", &BenchMover::Target);
        return d;
    }
    const engine::ClassDesc& GetDesc() const override { return Desc(); }
    void OnFrame() override {
        travelled += Speed;
        ++frames;
    }

    float Speed = 0;
    int Steps = 0;
    std::string Label;
    engine::Vec3 Offset{};
    engine::Ref<engine::SceneObject> Target;
    float travelled = 0;
    long frames = 0;
};

class BenchMarker : public engine::Component {
public:
    static const engine::ClassDesc& Desc() {
        static const engine::ClassDesc d = engine::ClassDesc::Of<BenchMarker, engine::Component>("BenchMarker")
                                               .Field("Visible", &BenchMarker::Visible)
                                               .Field("Weight", &BenchMarker::Weight)
                                               .Field("Mover", &BenchMarker::Mover);
        return d;
    }
    const engine::ClassDesc& GetDesc() const override { return Desc(); }

    bool Visible = true;
    float Weight = 1;
    engine::Ref<BenchMover> Mover;
};

void Register(engine::Runtime& runtime) {
    runtime.Registry().Add(BenchMover::Desc());
    runtime.Registry().Add(BenchMarker::Desc());
}

// 2,000 objects in trees of ten (a root and nine children), each with a transform and a mover whose
// target is another object; every other object also has a marker that refers to a mover.
std::string WriteSceneFile() {
    nlohmann::json objects = nlohmann::json::array();
    for (int i = 0; i < kObjects; ++i) {
        const int id = 1 + i * 3;  // the object; id + 1 its mover; id + 2 its marker
        nlohmann::json o = {{"id", id},
                            {"name", "Object " + std::to_string(i)},
                            {"tag", i % 7 == 0 ? "StayingCharacter" : "Untagged"},
                            {"position", {i * 0.5, 0, -i * 0.25}},
                            {"euler", {0, (i * 37) % 360, 0}},
                            {"scale", {1, 1, 1}}};
        if (i % 10 != 0) o["parent"] = 1 + (i - i % 10) * 3;
        nlohmann::json components = nlohmann::json::array();
        components.push_back({{"id", id + 1},
                              {"type", "BenchMover"},
                              {"fields",
                               {{"Speed", 1.5 + i % 5},
                                {"Steps", i},
                                {"Label", "mover " + std::to_string(i)},
                                {"Offset", {0, 1, 0}},
                                {"Target", 1 + ((i * 7919) % kObjects) * 3}}}});
        if (i % 2 == 0)
            components.push_back({{"id", id + 2},
                                  {"type", "BenchMarker"},
                                  {"fields", {{"Visible", i % 4 == 0}, {"Weight", 0.25 * i}, {"Mover", id + 1}}}});
        o["components"] = std::move(components);
        objects.push_back(std::move(o));
    }
    const auto path = std::filesystem::temp_directory_path() / "bench_engine_2000_objects.json";
    std::ofstream(path) << nlohmann::json{{"objects", objects}}.dump(1);
    return path.string();
}

const std::string& SceneFile() {
    static const std::string path = WriteSceneFile();
    return path;
}

// The whole load as a scene change: read and parse the file, build every object and component,
// resolve references, tear down the previous scene and run the creation steps.
void BM_LoadSceneFile2000Objects(benchmark::State& state) {
    engine::Runtime runtime;
    Register(runtime);
    runtime.SetBuildList({{"bench", SceneFile(), {}}});
    for (auto _ : state) runtime.LoadSceneNow(0);
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(SceneFile()));
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_LoadSceneFile2000Objects)->Unit(benchmark::kMillisecond);

// The parts of it: parsing the text alone, and building from parsed JSON alone.
void BM_ParseSceneFile2000Objects(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(engine::ReadJsonFile(SceneFile()));
}
BENCHMARK(BM_ParseSceneFile2000Objects)->Unit(benchmark::kMillisecond);

void BM_BuildScene2000ObjectsFromJson(benchmark::State& state) {
    engine::Runtime runtime;
    Register(runtime);
    const nlohmann::json parsed = engine::ReadJsonFile(SceneFile());
    const engine::SceneLoader loader(runtime.Registry());
    for (auto _ : state) {
        engine::Scene scene("bench", 0);
        loader.LoadJson(scene, parsed, SceneFile());
        engine::SceneInternals::Start(scene);
        state.PauseTiming();  // the teardown is measured with the whole load above
        engine::SceneInternals::Teardown(scene);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_BuildScene2000ObjectsFromJson)->Unit(benchmark::kMillisecond);

engine::Routine EveryFrame(BenchMover& m) {
    for (;;) {
        co_await engine::WaitFrame{};
        ++m.Steps;
    }
}

// One frame of 2,000 active components spread over 1,000 objects in a flat hierarchy: first-frame
// checks, per-frame and late steps (optionally with each also running a frame-waiting routine).
void FrameOf2000Components(benchmark::State& state, bool withRoutines) {
    engine::Runtime runtime;
    Register(runtime);
    runtime.SetBuildList({{"bench", "", [](engine::Scene& s) {
                               for (int i = 0; i < kObjects / 2; ++i) {
                                   auto& o = s.CreateObject("Object");
                                   o.AddComponent<BenchMover>()->Speed = 1;
                                   o.AddComponent<BenchMover>()->Speed = 2;
                               }
                           }}});
    runtime.LoadSceneNow(0);
    runtime.RunFrame(1.0f / 60);  // the first-frame steps are behind
    if (withRoutines)
        for (auto* o : runtime.ActiveScene().AllObjects())
            for (auto& m : o->GetComponents<BenchMover>()) m->StartRoutine(EveryFrame(*m));
    for (auto _ : state) runtime.RunFrame(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * kObjects);
    benchmark::DoNotOptimize(runtime.ActiveScene().Find<BenchMover>()->frames);
}
void BM_Frame2000Components(benchmark::State& state) { FrameOf2000Components(state, false); }
void BM_Frame2000ComponentsWithRoutines(benchmark::State& state) { FrameOf2000Components(state, true); }
BENCHMARK(BM_Frame2000Components)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame2000ComponentsWithRoutines)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
