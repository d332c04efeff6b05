// Officers: the arrest phases and their tick counts under default tuning, two officers on one
// follower, who is chased and who is not, giving up, the halt at a won finish, the destruction.
#include <array>

#include <gtest/gtest.h>

#include "GameFixture.h"
#include "game/crowd/OnFinishLevel.h"

namespace {

using engine::Vec3;

class Police : public game_tests::GameFixture {
protected:
    // The leader, follower A (recruited, its phase over) and up to two officers 3 units from it.
    void Arrange(int officers) {
        Build([&](engine::Scene& s) {
            Systems(s, 4);
            Leader(s, {0, 0, 0});
            auto& o = Bystander(s, "A", {1, 0, 0});
            follower = o.GetComponent<NeutralAIController>();
            // Each officer stands apart from the others: agents that overlap push each other away.
            const std::array<Vec3, 2> posts{Vec3{1, 0, 3}, Vec3{4, 0, 0}};
            for (int i = 0; i < officers; ++i)
                cops.push_back(Officer(s, "Cop" + std::to_string(i), posts.at(static_cast<std::size_t>(i))).GetComponent<PoliceManController>());
        });
        Load();
        Ticks(1);
        follower->GetComponent<AITriggerController>()->OnTriggerEntry(leader->Owner());
        Ticks(6);
        ASSERT_TRUE(follower->_isRecruited);
        ASSERT_EQ(crowd->CrowdNumber(), 1);
        fired.clear();
    }
    engine::SceneObject& A() { return follower->Owner(); }

    static std::string Phase(const PoliceManController& c) {
        if (c._isPatruling) return "patrol";
        if (c._isAgring) return "alert";
        if (c._tryingToCatch) return "chase";
        if (c._catchedSomeCharacter) return "catch";
        if (c._getArrestedToCar) return "struggle";
        if (c._staySomeTime) return "return";
        return "none";
    }

    engine::Ref<NeutralAIController> follower;
    std::vector<engine::Ref<PoliceManController>> cops;
};

TEST_F(Police, AnArrestUnderDefaultTuningRunsItsPhasesForTheirExactNumbersOfTicks) {
    Arrange(1);
    auto& cop = *cops[0];
    cop.OnTriggerEntry(A());
    EXPECT_EQ(Phase(cop), "alert");

    // Tick by tick: alert ends on its first tick; the chase at distance 3 turns into a catch at
    // once; catch one tick; struggle five; return ten; then 2 s with no phase before the patrol.
    std::vector<std::string> expected = {"chase", "catch", "struggle"};
    for (int i = 0; i < 4; ++i) expected.push_back("struggle");
    for (int i = 0; i < 10; ++i) expected.push_back("return");
    for (int i = 0; i < 10; ++i) expected.push_back("none");
    expected.push_back("patrol");
    std::vector<std::string> seen;
    std::vector<int> crowdByTick;
    for (std::size_t t = 0; t < expected.size(); ++t) {
        Ticks(1);
        seen.push_back(Phase(cop));
        crowdByTick.push_back(crowd->CrowdNumber());
        if (t == 7) {  // the fifth struggle tick: the hand-over
            EXPECT_FALSE(A().ActiveSelf());
            ASSERT_EQ(Signals("OnSliderRefresh").size(), 1u);
            EXPECT_EQ(Signals("OnSliderRefresh")[0].fields["Multiplier"], -1);
        }
        if (t == 6) {
            EXPECT_TRUE(A().ActiveSelf());
        }
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(crowdByTick[1], 1);
    EXPECT_EQ(crowdByTick[2], 0);  // caught on the catch tick: no longer counted, although the slider falls later
    EXPECT_EQ(crowd->Slots()[0]->IsTarget, true);  // the slot stays taken
    EXPECT_EQ(EffectCount("emoji0"), 1);
    EXPECT_EQ(EffectCount("emoji2"), 1);
    EXPECT_EQ(EffectCount("emoji4"), 1);
    EXPECT_EQ(EffectCount("catched"), 1);
    EXPECT_EQ(cop.CatchingTarget(), nullptr);
    EXPECT_EQ(NavAgent(cop.Owner()).MaxSpeed, police->NeutralSpeed);
    // The arrested follower's ring never completed: no +1 for it, ever.
    Ticks(30);
    EXPECT_EQ(Signals("OnSliderRefresh").size(), 1u);
}

TEST_F(Police, ALaterArrestBySameOfficerHasTheSamePhaseLengths) {
    Arrange(1);
    auto& cop = *cops[0];
    cop.OnTriggerEntry(A());
    Ticks(28);
    ASSERT_EQ(Phase(cop), "patrol");
    // A second follower, near the officer
    engine::SceneObject& second = Scene().CreateObject("B");
    second.SetTag("SeekingCharacter");
    second.GetTransform().SetPosition(cop.GetTransform().Position() + Vec3{0, 0, 1});
    cop.OnTriggerEntry(second);
    std::vector<std::string> seen;
    for (int t = 0; t < 18; ++t) {
        Ticks(1);
        seen.push_back(Phase(cop));
    }
    EXPECT_EQ(seen[0], "chase");
    EXPECT_EQ(seen[1], "catch");
    EXPECT_EQ(seen[2], "struggle");
    EXPECT_EQ(seen[6], "struggle");
    EXPECT_EQ(seen[7], "return");
    EXPECT_EQ(seen[16], "return");
    EXPECT_EQ(seen[17], "none");
}

TEST_F(Police, TwoOfficersOnOneFollowerEachCatchAndHandItOver) {
    Arrange(2);
    for (auto& cop : cops) cop->OnTriggerEntry(A());
    Ticks(8);
    EXPECT_FALSE(A().ActiveSelf());
    EXPECT_EQ(crowd->CrowdNumber(), -1);  // once per officer
    EXPECT_EQ(Signals("OnSliderRefresh").size(), 2u);
    for (auto& cop : cops) EXPECT_EQ(Phase(*cop), "return");
}

TEST_F(Police, OnlyAFollowerIsChasedAndOnlyWhileTheOfficerPatrolsWithoutATarget) {
    Arrange(1);
    auto& cop = *cops[0];
    engine::SceneObject& staying = Scene().CreateObject("Staying");
    staying.SetTag("StayingCharacter");
    cop.OnTriggerEntry(staying);
    cop.OnTriggerEntry(leader->Owner());
    EXPECT_EQ(Phase(cop), "patrol");
    EXPECT_EQ(cop.CatchingTarget(), nullptr);
    cop.OnTriggerEntry(A());
    EXPECT_EQ(Phase(cop), "alert");
    engine::SceneObject& other = Scene().CreateObject("Other");
    other.SetTag("SeekingCharacter");
    cop.OnTriggerEntry(other);
    EXPECT_EQ(cop.CatchingTarget(), A().Self());
}

TEST_F(Police, AFollowerNoLongerSeekingWhenCaughtIsNotCountedOutButStillHandedOver) {
    Arrange(1);
    cops[0]->OnTriggerEntry(A());
    Ticks(2);  // alert, chase
    A().SetTag("StayingCharacter");
    Ticks(6);  // catch, struggle
    EXPECT_EQ(crowd->CrowdNumber(), 1);
    EXPECT_FALSE(A().ActiveSelf());
    EXPECT_EQ(Signals("OnSliderRefresh").size(), 1u);
}

TEST_F(Police, AChaseFartherThan100UnitsGivesUpAndWalksHome) {
    Arrange(1);
    auto& cop = *cops[0];
    cop.OnTriggerEntry(A());
    Ticks(1);
    A().GetTransform().SetPosition({1, 0, 104});  // 101 from the officer
    Ticks(1);
    EXPECT_EQ(Phase(cop), "patrol");
    EXPECT_EQ(cop.CatchingTarget(), nullptr);
    EXPECT_EQ(NavAgent(cop.Owner()).MaxSpeed, police->NeutralSpeed);
    EXPECT_TRUE(Bool(cop.Owner(), "Walk"));
    EXPECT_EQ(Planner(cop.Owner()).LastGoal(), (Vec3{1, 0, 3}));  // home
    EXPECT_EQ(crowd->CrowdNumber(), 1);
}

TEST_F(Police, AChaseWithinReachStillReplansTowardTheTargetOnTheTickItBecomesACatch) {
    Arrange(1);
    auto& cop = *cops[0];
    cop.OnTriggerEntry(A());
    Ticks(2);
    EXPECT_EQ(Phase(cop), "catch");
    EXPECT_EQ(Planner(cop.Owner()).LastGoal(), A().GetTransform().Position());
    EXPECT_EQ(NavAgent(cop.Owner()).MaxSpeed, police->AgringSpeed);
}

TEST_F(Police, AWonLevelHaltsEveryOfficerAndALostOneDoesNot) {
    Arrange(1);
    auto& cop = *cops[0];
    Fire(OnFinishLevel{false});
    // A lost level leaves the officer walking as before
    EXPECT_TRUE(NavAgent(cop.Owner()).CanMove);
    EXPECT_EQ(NavAgent(cop.Owner()).MaxSpeed, police->NeutralSpeed);
    cop.OnTriggerEntry(A());
    Fire(OnFinishLevel{true});
    EXPECT_EQ(Phase(cop), "patrol");
    EXPECT_EQ(NavAgent(cop.Owner()).CanMove, false);
    EXPECT_EQ(NavAgent(cop.Owner()).MaxSpeed, 0.0f);
}

TEST_F(Police, DestructionRequestedTwiceHidesCarAndOfficerOnceTwoSecondsAfterTheFirst) {
    Arrange(1);
    auto& cop = *cops[0];
    auto car = cop._carPos;
    cop.DestroyPoliceCarAndPoliceMan();
    Ticks(5);
    cop.DestroyPoliceCarAndPoliceMan();
    Ticks(4);
    EXPECT_TRUE(cop.Owner().ActiveSelf());
    Ticks(1);
    EXPECT_FALSE(car->ActiveSelf());
    EXPECT_FALSE(cop.Owner().ActiveSelf());
    Ticks(10);
    EXPECT_EQ(EffectCount("catched"), 2);
}

TEST_F(Police, AShortEffectListIsReportedAndTheArrestGoesOn) {
    Arrange(1);
    effects->_emoji.resize(1);
    engine::LogCapture log;
    cops[0]->OnTriggerEntry(A());
    Ticks(8);
    EXPECT_FALSE(A().ActiveSelf());
    EXPECT_EQ(Signals("OnSliderRefresh").size(), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "has no emoji entry 4"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "has no emoji entry 2"));
}

TEST_F(Police, AHaltedOfficerStillArrestsAFollowerWithinReachAndMovesAgainOnTheWayHome) {
    Arrange(1);
    auto& cop = *cops[0];
    Fire(OnFinishLevel{true});
    cop.OnTriggerEntry(A());
    Ticks(8);  // alert, chase, catch, struggle
    EXPECT_FALSE(A().ActiveSelf());
    EXPECT_EQ(Phase(cop), "return");
    Ticks(1);
    EXPECT_EQ(NavAgent(cop.Owner()).CanMove, true);
}

}  // namespace
