#pragma once
// A runtime with scenes built in code, for tests of components.
//
//   SceneFixture f;                       a runtime with every framework component registered
//   f.Build({"boot", builder}, ...)       the build list, from code
//   f.Load(0); f.Frames(3);               load a scene, run frames of 1/60 s
//   f.Scene()                             the active scene

#include <functional>
#include <string>
#include <vector>

#include "engine/runtime/Runtime.h"
#include "template/FrameworkComponents.h"

namespace testing_support {

class SceneFixture {
public:
    explicit SceneFixture(std::uint64_t seed = 1) : _runtime(Options(seed)) {
        Template::RegisterFrameworkComponents(_runtime.Registry());
    }

    void Build(std::vector<engine::SceneSource> scenes) { _runtime.SetBuildList(std::move(scenes)); }
    void Load(int index) { _runtime.LoadSceneNow(index); }
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) _runtime.RunFrame(dt);
    }
    [[nodiscard]] engine::Scene& Scene() { return _runtime.ActiveScene(); }
    [[nodiscard]] engine::Runtime& Runtime() { return _runtime; }

private:
    static engine::RuntimeOptions Options(std::uint64_t seed) {
        engine::RuntimeOptions o;
        o.seed = seed;
        return o;
    }
    engine::Runtime _runtime;
};

// A scene source built by code.
inline engine::SceneSource CodeScene(std::string name, std::function<void(engine::Scene&)> build) {
    return {std::move(name), "", std::move(build)};
}

}  // namespace testing_support
