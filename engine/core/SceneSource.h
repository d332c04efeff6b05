#pragma once
// Where a scene of the build list comes from: a scene file, or code (tests, tools).

#include <functional>
#include <string>

namespace engine {

class Scene;

struct SceneSource {
    std::string name;
    std::string path;                      // a scene file, when set
    std::function<void(Scene&)> build;     // otherwise, code that fills the scene
};

}  // namespace engine
