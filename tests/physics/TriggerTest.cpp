// Trigger entry and exit: when they are reported, to whom, in which order, and what follows enabling,
// disabling, deactivating and destroying a volume or an object inside one.

#include "engine/scene_io/Instantiate.h"
#include "tests/physics/PhysicsTest.h"

namespace physics_test {

// Tests of trigger reports, all checked as lines of text in one shared list. Listeners on the
// objects add a line such as "zone.Entry(guest)" for each call they get, with their own label
// first and the other object's name in brackets. A test builds its objects, runs frames, then
// takes the list and compares it in exact order. The list is static and outlives a scene, so a
// test has to take or clear the lines of its setup before the step it wants to check. These first
// definitions sit outside the unnamed namespace because other test files link to them.
std::vector<std::string>& Record() {
    static std::vector<std::string> record;
    return record;
}

// Swapping with an empty vector hands over the lines and clears the record in one go, so two
// checks in a row never see the same line twice.
std::vector<std::string> TakeRecord() {
    std::vector<std::string> out;
    out.swap(Record());
    return out;
}

// Built on the first call and shared afterwards, so the returned reference stays valid. Label is
// the one field described here, and a copied listener keeps it; the hook and noteFrames are not
// part of the description.
const engine::ClassDesc& TriggerListener::Desc() {
    static const engine::ClassDesc desc =
        engine::ClassDesc::Of<TriggerListener, engine::Component>("TriggerListener").Field("Label", &TriggerListener::Label);
    return desc;
}

namespace {

using engine::SceneObject;
using engine::Vec3;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Moves its object to a point in its per-frame step of a given frame.
class Mover : public engine::Component {
public:
    // Counted from 1. The default 0 means no move, as the counter is raised before it is compared.
    int frame = 0;
    Vec3 to;
    void OnFrame() override {
        // Equality makes this a single move: later frames count past the target and leave the
        // object where others put it.
        if (++_frames == frame) GetTransform().SetPosition(to);
    }

private:
    int _frames = 0;
};

class TriggerTest : public PhysicsTest {};

TEST_F(TriggerTest, EntryAndExitReachBothObjectsInThePhysicsPhaseOfTheNextFrame) {
    Load();
    SceneObject& zone = Object("zone");
    Sphere(zone, 1, true);
    SceneObject& walker = Object("walker", {5, 0, 0});
    Box(walker, {1, 1, 1}, false);
    // Adds a "walker.Frame" line per frame, which shows on which side of the per-frame step the
    // entries fall.
    walker.GetComponent<TriggerListener>()->noteFrames = true;
    auto mover = walker.AddComponent<Mover>();
    mover->frame = 2;
    mover->to = {0.5f, 0, 0};
    Frames(3);
    // Moved in the second frame's per-frame step; the third frame's physics phase reports it, before
    // that frame's per-frame steps.
    EXPECT_THAT(TakeRecord(), ElementsAre("walker.Frame", "walker.Frame", "zone.Entry(walker)", "walker.Entry(zone)",
                                          "walker.Frame"));
    // Without this the next two frames would add their own lines and the record could not be
    // empty.
    walker.GetComponent<TriggerListener>()->noteFrames = false;
    Frames(2);
    EXPECT_THAT(TakeRecord(), IsEmpty()) << "staying inside reports nothing";
    // The box reaches back to x = 2.5, well outside the radius of 1. The mover has already passed
    // its frame and won't pull the walker back.
    MoveTo(walker, {3, 0, 0});
    Frames(1);
    EXPECT_THAT(TakeRecord(), ElementsAre("zone.Exit(walker)", "walker.Exit(zone)"));
}

TEST_F(TriggerTest, PairsReportOnlyWhenATriggerIsInvolved) {
    Load();
    SceneObject& solidA = Object("solidA");
    Box(solidA, {2, 2, 2}, false);
    SceneObject& solidB = Object("solidB", {0.5f, 0, 0});
    Sphere(solidB, 1, false);
    Frames(2);
    EXPECT_THAT(TakeRecord(), IsEmpty()) << "two solid colliders never report";

    // Placed ten units away so that neither trigger reaches the two solids, which would add
    // entries of their own.
    SceneObject& triggerA = Object("triggerA", {10, 0, 0});
    Sphere(triggerA, 1, true);
    SceneObject& triggerB = Object("triggerB", {10.5f, 0, 0});
    Sphere(triggerB, 1, true);
    Frames(1);
    EXPECT_THAT(TakeRecord(), ElementsAre("triggerA.Entry(triggerB)", "triggerB.Entry(triggerA)"))
        << "two triggers meet once, each side told once";
}

TEST_F(TriggerTest, TheOtherObjectIsReadable) {
    Load();
    SceneObject& zone = Object("zone");
    Sphere(zone, 1, true);
    SceneObject& leader = Object("leader", {0.2f, 0, 0});
    leader.SetTag("MainCharacter");
    Sphere(leader, 0.5f, false);
    std::string seen;
    // The hook runs inside the delivery, which is the moment when the other object's tag and
    // components must be readable. It holds a reference to a local, so frames may run only while
    // this test body is alive.
    zone.GetComponent<TriggerListener>()->hook = [&](TriggerListener&, SceneObject& other, bool) {
        seen = other.Tag() + " with " + std::to_string(other.GetComponents<engine::Collider>().size()) + " collider";
    };
    Frames(1);
    EXPECT_EQ(seen, "MainCharacter with 1 collider");
}

TEST_F(TriggerTest, ExitsComeBeforeEntriesAndEachInRegistrationOrder) {
    Load();
    SceneObject& zone = Object("zone");
    Sphere(zone, 1, true);
    SceneObject& leaving = Object("leaving", {0.5f, 0, 0});
    Sphere(leaving, 0.2f, false);
    // Registered before "early", in spite of the names and although it stands further along x. The
    // expected order below can therefore come only from registration.
    SceneObject& late = Object("late", {5, 0, 0});
    Sphere(late, 0.2f, false);
    SceneObject& early = Object("early", {-5, 0, 0});
    Sphere(early, 0.2f, false);
    Frames(1);
    EXPECT_THAT(TakeRecord(), ElementsAre("zone.Entry(leaving)", "leaving.Entry(zone)"));
    // In one step: "leaving" leaves, and "early" and "late" enter; entries follow the order in which
    // the colliders registered, whatever order the moves happened in.
    MoveTo(late, {0, 0.5f, 0});
    MoveTo(early, {0, -0.5f, 0});
    MoveTo(leaving, {9, 0, 0});
    Frames(1);
    EXPECT_THAT(TakeRecord(), ElementsAre("zone.Exit(leaving)", "leaving.Exit(zone)", "zone.Entry(late)",
                                          "late.Entry(zone)", "zone.Entry(early)", "early.Entry(zone)"));
}

TEST_F(TriggerTest, ReusedSlotsStillReportInRegistrationOrder) {
    Load();
    SceneObject& zone = Object("zone");
    Sphere(zone, 1, true);
    std::vector<SceneObject*> first;
    for (int i = 0; i < 3; ++i) {
        // The pointers to the first two objects must not be used once they are destroyed; only
        // first[2] is touched later. The colliders share one spot, which reports nothing because
        // all of them are solid.
        first.push_back(&Object("first" + std::to_string(i), {10, 0, 0}));
        Sphere(*first.back(), 0.2f, false);
    }
    Frames(1);
    Scene().Destroy(*first[0]);
    Scene().Destroy(*first[1]);
    Frames(2);  // the destruction at the end of a frame, the freed slots at the next step
    // Registered after "first2", though they may take the freed slots of the first two.
    SceneObject& a = Object("newA", {10, 0, 0});
    Sphere(a, 0.2f, false);
    SceneObject& b = Object("newB", {10, 0, 0});
    Sphere(b, 0.2f, false);
    Frames(1);
    // The moves run in the reverse of registration order, so a world that reported by move order
    // would give newB first. One that sorted by slot could put the new objects ahead of "first2".
    MoveTo(b, {0, 0, 0.1f});
    MoveTo(a, {0, 0, 0.2f});
    MoveTo(*first[2], {0, 0, 0.3f});
    Frames(1);
    EXPECT_THAT(TakeRecord(), ElementsAre("zone.Entry(first2)", "first2.Entry(zone)", "zone.Entry(newA)",
                                          "newA.Entry(zone)", "zone.Entry(newB)", "newB.Entry(zone)"));
}

TEST_F(TriggerTest, DisablingAndEnablingTheVolume) {
    Load();
    SceneObject& zone = Object("zone");
    // The handle is kept so that the collider alone can be switched, leaving the zone's object and
    // listener active.
    auto volume = Sphere(zone, 1, true);
    SceneObject& guest = Object("guest", {0.5f, 0, 0});
    Sphere(guest, 0.2f, false);
    Frames(1);
    Record().clear();

    volume->SetEnabled(false);
    EXPECT_THAT(TakeRecord(), IsEmpty()) << "nothing is reported outside the physics phase";
    Frames(1);
    EXPECT_THAT(TakeRecord(), ElementsAre("zone.Exit(guest)", "guest.Exit(zone)"))
        << "the zone's other components are still active: they hear the exit too";
    // The exit is owed once; a volume that stays disabled adds nothing in later steps.
    Frames(1);
    EXPECT_THAT(TakeRecord(), IsEmpty());

    // Nobody has moved, yet this is a new entry, because the pair was ended by the exit above.
    volume->SetEnabled(true);
    Frames(1);
    EXPECT_THAT(TakeRecord(), ElementsAre("zone.Entry(guest)", "guest.Entry(zone)"));

    volume->SetEnabled(false);
    volume->SetEnabled(true);
    Frames(1);
    EXPECT_THAT(TakeRecord(), IsEmpty()) << "switched off and on between two steps: nothing changed";
}

TEST_F(TriggerTest, ADisabledListenerHearsNothing) {
    Load();
    SceneObject& zone = Object("zone");
    Sphere(zone, 1, true);
    SceneObject& guest = Object("guest", {0.5f, 0, 0});
    Sphere(guest, 0.2f, false);
    // Only the listener is disabled. The guest's collider still forms the pair, so the zone hears
    // of it as usual.
    guest.GetComponent<TriggerListener>()->SetEnabled(false);
    Frames(1);
    EXPECT_THAT(TakeRecord(), ElementsAre("zone.Entry(guest)"));
}

TEST_F(TriggerTest, DeactivatingAnObjectInsideAVolume) {
    Load();
    SceneObject& zone = Object("zone");
    Sphere(zone, 1, true);
    SceneObject& guest = Object("guest", {0.5f, 0, 0});
    guest.SetTag("SeekingCharacter");
    Sphere(guest, 0.2f, false);
    Frames(1);
    Record().clear();

    std::string tagSeen;
    // Set after the entry has been delivered, so the tag it stores can come only from the exit.
    zone.GetComponent<TriggerListener>()->hook = [&](TriggerListener&, SceneObject& other, bool) { tagSeen = other.Tag(); };
    // Both colliders stay where they are. The pair ends because the guest's collider drops out
    // with its object, and the exit waits for the next physics phase.
    guest.SetActive(false);
    Frames(1);
    EXPECT_THAT(TakeRecord(), ElementsAre("zone.Exit(guest)")) << "the inactive object's components are not called";
    EXPECT_EQ(tagSeen, "SeekingCharacter");

    guest.SetActive(true);
    Frames(1);
    EXPECT_THAT(TakeRecord(), ElementsAre("zone.Entry(guest)", "guest.Entry(zone)"));

    // The mirror case: now the zone's listener is silent and the guest, still active, is the one
    // told.
    zone.SetActive(false);
    Frames(1);
    EXPECT_THAT(TakeRecord(), ElementsAre("guest.Exit(zone)")) << "the volume's own object deactivated";
}

TEST_F(TriggerTest, AnObjectActivatedInsideAVolumeEnters) {
    Load([](engine::Scene&) {});
    SceneObject& zone = Object("zone");
    Sphere(zone, 1, true);
    SceneObject& sleeper = Scene().CreateObject("sleeper");
    // Must come before the components are added, as the test is about a collider that joins an
    // object already inactive. That is also why the listener is attached by hand here.
    sleeper.SetActive(false);
    auto listener = std::make_shared<TriggerListener>();
    listener->Label = "sleeper";
    sleeper.Attach(listener);
    Sphere(sleeper, 0.2f, false);  // created, and registered, only at its first activation
    Frames(2);
    EXPECT_THAT(TakeRecord(), IsEmpty());
    sleeper.SetActive(true);
    Frames(1);
    EXPECT_THAT(TakeRecord(), ElementsAre("zone.Entry(sleeper)", "sleeper.Entry(zone)"));
}

TEST_F(TriggerTest, DestroyingAnObjectInsideAVolume) {
    Load();
    SceneObject& zone = Object("zone");
    Sphere(zone, 1, true);
    SceneObject& guest = Object("guest", {0.5f, 0, 0});
    guest.SetTag("SeekingCharacter");
    Sphere(guest, 0.2f, false);
    Frames(1);
    Record().clear();

    std::string seen;
    // Reads the other object during the exit, when it has already been destroyed. Name, tag and
    // last position must still be there, while the component count is 0 and the object counts as
    // inactive. std::to_string prints six decimals, hence 0.500000.
    zone.GetComponent<TriggerListener>()->hook = [&](TriggerListener&, SceneObject& other, bool) {
        const engine::Vec3 p = other.GetTransform().Position();
        seen = other.Name() + " " + other.Tag() + " " + std::to_string(other.Components().size()) + " at " +
               std::to_string(p.x) + (other.ActiveSelf() ? " active" : " inactive");
    };
    // A reference that can be tested after the destruction. The plain guest reference must not be
    // used past the next frame.
    const engine::Ref<SceneObject> guestRef = guest.Self();
    Scene().Destroy(guest);
    Frames(1);  // destroyed at the end of this frame
    EXPECT_THAT(TakeRecord(), IsEmpty());
    EXPECT_FALSE(guestRef);
    // The physics phase runs before the end of a frame, where objects are destroyed, so the exit
    // can appear no sooner than in this second frame.
    Frames(1);
    EXPECT_THAT(TakeRecord(), ElementsAre("zone.Exit(guest)")) << "no call into the destroyed object's components";
    EXPECT_EQ(seen, "guest SeekingCharacter 0 at 0.500000 inactive") << "a record of the destroyed object";
    Frames(1);
    EXPECT_THAT(TakeRecord(), IsEmpty());
}

TEST_F(TriggerTest, DestroyingTheVolumeOrJustItsComponent) {
    Load();
    SceneObject& zone = Object("zone");
    auto volume = Sphere(zone, 1, true);
    SceneObject& guest = Object("guest", {0.5f, 0, 0});
    Sphere(guest, 0.2f, false);
    SceneObject& other = Object("other", {-0.5f, 0, 0});
    Sphere(other, 0.2f, false);
    Frames(1);
    Record().clear();

    Scene().Destroy(*volume);  // the collider only: the zone's object and its listener stay
    // One frame to carry out the destruction, one more for the physics phase that notices it.
    Frames(2);
    EXPECT_THAT(TakeRecord(),
                ElementsAre("zone.Exit(guest)", "guest.Exit(zone)", "zone.Exit(other)", "other.Exit(zone)"));

    // The same object gets a new collider, so both guests enter again. Those lines are cleared
    // before the object itself goes.
    Sphere(zone, 1, true);
    Frames(1);
    Record().clear();
    // This time the listener is destroyed along with the collider, so only the two guests are left
    // to hear the exits.
    Scene().Destroy(zone);
    Frames(2);
    EXPECT_THAT(TakeRecord(), ElementsAre("guest.Exit(zone)", "other.Exit(zone)"));
}

TEST_F(TriggerTest, AHandlerThatSwitchesOffTheOtherSide) {
    Load();
    SceneObject& officer = Object("officer");
    Sphere(officer, 1, true);
    SceneObject& follower = Object("follower", {0.5f, 0, 0});
    Sphere(follower, 0.2f, false);
    SceneObject& second = Object("second", {-0.5f, 0, 0});
    Sphere(second, 0.2f, false);
    // The officer hears of the follower first and deactivates it on the spot: the follower's own
    // components are never called for that entry; the officer's entry with "second" still comes.
    officer.GetComponent<TriggerListener>()->hook = [](TriggerListener&, SceneObject& other, bool entry) {
        if (entry && other.Name() == "follower") other.SetActive(false);
    };
    Frames(1);
    EXPECT_THAT(TakeRecord(), ElementsAre("officer.Entry(follower)", "officer.Entry(second)", "second.Entry(officer)"));
    // The officer was told of the entry, so it is owed the exit, even though the follower never
    // heard of either.
    Frames(1);
    EXPECT_THAT(TakeRecord(), ElementsAre("officer.Exit(follower)"));
}

TEST_F(TriggerTest, AnEntryOwedToASideSwitchedOffEarlierInTheStepIsDropped) {
    Load();
    SceneObject& first = Object("first");
    Sphere(first, 1, true);
    SceneObject& target = Object("target", {0.5f, 0, 0});
    Sphere(target, 0.2f, false);
    // Spans x from 0.6 to 1.4, so it overlaps both "first", which ends at 1, and the target, which
    // ends at 0.7. That makes three pairs due in one step, with first and target delivered ahead
    // of the others.
    SceneObject& zone = Object("zone", {1, 0, 0});
    Sphere(zone, 0.4f, true);
    // "first" switches the zone off while the step delivers its entries: the zone's pairs with "first"
    // and with the target, due later in the same step, are not delivered, and no exit follows them.
    first.GetComponent<TriggerListener>()->hook = [&](TriggerListener&, SceneObject& other, bool entry) {
        if (entry && other.Name() == "target") zone.SetActive(false);
    };
    Frames(1);
    EXPECT_THAT(TakeRecord(), ElementsAre("first.Entry(target)", "target.Entry(first)"));
    // An exit is owed only for an entry that was delivered. The zone's pairs were dropped before
    // either side heard of them, so they end in silence.
    Frames(1);
    EXPECT_THAT(TakeRecord(), IsEmpty());
}

TEST_F(TriggerTest, AFailingHandlerIsLoggedAndTheOthersStillHear) {
    Load();
    SceneObject& zone = Object("zone");
    Sphere(zone, 1, true);
    // A second listener on the same object, to show that a failure in one doesn't keep its
    // neighbour from being called.
    auto second = std::make_shared<TriggerListener>();
    second->Label = "zone2";
    zone.Attach(second);
    SceneObject& guest = Object("guest", {0.5f, 0, 0});
    Sphere(guest, 0.2f, false);
    // GetComponent returns the listener that was there first, labelled "zone". Its line is still
    // in the record, so it is written before the hook runs.
    zone.GetComponent<TriggerListener>()->hook = [](TriggerListener&, SceneObject&, bool) {
        throw std::runtime_error("boom");
    };
    Frames(1);
    EXPECT_THAT(TakeRecord(), ElementsAre("zone.Entry(guest)", "zone2.Entry(guest)", "guest.Entry(zone)"));
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "OnTriggerEntry on \"zone\" failed: boom"));
}

TEST_F(TriggerTest, AnObjectsOwnCollidersAndItsChildrensNeverMeet) {
    Load();
    SceneObject& officer = Object("officer");
    Sphere(officer, 2, true);
    Sphere(officer, 0.5f, false);
    // The badge has no listener, but a pair between it and its parent would still show up through
    // the officer's. All three colliders sit at the origin and overlap, so only the family rule
    // keeps the record empty.
    SceneObject& badge = Scene().CreateObject("badge", &officer);
    Sphere(badge, 0.2f, true);
    Frames(1);
    EXPECT_THAT(TakeRecord(), IsEmpty());

    // Covers x from 0.8 to 1.2: inside the radius of 2, but out of reach of the officer's 0.5 and
    // the badge's 0.2.
    SceneObject& guest = Object("guest", {1, 0, 0});
    Sphere(guest, 0.2f, false);
    Frames(1);
    EXPECT_THAT(TakeRecord(), ElementsAre("officer.Entry(guest)", "guest.Entry(officer)"))
        << "one entry per pair of colliders: only the officer's large volume reaches the guest";
}

TEST_F(TriggerTest, ACopyMadeInsideAVolumeEntersAtTheNextStep) {
    Load();
    SceneObject& zone = Object("zone");
    Sphere(zone, 1, true);
    SceneObject& original = Object("original", {10, 0, 0});
    Sphere(original, 0.2f, false);
    Frames(1);
    auto copy = engine::Instantiate(original);
    // Changes the object's name, not the listener's label. The zone's line therefore says "copy",
    // while the copy's own line still starts with "original".
    copy->SetName("copy");
    MoveTo(*copy, {0.3f, 0, 0});
    Frames(1);
    EXPECT_THAT(TakeRecord(), ElementsAre("zone.Entry(copy)", "original.Entry(zone)"))
        << "the copy's listener kept its label";
}

TEST_F(TriggerTest, ChangingShapeOrTriggerFlagInPlaceIsNoticed) {
    Load();
    SceneObject& zone = Object("zone");
    auto volume = Sphere(zone, 1, true);
    // Its near side is at 1.8, outside the radius of 1 and inside the radius of 2 set below.
    SceneObject& guest = Object("guest", {2, 0, 0});
    Sphere(guest, 0.2f, false);
    Frames(1);
    EXPECT_THAT(TakeRecord(), IsEmpty());
    // A plain write to the field, with no call to tell the world. The step has to read the current
    // shape each time to notice it.
    volume->Radius = 2;
    Frames(1);
    EXPECT_THAT(TakeRecord(), ElementsAre("zone.Entry(guest)", "guest.Entry(zone)"));
    // The shapes still overlap, but the pair is now two solids, which never report, so it ends
    // with an exit for both sides.
    volume->IsTrigger = false;
    Frames(1);
    EXPECT_THAT(TakeRecord(), ElementsAre("zone.Exit(guest)", "guest.Exit(zone)"));
}

TEST_F(TriggerTest, StepFromAHandlerIsRefused) {
    Load();
    SceneObject& zone = Object("zone");
    Sphere(zone, 1, true);
    SceneObject& guest = Object("guest");
    Sphere(guest, 0.2f, false);
    // Tries to start a step while one is delivering. The refusal must not cut the outer step
    // short: the guest's line still follows the zone's, and the error ends up in the log.
    zone.GetComponent<TriggerListener>()->hook = [this](TriggerListener&, SceneObject&, bool) {
        engine::PhysicsWorld::Of(Scene()).Step();
    };
    Frames(1);
    EXPECT_THAT(TakeRecord(), ElementsAre("zone.Entry(guest)", "guest.Entry(zone)"));
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "PhysicsWorld::Step from inside a trigger entry or exit"));
}

TEST_F(TriggerTest, ANewSceneStartsWithAnEmptyWorld) {
    // One builder serves both scenes, so they hold equal but separate objects. Both spheres keep
    // their defaults at the origin and overlap. The guest has no listener, which leaves a single
    // line per entry.
    auto build = [](engine::Scene& s) {
        SceneObject& zone = s.CreateObject("zone");
        zone.AddComponent<engine::SphereCollider>()->IsTrigger = true;
        auto l = std::make_shared<TriggerListener>();
        l->Label = "zone";
        zone.Attach(l);
        s.CreateObject("guest").AddComponent<engine::SphereCollider>();
    };
    rt.SetBuildList({{"a", "", build}, {"b", "", build}});
    rt.LoadSceneNow(0);
    Frames(1);
    EXPECT_THAT(TakeRecord(), ElementsAre("zone.Entry(guest)"));
    // Used only before the second load, as the scene it points to is replaced there.
    engine::Scene* first = &Scene();
    EXPECT_EQ(engine::PhysicsWorld::Find(*first)->ColliderCount(), 2u);
    rt.LoadSceneNow(1);
    // Two, not four: the count covers the new scene's colliders alone.
    EXPECT_EQ(engine::PhysicsWorld::Of(Scene()).ColliderCount(), 2u);
    Frames(1);
    EXPECT_THAT(TakeRecord(), ElementsAre("zone.Entry(guest)")) << "no exit from the old scene, a fresh entry in the new";
}

}  // namespace
}  // namespace physics_test
