#pragma once
// What every form of the game (headless, desktop, web) does the same way at start-up.
//
//   RegisterAllComponents   every component class of the engine, the framework and the game
//   InstallModules          RegisterAllComponents, and the engine modules' components and frame steps
//                           (physics, navigation, animation, particles)
//   FindContentDir          the content/ folder: $CROWD_CONTENT_DIR, next to the program, or in the source tree
//   LoadBuild               reads content/build.json into the runtime's build list; refuses (engine::SceneError)
//                           a missing or malformed list and a build without a level scene; reads the
//                           content's materials (a bad one is a SceneError too)

#include <string>

#include "engine/core/Runtime.h"

namespace app {

void RegisterAllComponents(engine::ComponentRegistry& registry);
void InstallModules(engine::Runtime& runtime);
[[nodiscard]] std::string FindContentDir(const std::string& argv0);
void LoadBuild(engine::Runtime& runtime, const std::string& contentDir);

}  // namespace app
