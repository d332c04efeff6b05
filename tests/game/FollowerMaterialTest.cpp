// A bystander's look as one of the crowd: the follower material from the touch that recruits it to
// the catch that loses it, its own before and after, a sign it carries left alone, and one
// vibration on each join and each loss where haptics are on.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "engine/platform/Vibration.h"
#include "game/visuals/FollowerMaterialSetter.h"
#include "template/utils/settings/SettingsHandler.h"
#include "game/crowd/OnFinishLevel.h"

namespace {

using engine::Vec3;
using Template::Scripts::Utils::SettingsHandler;

class FollowerLook : public game_tests::GameFixture {
protected:
    // The leader, bystander A drawn as a bystander with a sign of its own, and an officer 3 units away.
    void Arrange() {
        Build([&](engine::Scene& s) {
            Systems(s, 4);
            Leader(s, {0, 0, 0});
            auto& a = Bystander(s, "A", {1, 0, 0});
            body = a.AddComponent<engine::MeshRenderer>();
            body->SetSharedMaterial(engine::MaterialLibrary::Shared().Get("character_bystander"));
            auto& sign = s.CreateObject("A sign", &a);
            signRenderer = sign.AddComponent<engine::MeshRenderer>();
            signRenderer->SetSharedMaterial(engine::MaterialLibrary::Shared().Get("billboard"));
            look = a.AddComponent<FollowerMaterialSetter>();
            character = a.GetComponent<NeutralAIController>();
            cop = Officer(s, "Cop", {1, 0, 3}).GetComponent<PoliceManController>();
        });
        Load();
        Ticks(1);
    }
    void Recruit() { character->GetComponent<AITriggerController>()->OnTriggerEntry(leader->Owner()); }
    [[nodiscard]] static int Pulses() { return engine::Vibration::Pulses(); }

    engine::Ref<engine::MeshRenderer> body, signRenderer;
    engine::Ref<FollowerMaterialSetter> look;
    engine::Ref<NeutralAIController> character;
    engine::Ref<PoliceManController> cop;
};

TEST_F(FollowerLook, TheTouchThatRecruitsTurnsItToTheCrowdsColourWithOneVibration) {
    SettingsHandler::SetIsHaptic(true);
    Arrange();
    EXPECT_EQ(MaterialOf(*body), "character_bystander");
    EXPECT_FALSE(look->IsFollower());
    const int before = Pulses();
    Recruit();
    Ticks(1);
    EXPECT_TRUE(look->IsFollower());
    EXPECT_EQ(MaterialOf(*body), "character_follower");
    EXPECT_EQ(MaterialOf(*signRenderer), "billboard") << "the sign keeps its picture";
    EXPECT_EQ(Pulses() - before, 1);
    // Running to its slot, standing in it: still one of the crowd, and no more vibrations.
    Ticks(20);
    EXPECT_TRUE(character->_isRecruited);
    EXPECT_EQ(MaterialOf(*body), "character_follower");
    EXPECT_EQ(Pulses() - before, 1);
}

TEST_F(FollowerLook, CaughtByAnOfficerItLooksABystanderAgainWithOneVibration) {
    SettingsHandler::SetIsHaptic(true);
    Arrange();
    Recruit();
    Ticks(6);
    ASSERT_TRUE(character->_isRecruited);
    const int before = Pulses();
    cop->OnTriggerEntry(character->Owner());
    // Alert, chase, catch: the catch takes it out of the crowd, several ticks before the hand-over.
    Ticks(3);
    ASSERT_TRUE(character->_isCatched);
    EXPECT_FALSE(look->IsFollower());
    EXPECT_EQ(MaterialOf(*body), "character_bystander");
    EXPECT_EQ(Pulses() - before, 1);
    Ticks(10);  // the hand-over deactivates it
    EXPECT_FALSE(character->Owner().ActiveSelf());
    EXPECT_EQ(MaterialOf(*body), "character_bystander");
    EXPECT_EQ(Pulses() - before, 1) << "one loss, one vibration";
}

// Caught after the level's end gave it back its bystander tag, it is never counted out but still
// handed over: the arrest itself (which deactivates it) is the loss.
TEST_F(FollowerLook, AnArrestThatSkipsTheCountStillTurnsItBack) {
    SettingsHandler::SetIsHaptic(true);
    Arrange();
    Recruit();
    Ticks(6);
    const int before = Pulses();
    cop->OnTriggerEntry(character->Owner());
    Ticks(2);  // alert, chase
    character->Owner().SetTag("StayingCharacter");
    Ticks(6);  // catch (not counted), struggle, hand-over
    ASSERT_FALSE(character->Owner().ActiveSelf());
    EXPECT_FALSE(look->IsFollower());
    EXPECT_EQ(MaterialOf(*body), "character_bystander");
    EXPECT_EQ(Pulses() - before, 1);
}

TEST_F(FollowerLook, WithHapticsOffTheLookChangesWithoutAVibration) {
    SettingsHandler::SetIsHaptic(false);
    Arrange();
    const int before = Pulses();
    Recruit();
    Ticks(1);
    EXPECT_EQ(MaterialOf(*body), "character_follower");
    EXPECT_EQ(Pulses(), before);
}

// A won crossing and a crossing short of the goal both stop the crowd; either way the followers
// stay the player's to see, in the crowd's colour.
TEST_F(FollowerLook, TheEndOfTheLevelLeavesTheCrowdInItsColour) {
    for (const bool won : {true, false}) {
        SCOPED_TRACE(won ? "a winning crossing" : "a crossing short of the goal");
        Arrange();
        Recruit();
        Ticks(6);
        Fire(OnFinishLevel{won});
        Ticks(20);  // the followers stop 2.5 s later and take the bystander tag back
        EXPECT_EQ(character->Owner().Tag(), "StayingCharacter");
        EXPECT_EQ(MaterialOf(*body), "character_follower");
    }
}

}  // namespace
