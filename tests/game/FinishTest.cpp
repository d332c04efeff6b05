// The finish line and the level's result: who starts the check, 4 and 5 followers, a second
// crossing, and the whole chain through the camera's sweep to OnWin.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "engine/render/Camera.h"

namespace {

using engine::Vec3;

class Finish : public game_tests::GameFixture {
protected:
    void Arrange(int bystanders) {
        Build([&](engine::Scene& s) {
            Systems(s, 8);
            Leader(s, {0, 0, 0});
            for (int i = 0; i < bystanders; ++i)
                people.push_back(&Bystander(s, "P" + std::to_string(i), {static_cast<float>(i + 1), 0, 0}));
            auto& line = s.CreateObject("FinishLine");
            line.GetTransform().SetPosition({0, 0, 30});
            finish = line.AddComponent<FinishTriggerController>();
            s.CreateObject("FinishPoint").AddComponent<TargetPosTag>()->Owner().GetTransform().SetPosition({0, 0, 40});
            auto& cam = s.CreateObject("Camera");
            cam.SetTag("MainCamera");
            cam.AddComponent<engine::Camera>();
            cam.GetTransform().SetPosition({0, 10, -10});
            TriggerVolume(cam);
            rig = cam.AddComponent<CameraController>();
            rig->_difference = {0, 10, -10};
            rig->_mainCharacter = leader->Owner().Self();
            auto& sweepEnd = s.CreateObject("SweepEnd");
            sweepEnd.GetTransform().SetPosition({0, 10, -20.5f});
            rig->_animFinalPos = {s.CreateObject("SweepStart").Self(), sweepEnd.Self()};
        });
        Load();
        Ticks(1);
    }
    // The leader recruits the next `n` bystanders, one a second, and waits out their phases and rings.
    void Recruit(int n) {
        for (int i = 0; i < n; ++i) {
            people[static_cast<std::size_t>(next++)]->GetComponent<AITriggerController>()->OnTriggerEntry(leader->Owner());
            Ticks(5);
        }
        Ticks(30);  // their phases and their rings are over
    }
    void Cross() { finish->OnTriggerEntry(leader->Owner()); }

    std::vector<engine::SceneObject*> people;
    int next = 0;
    engine::Ref<FinishTriggerController> finish;
    engine::Ref<CameraController> rig;
};

TEST_F(Finish, OnlyTheLeaderStartsTheCheckAndItComesOnTheNextFrame) {
    Arrange(2);
    Recruit(1);
    auto& follower = *people[0];
    finish->OnTriggerEntry(follower);
    finish->OnTriggerEntry(*people[1]);
    Ticks(3);
    EXPECT_TRUE(Signals("OnFinishCheckCrowdNumber").empty());
    Cross();
    EXPECT_TRUE(Signals("OnFinishCheckCrowdNumber").empty());  // 0.01 s later, not at once
    Ticks(1);
    EXPECT_EQ(Signals("OnFinishCheckCrowdNumber").size(), 1u);
}

TEST_F(Finish, FourFollowersLoseAndAFifthRecruitedAfterwardsWinsOnTheSecondCrossing) {
    Arrange(5);
    Recruit(4);
    ASSERT_EQ(crowd->CrowdNumber(), 4);
    fired.clear();
    Cross();
    Ticks(20);
    EXPECT_EQ(SignalTypes(), (std::vector<std::string>{"OnFinishCheckCrowdNumber", "OnFinishLevel"}));
    EXPECT_EQ(Signals("OnFinishLevel")[0].fields["Done"], false);
    EXPECT_EQ(people[0]->Tag(), "StayingCharacter");  // stopped 2.5 s after the result
    EXPECT_TRUE(rig->CanMove());                        // no sweep

    Recruit(1);
    ASSERT_EQ(crowd->CrowdNumber(), 5);  // the stopped followers still count
    fired.clear();
    Cross();
    Ticks(1);
    EXPECT_EQ(SignalTypes(),
              (std::vector<std::string>{"OnFinishCheckCrowdNumber", "OnFinishLevel", "AnimateCameraOnFinish"}));
    EXPECT_EQ(Signals("OnFinishLevel")[0].fields["Done"], true);
}

TEST_F(Finish, AWinSweepsTheCameraFacingTheLineAndFiresOnWinTwoSecondsAfterTheSweepEnds) {
    Arrange(5);
    Recruit(5);
    fired.clear();
    Cross();
    Ticks(1);
    ASSERT_EQ(Signals("AnimateCameraOnFinish").size(), 1u);
    EXPECT_FALSE(rig->CanMove());
    EXPECT_FALSE(TriggersEnabled(rig->Owner()));
    Ticks(19);
    EXPECT_TRUE(Signals("OnWin").empty());
    Ticks(1);
    ASSERT_EQ(Signals("OnWin").size(), 1u);
    // Ten steps of 1 unit to within 1 of the end, then 2 s: twenty frames after the sweep began.
    EXPECT_EQ(Signals("OnWin")[0].frame - Signals("AnimateCameraOnFinish")[0].frame, 20);
    const Vec3 cam = rig->GetTransform().Position();
    EXPECT_LE(engine::Distance(cam, {0, 10, -20.5f}), 1.0f);
    const Vec3 toLine = (finish->GetTransform().Position() - cam).Normalized();
    const Vec3 facing = rig->GetTransform().Forward();
    EXPECT_NEAR(engine::Dot(toLine, facing), 1.0f, 1e-3f);
    // The leader ran for its finish point meanwhile, and stopped following the drag.
    EXPECT_GT(leader->Owner().GetTransform().Position().z, 30.0f);
    Ticks(20);
    EXPECT_EQ(Signals("OnWin").size(), 1u);
}

TEST_F(Finish, ASecondCrossingAfterAWinRunsTheWholeSequenceAgain) {
    Arrange(5);
    Recruit(5);
    Cross();
    Ticks(25);
    ASSERT_EQ(Signals("OnWin").size(), 1u);
    Cross();
    Ticks(25);
    EXPECT_EQ(Signals("OnFinishLevel").size(), 2u);
    EXPECT_EQ(Signals("AnimateCameraOnFinish").size(), 2u);
    EXPECT_EQ(Signals("OnWin").size(), 2u);
}

}  // namespace
