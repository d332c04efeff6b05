// Arbitrary text as a scene file: loading either builds the scene or refuses the file with one
// SceneError; it never crashes, reaches outside its data or ends with any other error.
//
// The component classes are every class a game scene can name (the engine's, the framework's and
// the game's) and the test classes that carry an authored field of every kind, a record asset and
// prefab-friendly hierarchies. Prefab placements and asset references are read from the test
// content folder, whose prefabs nest, name each other and break in the ways the tests know.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "apps/common/GameSetup.h"
#include "engine/core/Scene.h"
#include "engine/core/JsonDepth.h"
#include "engine/runtime/EngineComponents.h"
#include "engine/scene_io/JsonFile.h"
#include "engine/scene_io/SceneLoader.h"
#include "tests/engine/Probe.h"

namespace {

const engine::ComponentRegistry& Registry() {
    static engine::ComponentRegistry registry;
    static const bool filled = [] {
        engine::RegisterEngineComponents(registry);
        app::RegisterAllComponents(registry);
        engine_test::RegisterTestComponents(registry);
        return true;
    }();
    (void)filled;
    return registry;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Read as a scene file is: nesting past the bound is refused before the parser builds a tree.
    // Text that is not JSON never reaches the loader; the parser is not what is tested here.
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (engine::FindTooDeepJson(text)) {
        try {
            (void)engine::ParseJsonText(text, "fuzz.json");
            std::fprintf(stderr, "scene loader fuzz: text nested too deep was parsed\n");
            std::abort();
        } catch (const engine::SceneError&) {
            return 0;
        }
    }
    const auto file = nlohmann::json::parse(text, nullptr, false);
    if (file.is_discarded()) return -1;
    engine::SceneLoader loader(Registry());
    loader.SetContentRoot(CROWD_FUZZ_CONTENT);
    engine::Scene scene("fuzz", 1);
    try {
        loader.LoadJson(scene, file, "fuzz.json");
    } catch (const engine::SceneError&) {
        // A refusal is an answer; anything else escaping is a fault and ends the run.
    }
    return 0;
}
