// Crowd slots: the order they are handed out in, the count and its signal, the finish decision, and
// the formation that travels with the leader.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "game/finish/OnFinishCheckCrowdNumber.h"

namespace {

// Checks how crowd slots are given away, how the finish is judged and how the slot carrier trails
// the leader. Each test builds a level, loads it and runs one frame before it acts, so the
// components have started by then. Outcomes are read from the components themselves and from the
// signals the fixture records in fired.
class Crowd : public game_tests::GameFixture {};

TEST_F(Crowd, SlotsGoOutInListOrderAndEachCountsTheRecruitInWithASignal) {
    Build([&](engine::Scene& s) { Systems(s, 3); });
    Load();
    Ticks(1);
    ASSERT_EQ(crowd->Slots().size(), 3u);
    auto first = crowd->GetFreeTarget();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->TargetTransform->Name(), "slot0");
    EXPECT_FALSE(first->IsTarget);  // the caller marks it
    auto again = crowd->GetFreeTarget();
    EXPECT_EQ(again, first);  // not marked: handed out again, and counted again
    first->IsTarget = true;
    EXPECT_EQ(crowd->GetFreeTarget()->TargetTransform->Name(), "slot1");
    // The count follows the calls, not the occupied slots: slot0 went out twice and slot1 once,
    // which makes 3 while a single slot is marked.
    EXPECT_EQ(crowd->CrowdNumber(), 3);
    const auto signals = Signals("OnIncreaseCameraFOV");
    ASSERT_EQ(signals.size(), 3u);
    EXPECT_EQ(signals[0].fields["CrowdNumber"], 1);
    EXPECT_EQ(signals[2].fields["CrowdNumber"], 3);
}

TEST_F(Crowd, WithEverySlotTakenThereIsNoneAndTheCountStays) {
    Build([&](engine::Scene& s) { Systems(s, 1); });
    Load();
    Ticks(1);
    crowd->GetFreeTarget()->IsTarget = true;
    // The lone slot is marked, so this call returns null without counting or signalling.
    EXPECT_EQ(crowd->GetFreeTarget(), nullptr);
    EXPECT_EQ(crowd->CrowdNumber(), 1);
    EXPECT_EQ(Signals("OnIncreaseCameraFOV").size(), 1u);
}

TEST_F(Crowd, AuthoredSlotsStayInFrontOfTheFormationPoints) {
    Build([&](engine::Scene& s) {
        Systems(s, 2);
        auto& extra = s.CreateObject("authored");
        // Added before Load, so it is already listed when the two formation points join: 1 + 2
        // gives the 3 slots below, this one first.
        crowd->_targets.push_back(std::make_shared<Targets>(Targets{extra.Self(), false}));
    });
    Load();
    Ticks(1);
    ASSERT_EQ(crowd->Slots().size(), 3u);
    EXPECT_EQ(crowd->GetFreeTarget()->TargetTransform->Name(), "authored");
}

struct FinishCount {
    int crowd;
    bool done;
};

class CrowdDecision : public Crowd, public ::testing::WithParamInterface<FinishCount> {};

TEST_P(CrowdDecision, FiveOrMoreWinsAndOnlyAWinAnimatesTheCamera) {
    Build([&](engine::Scene& s) { Systems(s, 0); });
    Load();
    Ticks(1);
    // Set directly, so a case needs neither slots nor followers.
    crowd->SetCrowdNumber(GetParam().crowd);
    // Drops what loading and setup recorded, since the full list of signal types is compared
    // below.
    fired.clear();
    Fire(OnFinishCheckCrowdNumber{});
    // The chain runs inside Fire with no frame between; the check itself is recorded first, then
    // its result.
    std::vector<std::string> expected = {"OnFinishCheckCrowdNumber", "OnFinishLevel"};
    if (GetParam().done) expected.push_back("AnimateCameraOnFinish");
    EXPECT_EQ(SignalTypes(), expected);
    EXPECT_EQ(Signals("OnFinishLevel").at(0).fields["Done"], GetParam().done);
}

INSTANTIATE_TEST_SUITE_P(Crowd, CrowdDecision,
                         ::testing::Values(FinishCount{0, false}, FinishCount{4, false}, FinishCount{5, true},
                                           FinishCount{9, true}, FinishCount{-1, false}));

TEST_F(Crowd, TheFormationFollowsTheLeadersPositionButNotItsRotation) {
    engine::Ref<TargetTransformsController> formation;
    Build([&](engine::Scene& s) {
        Systems(s, 0);
        auto& lead = Leader(s, {0, 0, 0});
        formation = s.CreateObject("Carrier").AddComponent<TargetTransformsController>();
        formation->_transform = lead.Self();
    });
    Load();
    Ticks(1);
    leader->Owner().GetTransform().SetPosition({3, 0, 7});
    // Turned to face +x, so a carrier that copied the rotation would no longer be at identity.
    leader->Owner().GetTransform().SetRotation(engine::Quat::LookRotation({1, 0, 0}));
    Ticks(1);
    EXPECT_EQ(formation->GetTransform().Position(), (engine::Vec3{3, 0, 7}));
    EXPECT_EQ(formation->GetTransform().Rotation(), engine::Quat::Identity());
}

}  // namespace
