/*
 * Runs an AnimationController inside a real engine runtime and checks which pose it shows and how
 * far its phase has moved. Most tests share a fixture that builds a one-object scene; a test then
 * sets boolean parameters, runs frames and reads the result. The order matters: parameters are
 * turned into a pose when a frame runs, while Play shows its state at once. The scene-file test
 * builds its own runtime instead and takes the controller's fields from JSON.
 */
#include "engine/anim/Animation.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/scene_io/SceneLoader.h"

namespace {

using engine::AnimationController;
using engine::Pose;

constexpr float kStep = 1.0f / 60.0f;

// A runtime with the animation module installed and one object carrying a controller whose
// rules are the leader's.
class AnimationTest : public ::testing::Test {
protected:
    // The module is installed before the scene is loaded, so the controller's frame work is in
    // place when the scene is built. The build function captures this and fills the controller
    // member, so that member is usable only after LoadSceneNow has run it.
    AnimationTest() {
        engine::InstallAnimation(runtime.Phases(), runtime.Registry());
        runtime.SetBuildList({{"anim", "", [this](engine::Scene& scene) {
                                   engine::SceneObject& body = scene.CreateObject("Leader");
                                   controller = body.AddComponent<AnimationController>();
                                   // Each rule reads parameter=pose, and the first one whose
                                   // parameter is true decides. With Hold and Run both true the
                                   // pose is HoldSign, because Hold stands earlier in the list.
                                   controller->Rules = {"Hold=HoldSign", "Run=Run", "Walk=Walk", "Staying=Idle"};
                                   // States map the names given to Play to poses, apart from the
                                   // rules: Play("brawl") shows Fight, which no rule here leads
                                   // to.
                                   controller->States = {"walk=Walk", "brawl=Fight"};
                               }}});
        runtime.LoadSceneNow(0);
    }
    // dt is the time of one frame before the time scale is applied, so a scale of 0.5 halves what
    // the controller receives.
    void Frames(int n, float dt = kStep) {
        for (int i = 0; i < n; ++i) runtime.RunFrame(dt);
    }

    // Declared ahead of the runtime, so it is built first and destroyed last and is in place while
    // the runtime loads its scene.
    engine::LogCapture logs;
    engine::Runtime runtime;
    // Reads as false once its object has been destroyed, which the destruction test relies on.
    engine::Ref<AnimationController> controller;
};

TEST(PoseNames, ReadBackEveryPose) {
    // The cast needs the poses to be numbered from 0 to kPoseCount - 1 without gaps.
    for (int i = 0; i < engine::kPoseCount; ++i) {
        const auto pose = static_cast<Pose>(i);
        EXPECT_EQ(engine::ParsePose(engine::PoseName(pose)), pose);
    }
    // Names are matched by exact case: the rules write "Idle", and "idle" yields no pose.
    EXPECT_FALSE(engine::ParsePose("idle"));
    EXPECT_FALSE(engine::ParsePose(""));
}

TEST_F(AnimationTest, UnsetParametersReadFalseAndGiveTheDefaultPose) {
    EXPECT_FALSE(controller->GetBool("Run"));
    // Asking for a name that was never set is allowed and reads the same as a parameter that is
    // off.
    EXPECT_FALSE(controller->GetBool("NeverSet"));
    Frames(1);
    EXPECT_EQ(controller->CurrentPose(), Pose::Idle);
}

struct RuleCase {
    std::vector<std::string> trueParameters;
    Pose expected;
};

class RuleOrderTest : public AnimationTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(RuleOrderTest, FirstTrueRuleWins) {
    // The parameters are set in the order listed, but the order of the rules decides. {"Walk",
    // "Run"} sets Walk first and still gives Run, since "Run=Run" stands before "Walk=Walk".
    for (const auto& name : GetParam().trueParameters) controller->SetBool(name, true);
    Frames(1);
    EXPECT_EQ(controller->CurrentPose(), GetParam().expected);
}

// Staying reaches Idle through its own rule, while Unread is named by no rule and so leaves the
// default pose.
INSTANTIATE_TEST_SUITE_P(Leader, RuleOrderTest,
                         ::testing::Values(RuleCase{{"Walk"}, Pose::Walk}, RuleCase{{"Walk", "Run"}, Pose::Run},
                                           RuleCase{{"Run", "Hold"}, Pose::HoldSign},
                                           RuleCase{{"Staying"}, Pose::Idle}, RuleCase{{"Unread"}, Pose::Idle}));

TEST_F(AnimationTest, PoseFollowsAParameterTurnedOff) {
    controller->SetBool("Run", true);
    Frames(1);
    ASSERT_EQ(controller->CurrentPose(), Pose::Run);
    // Both changes fall between two frames, so the pose goes from Run straight to Walk. Had Idle
    // been shown in between, PreviousPose would read Idle.
    controller->SetBool("Run", false);
    controller->SetBool("Walk", true);
    Frames(1);
    EXPECT_EQ(controller->CurrentPose(), Pose::Walk);
    EXPECT_EQ(controller->PreviousPose(), Pose::Run);
    EXPECT_TRUE(controller->GetBool("Walk"));
    EXPECT_FALSE(controller->GetBool("Run"));
}

TEST_F(AnimationTest, PhaseAdvancesWithScaledTimeAtThePoseRate) {
    controller->SetBool("Walk", true);
    controller->WalkRate = 1.5f;
    // Phase keeps the fraction of a cycle: 10 × 0.1 s × 1.5 gives 1.5, which reads as 0.5.
    Frames(10, 0.1f);  // the first frame decides the pose and advances too: 1.5 cycles in all
    EXPECT_NEAR(controller->Phase(), 0.5f, 1e-4f);

    engine::Time::SetTimeScale(0);
    Frames(5, 0.1f);
    EXPECT_NEAR(controller->Phase(), 0.5f, 1e-4f) << "scaled time stopped, so the pose stands still";
    engine::Time::SetTimeScale(0.5f);
    controller->Speed = 2;
    // The 0.3 cycles are added to the 0.5 kept through the stop, which gives 0.8.
    Frames(2, 0.1f);  // 0.2 s × 0.5 × 1.5 × 2 = 0.3 cycles
    EXPECT_NEAR(controller->Phase(), 0.8f, 1e-4f);
    // The time scale is static and not part of the fixture's runtime, so it is put back here for
    // the tests that follow.
    engine::Time::SetTimeScale(1);
}

TEST_F(AnimationTest, PhaseStaysInsideOneCycleOverLongFrames) {
    controller->SetBool("Run", true);
    // One frame adds 3.7 × 0.27 = 0.999 cycles, so the phase lands just under 1 at first and then
    // slips back by about 0.001 a frame. That keeps it near the upper bound, where a rounding slip
    // would show.
    controller->RunRate = 3.7f;
    for (int i = 0; i < 200; ++i) {
        Frames(1, 0.27f);
        ASSERT_GE(controller->Phase(), 0.0f);
        ASSERT_LT(controller->Phase(), 1.0f);
    }
}

TEST_F(AnimationTest, PlayShowsTheStateFromPhaseZeroUntilAParameterChanges) {
    controller->SetBool("Run", true);
    // Lets the phase move away from zero first, so the exact zero after Play shows a restart.
    Frames(7);
    controller->Play("brawl");
    EXPECT_EQ(controller->CurrentPose(), Pose::Fight);
    EXPECT_EQ(controller->Phase(), 0.0f);
    Frames(3);
    EXPECT_EQ(controller->CurrentPose(), Pose::Fight) << "Run is still true, but it has not changed";
    controller->SetBool("Run", true);
    Frames(1);
    EXPECT_EQ(controller->CurrentPose(), Pose::Fight) << "setting the same value is no change";
    // Turning Run off is a real change, so the rules are asked again. None is true now, and the
    // played state gives way to the default pose.
    controller->SetBool("Run", false);
    Frames(1);
    EXPECT_EQ(controller->CurrentPose(), Pose::Idle);
}

TEST_F(AnimationTest, AnUnknownStateIsAnErrorAndChangesNothing) {
    controller->SetBool("Walk", true);
    Frames(1);
    controller->Play("swim");
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "there is no state \"swim\""));
    // A further frame shows that the refused call left nothing pending: Walk is still chosen by
    // its rule.
    Frames(1);
    EXPECT_EQ(controller->CurrentPose(), Pose::Walk);
}

TEST_F(AnimationTest, DisabledControllerHoldsItsPoseAndPhase) {
    controller->SetBool("Walk", true);
    Frames(5);
    const float phase = controller->Phase();
    controller->SetEnabled(false);
    // The value is stored while the controller is disabled but not acted on. One frame after it is
    // enabled again, Run takes over from Walk.
    controller->SetBool("Run", true);
    Frames(5);
    EXPECT_EQ(controller->CurrentPose(), Pose::Walk);
    EXPECT_EQ(controller->Phase(), phase);
    controller->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(controller->CurrentPose(), Pose::Run);
    EXPECT_GT(controller->SecondsInPose() + controller->Phase(), 0.0f);
}

TEST_F(AnimationTest, InactiveObjectIsNotAnimatedAndDestroyedOneIsForgotten) {
    controller->SetBool("Walk", true);
    controller->Owner().SetActive(false);
    Frames(3);
    EXPECT_EQ(controller->Phase(), 0.0f);
    controller->Owner().SetActive(true);
    Frames(3);
    EXPECT_GT(controller->Phase(), 0.0f);
    runtime.ActiveScene().Destroy(controller->Owner());
    Frames(3);  // would touch a destroyed controller if the roster kept it
    EXPECT_FALSE(controller);
}

TEST_F(AnimationTest, BadEntriesAreNamedOnceAndSkipped) {
    engine::SceneObject& other = runtime.ActiveScene().CreateObject("Officer");
    auto bad = other.AddComponent<AnimationController>();
    // Three of these are refused: one without "=", one with an unknown pose and one with an empty
    // parameter name. The last has spaces around both sides and is kept, so one bad entry doesn't
    // cost the others.
    bad->Rules = {"Run-Run", "Walk=Sprint", "=Walk", "Fight = Fight"};
    bad->States = {"walk"};
    bad->DefaultPose = "Lying";
    bad->SetBool("Fight", true);
    Frames(2);
    EXPECT_EQ(bad->CurrentPose(), Pose::Fight) << "spaces around the sides are allowed";
    for (const char* entry : {"rule \"Run-Run\"", "rule \"Walk=Sprint\"", "rule \"=Walk\"", "state \"walk\"", "DefaultPose \"Lying\""})
        EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, entry)) << entry;
    // Three rules, one state and the default pose make five. Two frames have run, so the exact
    // count also shows that the errors are not repeated each frame.
    EXPECT_EQ(logs.Count(engine::LogLevel::Error), 5);
    bad->SetBool("Fight", false);
    Frames(1);
    // With "Lying" refused as the default, the controller falls back to Idle.
    EXPECT_EQ(bad->CurrentPose(), Pose::Idle);
}

TEST(AnimationScene, FieldsComeFromASceneFile) {
    engine::Runtime runtime;
    engine::InstallAnimation(runtime.Phases(), runtime.Registry());
    const std::string path = ::testing::TempDir() + "/anim_scene.json";
    {
        std::FILE* f = std::fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(R"({"objects": [{"id": 1, "name": "Officer", "components": [
            {"type": "AnimationController", "fields": {"Rules": ["Fight=Fight", "Run=Run", "Walk=Walk"],
             "States": ["walk=Walk"], "RunRate": 3.0}}]}]})",
                   f);
        // Closing flushes the text to disk, which has to happen before LoadSceneNow reads the
        // file.
        std::fclose(f);
    }
    // This entry gives a path and an empty build function, where the fixture gives an empty path
    // and a function.
    runtime.SetBuildList({{"officer", path, {}}});
    runtime.LoadSceneNow(0);
    auto controller = runtime.ActiveScene().Find<AnimationController>();
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->RunRate, 3.0f);
    controller->Play("walk");
    runtime.RunFrame(kStep);
    EXPECT_EQ(controller->CurrentPose(), Pose::Walk);
}

}  // namespace

namespace {

TEST_F(AnimationTest, AbsurdRatesKeepThePhaseInsideACycle) {
    controller->SetBool("Run", true);
    // 1e30 adds far more cycles than a float can hold a fraction of, -3.5 runs the phase
    // backwards, and infinity and NaN have no remainder to wrap. A NaN phase would fail both
    // comparisons. One controller takes the rates in turn, so a phase spoilt by one rate would
    // carry into the next.
    for (float rate : {1e30f, -3.5f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        controller->RunRate = rate;
        Frames(3);
        EXPECT_GE(controller->Phase(), 0.0f) << rate;
        EXPECT_LT(controller->Phase(), 1.0f) << rate;
    }
}

}  // namespace
