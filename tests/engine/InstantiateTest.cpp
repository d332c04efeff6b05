// Copying an object with its hierarchy, components and authored fields.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/scene_io/Instantiate.h"
#include "tests/engine/EngineTest.h"
#include "tests/engine/Holder.h"

using engine::Ref;
using engine::SceneObject;
using engine::Vec3;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace engine_test {
namespace {

// A Probe subclass that does not describe itself: it cannot be copied faithfully.
class Undescribed : public Probe {};

// Outside (probe "out"); Original (probes "orig", a Holder) with children Child (probe "child", a
// Holder, a disabled DerivedProbe "derived") and Sleeper (inactive, probe "sleeper").
class Copies : public EngineTest {
public:
    // Loads the scene through a builder, runs one frame so the first-frame steps are behind, then
    // empties the record. A test body therefore starts with a settled scene and sees only the
    // calls it causes itself.
    void SetUp() override {
        LoadCode([this](engine::Scene& s) {
            outside = &s.CreateObject("Outside");
            original = &s.CreateObject("Original");
            child = &s.CreateObject("Child", original);
            sleeper = &s.CreateObject("Sleeper", original);
            // Switched off before its probe is attached further down, so that probe has not been
            // created when the tests begin.
            sleeper->SetActive(false);
            original->SetTag("Enemy");
            original->SetLayer(3);
            original->GetTransform().SetLocalPosition({1, 2, 3});
            child->GetTransform().SetLocalPosition({0, 1, 0});

            out = AddProbe(*outside, "out");
            orig = AddProbe(*original, "orig");
            // A value other than the default, so the 0 expected on the copy shows that Counter is
            // left out of the copy.
            orig->Counter = 7;
            top = original->AddComponent<Holder>();
            top->Speed = 2.5f;
            top->Title = "hi";
            top->Numbers = {1, 2, 3};
            top->Kind = Mode::Run;
            // Target lies inside the hierarchy that gets copied and Buddy outside it, so one must
            // be remapped and the other kept.
            top->Target = child->Self();
            top->Buddy = out;
            // Mixes the root itself, an outside object and a child, so remapping has to be decided
            // element by element within the list.
            top->Waypoints = {original->Self(), outside->Self(), child->Self()};
            AddProbe(*child, "child");
            auto lower = child->AddComponent<Holder>();
            // Points upward, from the child to a component of the root. Copying from the root must
            // remap it; copying the child alone must keep it.
            lower->Buddy = orig;
            auto derived = std::make_shared<DerivedProbe>();
            derived->Label = "derived";
            derived->Extra = 5;
            child->Attach(derived);
            // Disabled while the scene is still being built, so the component gets a creation step
            // but no activation. The expected call lists below end in "derived.Creation" for the
            // same reason.
            derived->SetEnabled(false);
            AddProbe(*sleeper, "sleeper");
        });
        Frames(1);
        // Turns off the recording of frame steps on the probes, so a later Frames(1) does not fill
        // the record with their frame calls.
        for (auto* o : Scene().AllObjects())
            for (auto& p : o->GetComponents<Probe>()) p->recordFrames = false;
        Calls().clear();
    }

    SceneObject *outside = nullptr, *original = nullptr, *child = nullptr, *sleeper = nullptr;
    Ref<Probe> out, orig;
    Ref<Holder> top;
};

TEST_F(Copies, TheCopyHasTheHierarchyComponentsAndAuthoredFieldsOfTheOriginal) {
    const Ref<SceneObject> copy = engine::Instantiate(*original);
    ASSERT_TRUE(copy);
    EXPECT_EQ(Scene().Roots().back(), copy.Get()) << "a new root, last";
    EXPECT_EQ(copy->Name(), "Original");
    EXPECT_EQ(copy->Tag(), "Enemy");
    EXPECT_EQ(copy->Layer(), 3);
    EXPECT_EQ(copy->GetTransform().LocalPosition(), (Vec3{1, 2, 3}));
    ASSERT_EQ(copy->Children().size(), 2u);
    // Relies on the children keeping the original's order: Child at index 0, Sleeper at index 1.
    SceneObject& copyChild = *copy->Children()[0];
    SceneObject& copySleeper = *copy->Children()[1];
    EXPECT_EQ(copyChild.Name(), "Child");
    EXPECT_EQ(copyChild.GetTransform().LocalPosition(), (Vec3{0, 1, 0}));
    EXPECT_FALSE(copySleeper.ActiveSelf());

    // The exact count matters: a Probe and a Holder, with nothing doubled or added.
    ASSERT_EQ(copy->Components().size(), 2u);
    const auto probe = copy->GetComponent<Probe>();
    EXPECT_EQ(probe->Label, "orig");
    EXPECT_EQ(probe->Counter, 0) << "runtime state starts fresh";
    const auto holder = copy->GetComponent<Holder>();
    EXPECT_EQ(holder->Speed, 2.5f);
    EXPECT_EQ(holder->Title, "hi");
    EXPECT_EQ(holder->Numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(holder->Kind, Mode::Run);

    const auto derived = copyChild.GetComponent<DerivedProbe>();
    // Stops the test here if the component came out as a plain Probe or is missing, since the next
    // lines dereference it.
    ASSERT_TRUE(derived);
    EXPECT_EQ(derived->Label, "derived") << "inherited fields are copied too";
    EXPECT_EQ(derived->Extra, 5);
    EXPECT_FALSE(derived->Enabled());
}

TEST_F(Copies, ReferencesIntoTheCopiedHierarchyAreRemappedAndOthersKept) {
    const Ref<SceneObject> copy = engine::Instantiate(*original);
    SceneObject& copyChild = *copy->Children()[0];
    const auto holder = copy->GetComponent<Holder>();
    // Target was the original Child, so the copy has to point at its own Child.
    EXPECT_TRUE(holder->Target == copyChild.Self());
    EXPECT_TRUE(holder->Buddy == out) << "outside the copy: kept";
    ASSERT_EQ(holder->Waypoints.size(), 3u);
    // Order is kept while the entries differ in treatment: index 0 becomes the copy's root, index
    // 1 stays Outside, index 2 becomes the copy's child.
    EXPECT_TRUE(holder->Waypoints[0] == copy);
    EXPECT_TRUE(holder->Waypoints[1] == outside->Self());
    EXPECT_TRUE(holder->Waypoints[2] == copyChild.Self());
    EXPECT_TRUE(copyChild.GetComponent<Holder>()->Buddy == copy->GetComponent<Probe>()) << "upward, inside the copy";

    // Guards against a remap that writes through to the fields it was read from.
    EXPECT_TRUE(top->Target == child->Self()) << "the original is untouched";
}

TEST_F(Copies, CreationStepsRunAfterTheWholeCopyExistsInHierarchyOrder) {
    (void)engine::Instantiate(*original);
    // Parent before child, and components in the order they were attached. The two Holder entries
    // differ because the root's Holder has a Target and the child's was left without one. The
    // first text needs that target to be remapped and already placed under the copy when the step
    // runs.
    EXPECT_THAT(TakeCalls(),
                ElementsAre("orig.Creation", "orig.Activation", "holder.Creation Child under me", "child.Creation",
                            "child.Activation", "holder.Creation nothing", "derived.Creation"));
    Frames(1);
    // rfind with position 0 matches only at the start of the text, so npos means the call does not
    // belong to a probe labelled "sleeper".
    for (const auto& call : TakeCalls()) EXPECT_EQ(call.rfind("sleeper.", 0), std::string::npos) << call;
}

TEST_F(Copies, UnderAParentTheCopyKeepsItsLocalPlacement) {
    outside->GetTransform().SetLocalPosition({10, 0, 0});
    const Ref<SceneObject> copy = engine::Instantiate(*original, outside);
    EXPECT_EQ(copy->Parent(), outside);
    EXPECT_EQ(copy->GetTransform().LocalPosition(), (Vec3{1, 2, 3}));
    // The local position is carried over unchanged and the parent's offset comes on top: 10 + 1 =
    // 11 on the first axis. Keeping the world position instead would have given a local value of
    // -9.
    EXPECT_EQ(copy->GetTransform().Position(), (Vec3{11, 2, 3}));
}

TEST_F(Copies, UnderAnInactiveParentTheCopyIsCreatedWhenThatParentIsActivated) {
    outside->SetActive(false);
    // Drops what switching Outside off has just recorded, so the emptiness check below speaks only
    // of the copy.
    Calls().clear();
    const Ref<SceneObject> copy = engine::Instantiate(*original, outside);
    EXPECT_THAT(TakeCalls(), IsEmpty());
    EXPECT_FALSE(copy->ActiveInHierarchy());
    outside->SetActive(true);
    auto calls = TakeCalls();
    // Outside's own probe wakes up together with the copy. Its place in the sequence is not the
    // subject here, so it is removed before comparing.
    std::erase(calls, "out.Activation");
    EXPECT_THAT(calls,
                ElementsAre("orig.Creation", "orig.Activation", "holder.Creation Child under me", "child.Creation",
                            "child.Activation", "holder.Creation nothing", "derived.Creation"));
}

TEST_F(Copies, CopyingAComponentCopiesItsObjectAndGivesTheMatchingComponent) {
    // The component sits on a child, yet the copied object ends up as a root: without a parent
    // argument the copy does not join the original's parent.
    const Ref<DerivedProbe> derived = child->GetComponent<DerivedProbe>();
    const Ref<DerivedProbe> copy = engine::Instantiate(*derived);
    ASSERT_TRUE(copy);
    EXPECT_FALSE(copy == derived);
    EXPECT_EQ(copy->Extra, 5);
    EXPECT_EQ(copy->Owner().Name(), "Child");
    EXPECT_EQ(copy->Owner().Parent(), nullptr);
    // The same reference is remapped when the copy starts at Original; here its target lies above
    // the starting point and is kept.
    EXPECT_TRUE(copy->Owner().GetComponent<Holder>()->Buddy == orig) << "the original root is outside this copy";
}

TEST_F(Copies, AnInactiveOriginalGivesAnInactiveCopyThatIsNotCreated) {
    const Ref<SceneObject> copy = engine::Instantiate(*sleeper);
    EXPECT_FALSE(copy->ActiveSelf());
    // The component exists on the copy, but its creation step waits for the first activation, as
    // for an object that is inactive at load.
    EXPECT_FALSE(copy->GetComponent<Probe>()->WasCreated());
    EXPECT_THAT(TakeCalls(), IsEmpty());
    copy->SetActive(true);
    EXPECT_THAT(TakeCalls(), ElementsAre("sleeper.Creation", "sleeper.Activation"));
}

TEST_F(Copies, CopyingUnderADescendantOfTheOriginalCopiesTheOriginalAsItWas) {
    // The destination is itself part of what is copied, so walking the live children while
    // attaching would meet the new copy again.
    const Ref<SceneObject> copy = engine::Instantiate(*original, child);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Parent(), child);
    ASSERT_EQ(copy->Children().size(), 2u);
    EXPECT_EQ(copy->Children()[0]->Children().size(), 0u) << "the copy does not contain itself";
    EXPECT_EQ(child->Children().size(), 1u);
    // Four objects from SetUp plus the three copied ones: Original, Child and Sleeper.
    EXPECT_EQ(Scene().AllObjects().size(), 4u + 3u);
}

TEST_F(Copies, AComponentWithoutItsOwnDescriptionIsRefusedAndNothingOfTheCopyRuns) {
    auto odd = std::make_shared<Undescribed>();
    odd->Label = "odd";
    // Placed on the child rather than the root, so the refusal concerns something deeper in the
    // hierarchy.
    child->Attach(odd);
    // The check at the end rejects any call containing "Creation", so nothing recorded while
    // attaching may remain.
    Calls().clear();
    const std::size_t before = Scene().AllObjects().size();
    EXPECT_THROW((void)engine::Instantiate(*original), std::logic_error);
    // The object count is compared only after a full frame, because the discarded objects may
    // still be listed until the frame ends.
    Frames(1);
    EXPECT_EQ(Scene().AllObjects().size(), before) << "the partial copy is gone by the end of the frame";
    for (const auto& call : TakeCalls()) EXPECT_EQ(call.find("Creation"), std::string::npos) << call;
}

}  // namespace
}  // namespace engine_test
