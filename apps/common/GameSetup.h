#pragma once
// What every form of the game (headless, desktop, web) does the same way at start-up.
//
//   InstallGame             sets a runtime up: every engine module (its components and the frame phases it
//                           joins), then every component class of the framework and the game
//   RegisterAllComponents   every component class of the engine, the framework and the game (no phases)
//   FindContentDir          the content/ folder: $CROWD_CONTENT_DIR, next to the program, or in the source tree
//   LoadBuild               reads content/build.json into the runtime's build list; refuses (engine::SceneError)
//                           a missing or malformed list and a build without a level scene; reads the
//                           content's materials (content/materials, a bad one is a SceneError too)
//                           and renders the sounds and music (content/sounds, content/music; a bad record
//                           is a SceneError naming its file and field), muted when the "Sound" switch is off
//   LevelIndex              the build index of level N (1: the first level after the boot scene); a level the
//                           build does not have is refused (engine::SceneError naming the levels there are)

#include <string>

#include "engine/runtime/Runtime.h"

namespace app {

void InstallGame(engine::Runtime& runtime);
void RegisterAllComponents(engine::ComponentRegistry& registry);
[[nodiscard]] std::string FindContentDir(const std::string& argv0);
void LoadBuild(engine::Runtime& runtime, const std::string& contentDir);
[[nodiscard]] int LevelIndex(const engine::Runtime& runtime, int level);
// A sample scene alone (content/samples/NAME.json: di, signals or pool), outside the game's build order.
void LoadSampleBuild(engine::Runtime& runtime, const std::string& contentDir, const std::string& name);
[[nodiscard]] bool IsSampleName(const std::string& name) noexcept;

}  // namespace app
