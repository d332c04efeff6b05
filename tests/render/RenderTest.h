/*
 * Base fixture for the render tests: the constructor installs the modules into the test's own
 * runtime, a scene is loaded through LoadCode or LoadFile, and Frames then steps it. The material
 * library is shared by the whole process, so it is reset before and after each test.
 */
#pragma once
// A runtime with the render and animation modules installed, a scene built in code, and a scratch
// folder for files a test writes.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderData.h"

namespace render_test {

inline constexpr float kStep = 1.0f / 60.0f;

// Works only while a test is running, since the folder carries that test's name. A second call
// with the same name in one test wipes what the first one held.
[[nodiscard]] inline std::filesystem::path Scratch(const std::string& name) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const auto dir = std::filesystem::path(::testing::TempDir()) /
                     ("render_" + name + "_" + test->test_suite_name() + "." + test->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is on disk when the
    // function returns.
    std::ofstream(path) << text;
}

class RenderTest : public ::testing::Test {
protected:
    RenderTest() {
        engine::MaterialLibrary::Shared().Reset();
        engine::InstallAnimation(runtime.Phases(), runtime.Registry());
        engine::InstallRender(runtime.Phases(), runtime.Registry());
    }
    ~RenderTest() override { engine::MaterialLibrary::Shared().Reset(); }

    void LoadCode(std::function<void(engine::Scene&)> build) {
        runtime.SetBuildList({{"code", "", std::move(build)}});
        runtime.LoadSceneNow(0);
    }
    void LoadFile(const std::string& path) {
        runtime.SetBuildList({{"file", path, {}}});
        runtime.LoadSceneNow(0);
    }
    void Frames(int n, float dt = kStep) {
        for (int i = 0; i < n; ++i) runtime.RunFrame(dt);
    }
    [[nodiscard]] engine::Scene& Scene() { return runtime.ActiveScene(); }

    // Declared before runtime, so it is built first and destroyed last.
    engine::LogCapture logs;
    engine::Runtime runtime;
};

}  // namespace render_test
