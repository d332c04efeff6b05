// Bystanders: the recruit chain, the recruiting phase and its tick count, followers and their slots,
// the fill ring, the end of the level, the patrol route and the attack nobody in the level sends.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "game/crowd/OnFinishLevel.h"
#include "game/neutrals/CharacterLayers.h"
#include "game/neutrals/OnDestroyPoliceCarAndPoliceMan.h"

namespace {

using engine::Vec3;

// Each test builds a scene, loads it, and then alternates hand-made touches or fired events with a
// fixed number of ticks before reading tags, flags, slots, agents and signals. A tick is 0.2 s, so
// the tick counts are chosen to land just before and just on a deadline. The four people are
// shared members that Street fills in again on each call, so nothing held in them outlives the
// scene they came from.
class Neutrals : public game_tests::GameFixture {
protected:
    // Bundles the scene object with the two components the tests drive: the trigger receives
    // touches and the AI holds the resulting state. Empty until Place fills it.
    struct Person {
        engine::SceneObject* object = nullptr;
        engine::Ref<NeutralAIController> ai;
        engine::Ref<AITriggerController> trigger;
    };
    // Has to run inside a Build callback, because it needs the scene under construction. Changes a
    // test makes to the returned person there, such as its waypoints, are in place before Load.
    Person Place(engine::Scene& s, const std::string& name, Vec3 at) {
        auto& o = Bystander(s, name, at);
        return {&o, o.GetComponent<NeutralAIController>(), o.GetComponent<AITriggerController>()};
    }
    // The leader and bystanders a, b, c, d beside it, `slots` crowd slots.
    void Street(int slots) {
        // The tick after Load lets the first update pass before a test touches anybody, so
        // bystanders are already patrolling when the test starts.
        Build([&](engine::Scene& s) {
            Systems(s, slots);
            Leader(s, {0, 0, 0});
            a = Place(s, "A", {1, 0, 0});
            b = Place(s, "B", {0, 0, 1});
            c = Place(s, "C", {2, 0, 0});
            d = Place(s, "D", {1, 0, 1});
        });
        Load();
        Ticks(1);
    }
    // Calls the trigger handler directly instead of moving objects together. Distance and physics
    // layers therefore play no part in a touch, which is why the layer rules have a test of their
    // own.
    static void Touch(const Person& p, engine::SceneObject& by) { p.trigger->OnTriggerEntry(by); }
    engine::SceneObject& Lead() { return leader->Owner(); }
    Person a, b, c, d;
};

// Compares x and z and ignores height. The direction must have unit length, since it is compared
// component by component with a forward vector.
void ExpectFacing(const engine::SceneObject& o, Vec3 dir) {
    const Vec3 f = o.GetTransform().Forward();
    EXPECT_NEAR(f.x, dir.x, 1e-4f);
    EXPECT_NEAR(f.z, dir.z, 1e-4f);
}

TEST_F(Neutrals, TheLeaderRecruitsABystanderThatTakesTheFirstSlotAndFacesIt) {
    Street(4);
    EXPECT_EQ(a.object->Tag(), "StayingCharacter");
    Touch(a, Lead());
    EXPECT_EQ(a.object->Tag(), "SeekingCharacter");
    // Turns true with a successful recruitment. A bystander whose touch was refused still reads
    // false, as the test with no free slot shows.
    EXPECT_TRUE(a.ai->IsNotRecruited());
    EXPECT_TRUE(a.trigger->isRecruited());
    EXPECT_TRUE(a.ai->_isRecruiting);
    EXPECT_FALSE(a.ai->_isNeutral);
    EXPECT_EQ(a.ai->_targetPos->Name(), "slot0");
    EXPECT_EQ(crowd->CrowdNumber(), 1);
    // An assertion rather than an expectation, because the next line indexes the first signal and
    // would read past an empty list.
    ASSERT_EQ(Signals("OnIncreaseCameraFOV").size(), 1u);
    EXPECT_EQ(Signals("OnIncreaseCameraFOV")[0].fields["CrowdNumber"], 1);
    ExpectFacing(*a.object, {-1, 0, 0});  // toward the leader
    // The recruit is held in place while its phase lasts: speed zero and movement off. Both are
    // restored when the phase ends, which the RecruitingPhase test checks.
    EXPECT_EQ(NavAgent(*a.object).MaxSpeed, 0.0f);
    EXPECT_EQ(NavAgent(*a.object).CanMove, false);
}

TEST_F(Neutrals, DuringTheLeadersOneSecondPauseItRecruitsNobody) {
    Street(4);
    Touch(a, Lead());
    Ticks(4);  // 0.8 s
    Touch(b, Lead());
    EXPECT_EQ(b.object->Tag(), "StayingCharacter");
    EXPECT_TRUE(b.ai->_isNeutral);
    EXPECT_EQ(crowd->CrowdNumber(), 1);
    Ticks(1);  // 1.0 s: the pause is over
    Touch(b, Lead());
    EXPECT_EQ(b.object->Tag(), "SeekingCharacter");
    EXPECT_EQ(crowd->CrowdNumber(), 2);
    // The refused touch used up no slot, so B gets the one directly after A's.
    EXPECT_EQ(b.ai->_targetPos->Name(), "slot1");
}

TEST_F(Neutrals, ASecondTouchOfARecruitedBystanderDoesNothing) {
    Street(4);
    Touch(a, Lead());
    // Five ticks use up the 1 s pause that the first touch started. If the second touch had paused
    // the leader again, CanRecruit would be false below.
    Ticks(5);
    Touch(a, Lead());
    EXPECT_EQ(crowd->CrowdNumber(), 1);
    EXPECT_TRUE(leader->CanRecruit());  // the leader was not even paused
}

TEST_F(Neutrals, AFollowerRecruitsInTurnAndStandsThroughARecruitingPhaseOfItsOwnWithoutARing) {
    Street(4);
    Touch(a, Lead());
    Touch(c, *a.object);  // still recruiting: cannot recruit
    EXPECT_EQ(c.object->Tag(), "StayingCharacter");
    // Six ticks are 1.2 s, enough to end A's recruiting phase, after which it may recruit as the
    // leader does.
    Ticks(6);
    ASSERT_TRUE(a.ai->_isRecruited);
    ASSERT_TRUE(a.ai->canRecruitAnother());

    Touch(c, *a.object);
    EXPECT_EQ(c.object->Tag(), "SeekingCharacter");
    EXPECT_EQ(c.ai->_targetPos->Name(), "slot1");
    EXPECT_EQ(crowd->CrowdNumber(), 2);
    EXPECT_TRUE(a.ai->_isRecruiting);
    // The follower is blocked by its own phase, not by the leader's pause, so the touch of D below
    // is refused although a slot is still free.
    EXPECT_FALSE(a.ai->canRecruitAnother());
    EXPECT_EQ(a.ai->_targetPos->Name(), "slot0");  // keeps its slot
    ExpectFacing(*a.object, {1, 0, 0});            // toward its recruit
    ExpectFacing(*c.object, {-1, 0, 0});           // toward its recruiter

    Touch(d, *a.object);  // in its recruiting phase again
    EXPECT_EQ(d.object->Tag(), "StayingCharacter");
    Ticks(6);
    EXPECT_TRUE(a.ai->_isRecruited);
    EXPECT_TRUE(a.ai->canRecruitAnother());
    Ticks(30);  // every ring has run (27 frames of 0.2 s each): one +1 for each recruit, none for the follower's second phase
    // A stood through two phases and C through one, yet the counter rose twice: it follows the
    // number of recruits, not the number of phases.
    EXPECT_EQ(Signals("OnSliderRefresh").size(), 2u);
}

// Two bystanders, or two followers, are never paired by the physics: neither side would act on the
// touch. A bystander and a follower are.
TEST_F(Neutrals, BystandersAndFollowersStandOnLayersThatMeetEachOtherButNotThemselves) {
    Street(4);
    const engine::PhysicsWorld& world = engine::PhysicsWorld::Of(Scene());
    // These pairs decide which contacts the physics reports at all. The layer has to change
    // together with the tag, or a new follower would go on missing the bystanders it should meet.
    EXPECT_FALSE(world.LayersMeet(CharacterLayers::kBystander, CharacterLayers::kBystander));
    EXPECT_FALSE(world.LayersMeet(CharacterLayers::kFollower, CharacterLayers::kFollower));
    EXPECT_TRUE(world.LayersMeet(CharacterLayers::kBystander, CharacterLayers::kFollower));
    EXPECT_TRUE(world.LayersMeet(CharacterLayers::kBystander, Lead().Layer()));
    EXPECT_EQ(a.object->Layer(), CharacterLayers::kBystander);
    Touch(a, Lead());
    EXPECT_EQ(a.object->Layer(), CharacterLayers::kFollower);
    EXPECT_EQ(b.object->Layer(), CharacterLayers::kBystander);
    // Lets the phase finish first, so that A is a full follower when the level ends.
    Ticks(6);
    Fire(OnFinishLevel{true});
    Ticks(13);  // stopped at the level's end: a bystander again
    EXPECT_EQ(a.object->Tag(), "StayingCharacter");
    EXPECT_EQ(a.object->Layer(), CharacterLayers::kBystander);
}

TEST_F(Neutrals, WithNoFreeSlotTheTouchLogsTheErrorAndTheBystanderKeepsPatrolling) {
    Street(1);
    Touch(a, Lead());
    // Waits out the leader's pause, so the refusal below can come from nothing but the missing
    // slot.
    Ticks(5);
    // Opened after A's recruitment, so the log holds what B's touches cause and nothing earlier.
    engine::LogCapture log;
    Touch(b, Lead());
    EXPECT_EQ(log.Texts(engine::LogLevel::Error), std::vector<std::string>{"IS DOESNT HAVE ANY TARGET POINT!!"});
    EXPECT_EQ(b.object->Tag(), "StayingCharacter");
    EXPECT_TRUE(b.ai->_isNeutral);
    EXPECT_FALSE(b.ai->IsNotRecruited());
    EXPECT_FALSE(b.trigger->isRecruited());
    EXPECT_EQ(crowd->CrowdNumber(), 1);
    EXPECT_FALSE(leader->CanRecruit());  // the leader's pause stands
    // The failed attempt paused the leader all the same, so another full second must pass before a
    // touch gets as far as the slot search again.
    Ticks(5);
    Touch(b, Lead());  // a later touch tries again, and logs again
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
}

// A value for CatchingTime and the number of the tick on which the phase must end.
struct PhaseLength {
    float catchingTime;
    int ticks;
};

class RecruitingPhase : public Neutrals, public ::testing::WithParamInterface<PhaseLength> {};

// The phase ends once CatchingTime + 0.2 (a double sum) has accumulated in 0.2 steps of a float.
TEST_P(RecruitingPhase, EndsOnTheTickItsAccumulatedTimeReachesCatchingTimePlusOneTick) {
    // Set before the street is built, so the value is in force before the first touch starts a
    // phase.
    neutrals->CatchingTime = GetParam().catchingTime;
    Street(4);
    Touch(a, Lead());
    // Stops one tick short of the end to show the phase still running; the single tick below must
    // then finish it. With a count of 1 this advances no time, and the checks read the state
    // straight after the touch.
    Ticks(GetParam().ticks - 1);
    EXPECT_TRUE(a.ai->_isRecruiting);
    EXPECT_FALSE(a.ai->canRecruitAnother());
    EXPECT_EQ(EffectCount("recruited"), 0);
    Ticks(1);
    EXPECT_FALSE(a.ai->_isRecruiting);
    EXPECT_TRUE(a.ai->_isRecruited);
    EXPECT_TRUE(a.ai->canRecruitAnother());
    EXPECT_EQ(NavAgent(*a.object).MaxSpeed, neutrals->CharacterIsRecruitedSpeed);
    EXPECT_EQ(NavAgent(*a.object).CanMove, true);
    ASSERT_EQ(EffectCount("recruited"), 1);
    EXPECT_EQ(LastPlayedAt("recruited"), a.object->GetTransform().Position());
}

// With 0.4 the limit is 0.6 and three steps reach it. With 0.6 the limit looks like 0.8, or four
// steps, but the float sum is then about 0.80000001 while the limit is about 0.80000002, so a
// fifth tick is needed. Changing either side's type or the order of the additions can shift these
// counts.
INSTANTIATE_TEST_SUITE_P(Neutrals, RecruitingPhase,
                         ::testing::Values(PhaseLength{1, 6}, PhaseLength{0, 1}, PhaseLength{0.4f, 3},
                                           PhaseLength{0.6f, 5}));

TEST_F(Neutrals, AFollowerRunsToItsSlotAndStandsWithinHalfAUnitOfIt) {
    Street(4);
    Touch(a, Lead());
    Ticks(6);
    const auto& slot = *a.ai->_targetPos;
    Ticks(1);
    EXPECT_TRUE(Bool(*a.object, "Run"));
    EXPECT_EQ(Planner(*a.object).LastGoal(), slot.GetTransform().Position());
    ASSERT_TRUE(NavAgent(*a.object).HasPath());
    EXPECT_EQ(NavAgent(*a.object).Corners().back(), slot.GetTransform().Position());
    // Either answer is accepted: true means holding with the billboard shown, false means walking
    // with the hand. The test relies on the call giving the same answer the animation was set
    // from.
    const bool look = a.ai->HowToAnimate();
    EXPECT_EQ(Bool(*a.object, "Hold"), look);
    EXPECT_EQ(Bool(*a.object, "WalkWithHand"), !look);
    EXPECT_EQ(a.ai->_billboard->ActiveSelf(), look);

    // Exactly half a unit away, so this pins the boundary itself as close enough to stand.
    a.object->GetTransform().SetPosition(slot.GetTransform().Position() + Vec3{0.5f, 0, 0});
    const auto requests = Planner(*a.object).RequestCount();
    Ticks(1);
    EXPECT_FALSE(Bool(*a.object, "Run"));
    EXPECT_EQ(Planner(*a.object).RequestCount(), requests);  // no request while standing

    // The slot is a child and moves with its parent, so the follower is suddenly far from it and
    // must start running again without a new touch.
    slot.Parent()->GetTransform().SetPosition({0, 0, -40});  // the leader moves on
    Ticks(1);
    EXPECT_TRUE(Bool(*a.object, "Run"));
}

TEST_F(Neutrals, TheFillRingFillsIn25StepsAndTheCounterRisesAbout2Point8SecondsAfterTheRecruitment) {
    Street(4);  // RecruitTime 2.5: the fill steps are 0.1 s apart
    Touch(a, Lead());
    const double start = engine::Time::Now();
    // A shared pointer keeps the renderer readable after its object is gone, while the Ref below
    // turns false at that moment. The test needs both: one for the final angle, the other to prove
    // the destruction.
    std::shared_ptr<engine::Renderer> ring;  // kept to read it after the routine destroys its object
    engine::Ref<engine::SceneObject> ringObject;
    double madeAt = -1, risen = -1;
    constexpr float dt = 0.01f;
    // 400 frames of 0.01 s make 4 s, well past the latest allowed rise at about 3.07 s. If the
    // counter does not rise, the loop still ends and risen stays -1, which fails the lower bound.
    for (int i = 0; i < 400 && risen < 0; ++i) {
        Frames(1, dt);
        // Looks for the ring until it is found once. The height condition passes over an object of
        // the same name at or below y 1.
        if (!ring)
            for (auto* o : Scene().AllObjects())
                if (o->Name() == "FillRing" && o->GetTransform().Position().y > 1) {
                    ring = o->GetComponent<engine::Renderer>().Lock();
                    ringObject = o->Self();
                    madeAt = engine::Time::Now() - start;
                    EXPECT_EQ(OverrideFloatOf(*ring, "_Angle"), 0.11f);  // written 0, then the first step at once
                }
        if (!Signals("OnSliderRefresh").empty()) risen = engine::Time::Now() - start;
    }
    ASSERT_TRUE(ring) << "no ring was made";
    // Every wait ends on the first frame at or after its time: up to one frame late each.
    EXPECT_GE(madeAt, 0.3);
    EXPECT_LE(madeAt, 0.3 + 2 * dt + 1e-6);
    // 0.3 s until the ring appears plus 25 steps of 0.1 s gives 2.8 s. The upper bound adds one
    // frame of lateness for each of 27 waits, 0.27 s here.
    EXPECT_GE(risen, 2.8);
    EXPECT_LE(risen, 2.8 + 27 * dt + 1e-6);
    EXPECT_EQ(Signals("OnSliderRefresh")[0].fields["Multiplier"], 1);
    float expected = 0;
    // Adds in float, step by step, as the ring does. Multiplying 0.11 by 25 could round
    // differently and break the exact comparison.
    for (int i = 0; i < 25; ++i) expected += 0.11f;
    EXPECT_EQ(OverrideFloatOf(*ring, "_Angle"), expected);  // about 2.75
    EXPECT_FALSE(ringObject) << "the ring outlived its routine";
}

TEST_F(Neutrals, AtTheLevelsEndEveryFollowerStops2Point5SecondsLaterWhateverDoneSays) {
    // Each pass builds a new street, so the second starts with A unrecruited again.
    for (bool done : {false, true}) {
        SCOPED_TRACE(done);
        Street(4);
        Touch(a, Lead());
        Ticks(6);
        ASSERT_TRUE(a.ai->_isRecruited);
        Fire(OnFinishLevel{done});
        // The stop is due at 2.5 s: twelve ticks reach 2.4 s and the thirteenth 2.6 s, so the
        // change must show on that one.
        Ticks(12);  // 2.4 s
        EXPECT_EQ(a.object->Tag(), "SeekingCharacter");
        Ticks(1);
        EXPECT_EQ(a.object->Tag(), "StayingCharacter");
        EXPECT_FALSE(a.ai->_isRecruited);
        EXPECT_EQ(NavAgent(*a.object).CanMove, false);
        EXPECT_EQ(NavAgent(*a.object).MaxSpeed, 0.0f);
        EXPECT_FALSE(Bool(*a.object, "Run"));
        EXPECT_TRUE(b.ai->_isNeutral);  // a patrolling bystander carries on
        // Stopped, it recruits nobody: its tag is no longer the follower's.
        Touch(c, *a.object);
        EXPECT_EQ(c.object->Tag(), "StayingCharacter");
    }
}

TEST_F(Neutrals, ThePatrolGoesHomeThenThroughEveryWaypointAndHomeAgain) {
    Person p;
    engine::SceneObject *w0 = nullptr, *w1 = nullptr;
    Build([&](engine::Scene& s) {
        // No crowd slots and no leader are needed, since nobody is recruited here.
        Systems(s, 0);
        p = Place(s, "P", {0, 0, 0});
        w0 = &s.CreateObject("w0");
        w0->GetTransform().SetPosition({10, 0, 0});
        w1 = &s.CreateObject("w1");
        w1->GetTransform().SetPosition({20, 0, 0});
        // Replaces the waypoints before Load, so the route is known by the first update.
        p.ai->_waypointToMove = {w0->Self(), w1->Self()};
    });
    Load();
    Ticks(1);  // at home: toward waypoint 0
    const auto& planner = Planner(*p.object);
    ASSERT_EQ(planner.RequestCount(), 1u);
    EXPECT_EQ(planner.LastGoal(), w0->GetTransform().Position());
    // One unit short of waypoint 0 already counts as arrived, so the next goal is waypoint 1 and
    // the counter moves from 0 to 1.
    p.object->GetTransform().SetPosition({9, 0, 0});
    Ticks(1);
    EXPECT_EQ(planner.LastGoal(), w1->GetTransform().Position());
    EXPECT_EQ(p.ai->Counter(), 1);
    p.object->GetTransform().SetPosition({21, 0, 0});
    const auto before = planner.RequestCount();
    Ticks(1);  // the last waypoint: home, by two of the tests
    // Two requests fall in the same tick and the later one leaves home as the goal. The counter
    // restarts at 0, so the route begins again.
    EXPECT_EQ(planner.RequestCount(), before + 2);
    EXPECT_EQ(planner.LastGoal(), Vec3{});
    EXPECT_EQ(p.ai->Counter(), 0);
}

TEST_F(Neutrals, AFiredAttackSendsAFollowerAtTheCarWhichFallsWithItsOfficer) {
    engine::SceneObject* officer = nullptr;
    Build([&](engine::Scene& s) {
        Systems(s, 4);
        Leader(s, {0, 0, 0});
        a = Place(s, "A", {1, 0, 0});
        officer = &Officer(s, "Cop", {40, 0, 0});
    });
    Load();
    Ticks(1);
    Touch(a, Lead());
    Ticks(6);
    ASSERT_TRUE(a.ai->_isRecruited);
    // The officer holds the reference to its car, so the test takes it from there for the event.
    auto car = officer->GetComponent<PoliceManController>()->_carPos;
    // Both targets within reach of the follower, whichever the draw picks.
    a.object->GetTransform().SetPosition(car->GetTransform().Position() + Vec3{0, 0, 1});
    // Puts the follower one unit from the car and one unit from the officer.
    officer->GetTransform().SetPosition(car->GetTransform().Position() + Vec3{0, 0, 2});
    Fire(OnDestroyPoliceCarAndPoliceMan{car, officer->Self()});
    EXPECT_TRUE(a.ai->_isDestroyingPoliceman);
    // The attack takes the place of the following state, so the two flags are not set together;
    // ending the attack swaps them back.
    EXPECT_FALSE(a.ai->_isRecruited);
    EXPECT_TRUE(Bool(*a.object, "Run"));
    Ticks(1);  // 0.2 of DestroyingTime 0.4
    EXPECT_TRUE(a.ai->_isDestroyingPoliceman);
    Ticks(1);
    EXPECT_FALSE(a.ai->_isDestroyingPoliceman);
    EXPECT_TRUE(a.ai->_isRecruited);
    // Once the attack is over, the follower heads for the slot it held before.
    EXPECT_EQ(Planner(*a.object).LastGoal(), a.ai->_targetPos->GetTransform().Position());
    // The attack ended after two ticks, at 0.4 s. Nine more ticks are 1.8 s, still short of the 2
    // s delay; the tenth completes it.
    Ticks(9);
    EXPECT_TRUE(car->ActiveSelf());
    Ticks(1);  // 2 s after the officer was told
    EXPECT_FALSE(car->ActiveSelf());
    EXPECT_FALSE(officer->ActiveSelf());
    EXPECT_EQ(EffectCount("catched"), 2);
}

TEST_F(Neutrals, AnAttackOutOfReachGivesUpAfterTwoSeconds) {
    engine::SceneObject* officer = nullptr;
    Build([&](engine::Scene& s) {
        Systems(s, 4);
        Leader(s, {0, 0, 0});
        a = Place(s, "A", {1, 0, 0});
        officer = &Officer(s, "Cop", {40, 0, 0});
    });
    Load();
    Ticks(1);
    Touch(a, Lead());
    Ticks(6);
    auto car = officer->GetComponent<PoliceManController>()->_carPos;
    // The follower is left near the start with the targets far off, so the attack has to end by
    // its time limit: nine ticks are 1.8 s, the tenth makes 2 s.
    Fire(OnDestroyPoliceCarAndPoliceMan{car, officer->Self()});
    Ticks(9);
    EXPECT_TRUE(a.ai->_isDestroyingPoliceman);
    Ticks(1);
    EXPECT_FALSE(a.ai->_isDestroyingPoliceman);
    EXPECT_TRUE(a.ai->_isRecruited);
    // Three seconds are longer than the 2 s after which a struck car and officer vanish, so their
    // still being active shows that giving up does not bring them down.
    Ticks(15);
    EXPECT_TRUE(car->ActiveSelf());
    EXPECT_TRUE(officer->ActiveSelf());
}

// What a scene authored short of its parts still does.
TEST_F(Neutrals, WithoutARingTemplateTheRecruitStillCountsWhenItsTimeIsUp) {
    // Must be set before Street, which builds the scene the flag applies to.
    withRingTemplate = false;
    Street(4);
    engine::LogCapture log;
    Touch(a, Lead());
    // Six seconds leave room for all the waits of a normal ring at one frame each, so the count is
    // due by now even without one.
    Ticks(30);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no FillSpriteTag template"));
    ASSERT_EQ(Signals("OnSliderRefresh").size(), 1u);
    EXPECT_TRUE(a.ai->_isRecruited);
}

TEST_F(Neutrals, ABystanderWithoutWaypointsIsReportedStandsAndCanStillBeRecruited) {
    // Opened before the scene is built, so a report made during loading would be caught too.
    engine::LogCapture log;
    Build([&](engine::Scene& s) {
        Systems(s, 4);
        Leader(s, {0, 0, 0});
        a = Place(s, "A", {1, 0, 0});
        // Removes the waypoints the person came with, before Load can start a patrol.
        a.ai->_waypointToMove.clear();
    });
    Load();
    Ticks(3);
    // Comparing the whole list also proves that the message comes once and not again on each of
    // the three ticks.
    EXPECT_EQ(log.Texts(engine::LogLevel::Error),
              std::vector<std::string>{"NeutralAIController on \"A\" has no waypoints: it will not patrol"});
    EXPECT_EQ(Planner(*a.object).RequestCount(), 0u);
    EXPECT_FALSE(NavAgent(*a.object).HasPath());
    Touch(a, Lead());
    EXPECT_EQ(a.object->Tag(), "SeekingCharacter");
}

// The tag alone must not be enough: the toucher also needs the component that does the recruiting.
// B stays untouched by the first attempt, so it serves for both tags.
TEST_F(Neutrals, AnObjectWithARecruitersTagButNoRecruiterRecruitsNobody) {
    Street(4);
    for (const char* tag : {"MainCharacter", "SeekingCharacter"}) {
        auto& impostor = Scene().CreateObject(std::string("Impostor") + tag);
        impostor.SetTag(tag);
        Touch(b, impostor);
        EXPECT_EQ(b.object->Tag(), "StayingCharacter") << tag;
    }
    // Neither attempt may leave a slot taken behind an unchanged tag.
    EXPECT_EQ(crowd->CrowdNumber(), 0);
}

}  // namespace
