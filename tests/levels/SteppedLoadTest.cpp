// A scene built in steps (the page's way: a part each browser task or frame) comes out the same as
// one built whole, for every scene of the build; and the runtime's stepped loads keep the old scene
// playing until the new one is in place, and leave it standing when a file is refused.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "apps/common/GameSetup.h"
#include "engine/core/ClassDesc.h"
#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene_io/FieldCodec.h"
#include "engine/scene_io/SceneLoader.h"

namespace {

const std::string kContent = std::string(CROWD_SOURCE_DIR) + "/content";

// Everything a file gives a scene: each object's place in the hierarchy, its keys, its components
// and their field values, in the scene's order.
nlohmann::ordered_json Describe(const engine::Scene& scene) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (engine::SceneObject* object : scene.AllObjects()) {
        const engine::Transform& t = object->GetTransform();
        nlohmann::ordered_json o = {{"name", object->Name()},
                                    {"parent", object->Parent() ? object->Parent()->Name() : ""},
                                    {"tag", object->Tag()},
                                    {"layer", object->Layer()},
                                    {"active", object->ActiveSelf()},
                                    {"position", {t.LocalPosition().x, t.LocalPosition().y, t.LocalPosition().z}},
                                    {"rotation", {t.LocalRotation().x, t.LocalRotation().y, t.LocalRotation().z, t.LocalRotation().w}},
                                    {"scale", {t.LocalScale().x, t.LocalScale().y, t.LocalScale().z}}};
        for (const auto& component : object->Components())
            o["components"].push_back({{"type", component->GetDesc().Name()},
                                       {"enabled", component->Enabled()},
                                       {"fields", engine::WriteFields(component->GetDesc(), component)}});
        out.push_back(std::move(o));
    }
    return out;
}

class SteppedLoad : public ::testing::Test {
protected:
    SteppedLoad() {
        app::InstallGame(runtime);
        app::LoadBuild(runtime, kContent);
        runtime.GetScreen().Set(1080, 1920);
    }
    engine::Runtime runtime;
};

TEST_F(SteppedLoad, EveryBuildSceneBuiltInStepsEqualsTheSameSceneBuiltWhole) {
    const engine::SceneLoader loader(runtime.Registry());
    for (const engine::SceneSource& source : runtime.BuildList()) {
        SCOPED_TRACE(source.path);
        engine::Scene whole(source.name, 0), stepped(source.name, 0);
        loader.LoadInto(whole, source.path);
        engine::SceneBuildSteps steps(loader, stepped, source.path);
        int count = 1;
        while (!steps.Step()) ++count;
        EXPECT_EQ(Describe(stepped), Describe(whole));
        // The file, its start, its objects (128 a step), the hierarchy, the fields, the rest.
        const std::size_t objects = whole.AllObjects().size();
        EXPECT_GE(count, objects > 128 ? 6 : 5) << objects << " objects";
    }
}

TEST_F(SteppedLoad, ARequestedLoadGoesAStepEachFrameWhileTheOldScenePlaysOnThenItIsInPlace) {
    runtime.SetSteppedLoads(true, 0);  // one step a frame
    runtime.LoadSceneNow(0);            // whole, as ever
    EXPECT_FALSE(runtime.SceneLoading());
    engine::Scene* const boot = &runtime.ActiveScene();
    runtime.RequestSceneLoad(1);
    int frames = 0;
    runtime.RunFrame(1 / 60.0f);
    EXPECT_TRUE(runtime.SceneLoading());
    while (runtime.SceneLoading()) {
        EXPECT_EQ(&runtime.ActiveScene(), boot) << "the old scene plays until the new one is built";
        if (frames == 3) runtime.RequestSceneLoad(1);  // asked again meanwhile (a second tap)
        runtime.RunFrame(1 / 60.0f);
        ASSERT_LT(++frames, 100);
    }
    EXPECT_GT(frames, 4);
    const int stepped = frames;
    // The same load without the second request takes as many frames: it went on, never began again.
    runtime.RequestSceneLoad(1);
    runtime.RunFrame(1 / 60.0f);
    for (frames = 0; runtime.SceneLoading(); ++frames) runtime.RunFrame(1 / 60.0f);
    EXPECT_EQ(frames, stepped);
    EXPECT_EQ(runtime.ActiveScene().BuildIndex(), 1);
    EXPECT_EQ(runtime.ActiveScene().Name(), "level1");
}

TEST_F(SteppedLoad, ARefusedFileEndsTheLoadInTheStepThatFindsItAndTheOldSceneStands) {
    const std::string bad = ::testing::TempDir() + "stepped_bad.json";
    std::ofstream(bad) << R"({"objects": [{"id": 1, "name": "A"}, {"id": 2, "name": "B", "parent": 9}]})";
    auto list = runtime.BuildList();
    list.push_back({"bad", bad, {}});
    runtime.SetBuildList(list);
    runtime.LoadSceneNow(1);
    engine::Scene* const level = &runtime.ActiveScene();

    runtime.BeginSceneLoad(static_cast<int>(list.size()) - 1);
    bool refused = false;
    for (int step = 0; step < 10 && !refused; ++step) {
        try {
            if (runtime.StepSceneLoad()) break;
        } catch (const engine::SceneError& e) {
            refused = true;
            EXPECT_NE(std::string(e.what()).find("dangling reference"), std::string::npos) << e.what();
        }
    }
    EXPECT_TRUE(refused);
    EXPECT_FALSE(runtime.SceneLoading());
    EXPECT_EQ(&runtime.ActiveScene(), level);
    EXPECT_THROW((void)runtime.StepSceneLoad(), std::logic_error) << "no load under way";
}

TEST_F(SteppedLoad, ALoadBegunOverAnotherReplacesIt) {
    runtime.LoadSceneNow(0);
    runtime.BeginSceneLoad(1);
    (void)runtime.StepSceneLoad();
    runtime.BeginSceneLoad(2);
    while (!runtime.StepSceneLoad()) {
    }
    EXPECT_EQ(runtime.ActiveScene().BuildIndex(), 2);
    EXPECT_FALSE(runtime.SceneLoading());
}

}  // namespace
