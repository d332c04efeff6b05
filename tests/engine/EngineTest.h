#pragma once
// The fixture of the engine tests: a runtime with the test components registered, log capture,
// and helpers to build a scene in code, run frames and find fixture files.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "tests/engine/Probe.h"

namespace engine_test {

inline constexpr float kStep = 1.0f / 60.0f;

// A scene file under tests/engine/fixtures.
[[nodiscard]] inline std::string Fixture(const std::string& name) {
    return std::string(CROWD_SOURCE_DIR) + "/tests/engine/fixtures/" + name;
}

// A fresh, empty folder for files a test writes, its own even when tests run side by side.
[[nodiscard]] inline std::filesystem::path ScratchDir(const std::string& name) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string owner = test ? std::string(test->test_suite_name()) + "." + test->name() : "none";
    const auto dir = std::filesystem::path(::testing::TempDir()) / ("engine_" + name + "_" + owner);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

class EngineTest : public ::testing::Test {
public:
    EngineTest() {
        RegisterTestComponents(rt.Registry());
        Calls().clear();
    }
    ~EngineTest() override {
        // Hooks capture the test body's locals, which are gone by the time the runtime tears down.
        if (rt.HasScene())
            for (auto* o : rt.ActiveScene().AllObjects())
                for (auto& p : o->GetComponents<Probe>()) p->hook = nullptr;
        Calls().clear();
    }

    // Loads a one-scene build list whose scene `build` fills.
    void LoadCode(std::function<void(engine::Scene&)> build) {
        rt.SetBuildList({{"code", "", std::move(build)}});
        rt.LoadSceneNow(0);
    }
    void Frames(int n, float dt = kStep) {
        for (int i = 0; i < n; ++i) rt.RunFrame(dt);
    }
    [[nodiscard]] engine::Scene& Scene() { return rt.ActiveScene(); }

    // Attaches a probe that already carries its label, so that steps run by the attachment are named.
    static engine::Ref<Probe> AddProbe(engine::SceneObject& o, std::string label) {
        auto p = std::make_shared<Probe>();
        p->Label = std::move(label);
        o.Attach(p);
        return p;
    }

    engine::LogCapture logs;  // declared first: outlives the runtime, so teardown messages are caught too
    engine::Runtime rt;
};

}  // namespace engine_test
