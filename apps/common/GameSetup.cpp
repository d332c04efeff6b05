#include "apps/common/GameSetup.h"

#include <cstdlib>

#include "engine/Engine.h"
#include "engine/core/FilePath.h"
#include "game/GameComponents.h"
#include "template/FrameworkComponents.h"
#include "template/utils/settings/SettingsHandler.h"

namespace app {

// Each engine module's Install*(runtime.Phases(), runtime.Registry()) goes here, before the
// framework and the game register their classes, so that every app runs the same phases.
void InstallGame(engine::Runtime& runtime) {
    engine::InstallPhysics(runtime.Phases(), runtime.Registry());
    engine::InstallNavigation(runtime.Phases(), runtime.Registry());
    engine::InstallAnimation(runtime.Phases(), runtime.Registry());
    engine::InstallRender(runtime.Phases(), runtime.Registry());
    engine::InstallUi(runtime.Phases(), runtime.Registry());
    // Sounds are heard from the main camera: its right-hand side is the right ear.
    runtime.Phases().Join(engine::FramePhase::LateFrame, "audio listener", [&runtime](engine::Scene&) {
        if (const auto camera = engine::Camera::Main())
            runtime.GetAudio().SetListener(camera->GetTransform().Position(), camera->GetTransform().Right());
    }).Release();  // for the runtime's whole life
    RegisterAllComponents(runtime.Registry());
}

void RegisterAllComponents(engine::ComponentRegistry& registry) {
    Template::RegisterFrameworkComponents(registry);
    RegisterGameComponents(registry);
}

std::string FindContentDir(const std::string& argv0) {
    if (const char* env = std::getenv("CROWD_CONTENT_DIR"); env && *env) return env;
    const std::string exe = engine::CanonicalPath(argv0).value_or(std::string());
    for (std::string dir = engine::ParentPath(exe); !dir.empty(); dir = engine::ParentPath(dir)) {
        if (engine::KindOfFile(engine::JoinPath(dir, "content/build.json")) != engine::FileKind::Missing)
            return engine::JoinPath(dir, "content");
        if (engine::ParentPath(dir) == dir) break;
    }
#ifdef CROWD_SOURCE_DIR
    return std::string(CROWD_SOURCE_DIR) + "/content";
#else
    return "content";
#endif
}

void LoadBuild(engine::Runtime& runtime, const std::string& contentDir) {
    auto scenes = engine::ReadBuildList(contentDir + "/build.json");
    if (scenes.size() < 2)
        throw engine::SceneError(contentDir +
                                 "/build.json: the build holds no level scene; list at least one level after the boot scene");
    try {
        engine::MaterialLibrary::Shared().LoadFolder(contentDir + "/materials");
    } catch (const engine::MaterialError& e) {
        throw engine::SceneError(e.what());
    }
    // The sounds are made here, at load; a bad record stops the start as a bad scene file does.
    try {
        runtime.GetAudio().LoadFolder(contentDir);
    } catch (const engine::SoundError& e) {
        throw engine::SceneError(e.what());
    }
    Template::Scripts::Utils::SettingsHandler::ApplySound();
    runtime.SetBuildList(std::move(scenes));
}

int LevelIndex(const engine::Runtime& runtime, int level) {
    // Index 0 is the boot scene; the levels follow it in build order.
    const int levels = runtime.SceneCount() - 1;
    if (level < 1 || level > levels)
        throw engine::SceneError("there is no level " + std::to_string(level) + " in the build (it has levels 1 to " +
                                 std::to_string(levels) + ")");
    return level;
}

bool IsSampleName(const std::string& name) noexcept { return name == "di" || name == "signals" || name == "pool"; }

void LoadSampleBuild(engine::Runtime& runtime, const std::string& contentDir, const std::string& name) {
    if (!IsSampleName(name))
        throw engine::SceneError("there is no sample \"" + name + "\"; the samples are di, signals and pool");
    runtime.SetBuildList({{"sample-" + name, contentDir + "/samples/" + name + ".json", {}}});
}

}  // namespace app
