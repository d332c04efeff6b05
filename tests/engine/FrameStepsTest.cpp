// Which components the frame loop calls: only for the per-frame steps their class overrides, in
// attachment order, and never built-in ones; and what the registry refuses to register.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/scene_io/SceneLoader.h"
#include "tests/engine/EngineTest.h"

using engine::Component;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace engine_test {
namespace {

void Note(const std::string& what) { Calls().push_back(what); }

// Overrides no per-frame step.
class Quiet : public Component {
public:
    // Creation happens once and is not a per-frame step, so this override leaves the class's step
    // mask at 0.
    void OnCreation() override { Note("quiet.Creation"); }
};

// Overrides the late step only.
class LateOnly : public Component {
public:
    std::string label = "late";
    void OnLateFrame() override { Note(label + ".LateFrame"); }
};

// Inherits its per-frame steps from a base that overrides them.
class FramesByInheritance : public LateOnly {};

// Keeps its override private: it counts as one.
class PrivateFrame : public Component {
    // The step is called through the base class, where access is checked, so a private override
    // still runs and must be counted.
    void OnFrame() override { Note("private.Frame"); }
};

// The mask comes from the class and not from an instance. An override inherited from a base
// between the class and Component counts as well: FramesByInheritance declares nothing itself and
// still has the late step.
TEST(FrameStepMask, SaysWhichStepsAClassOverrides) {
    EXPECT_EQ(Component::StepsOf<Quiet>(), 0);
    EXPECT_EQ(Component::StepsOf<LateOnly>(), engine::StepLateFrame);
    EXPECT_EQ(Component::StepsOf<FramesByInheritance>(), engine::StepLateFrame);
    EXPECT_EQ(Component::StepsOf<PrivateFrame>(), engine::StepFrame);
    EXPECT_EQ(Component::StepsOf<Probe>(), engine::StepsAll);
    EXPECT_EQ(Component::StepsOf<engine::Camera>(), 0);
    // Make knows the concrete class and can store its exact mask. An object made by make_shared
    // has no such knowledge and reports every step, which costs empty calls but misses none.
    EXPECT_EQ(Component::Make<LateOnly>()->FrameSteps(), engine::StepLateFrame);
    EXPECT_EQ(std::make_shared<LateOnly>()->FrameSteps(), engine::StepsAll) << "made otherwise: every step, to be safe";
}

class FrameSteps : public EngineTest {};

TEST_F(FrameSteps, AComponentThatOverridesNoStepIsNeverInTheFrameLoop) {
    LoadCode([](engine::Scene& s) {
        auto& o = s.CreateObject("O");
        (void)o.AddComponent<Quiet>();
        (void)o.AddComponent<engine::Camera>();  // built in
    });
    Frames(3);
    EXPECT_THAT(TakeCalls(), ElementsAre("quiet.Creation"));
    // Neither component waits for a first frame or stands in a list, so such components add no
    // calls to a frame.
    const auto counts = Scene().FrameStepCounts();
    EXPECT_EQ(counts.waiting, 0u);
    EXPECT_EQ(counts.frame, 0u);
    EXPECT_EQ(counts.lateFrame, 0u);
}

TEST_F(FrameSteps, EachStepListHoldsOnlyItsOverridersAndLetsThemGoWhenDestroyed) {
    engine::Ref<LateOnly> late;
    LoadCode([&](engine::Scene& s) {
        late = s.CreateObject("L").AddComponent<LateOnly>();
        (void)s.CreateObject("P").AddComponent<PrivateFrame>();
    });
    // Components with per-frame steps wait here until their first frame, which moves each one into
    // the lists of the steps it overrides.
    EXPECT_EQ(Scene().FrameStepCounts().waiting, 2u);
    Frames(1);
    EXPECT_THAT(TakeCalls(), ElementsAre("private.Frame", "late.LateFrame"));
    auto counts = Scene().FrameStepCounts();
    EXPECT_EQ(counts.waiting, 0u);
    EXPECT_EQ(counts.frame, 1u);
    EXPECT_EQ(counts.lateFrame, 1u);
    // Destroying only marks the object. The late step still runs in the coming frame, and the list
    // lets the component go at that frame's end.
    Scene().Destroy(late->Owner());
    Frames(1);
    EXPECT_THAT(TakeCalls(), ElementsAre("private.Frame", "late.LateFrame")) << "destruction waits for the frame's end";
    EXPECT_EQ(Scene().FrameStepCounts().lateFrame, 0u);
    Frames(1);
    EXPECT_THAT(TakeCalls(), ElementsAre("private.Frame"));
}

TEST_F(FrameSteps, StepsKeepAttachmentOrderWhateverOrderComponentsStartIn) {
    engine::Ref<LateOnly> first, second;
    LoadCode([&](engine::Scene& s) {
        auto& dormant = s.CreateObject("Dormant");
        // The object is switched off before the component is attached, so the component takes its
        // place in the order without starting.
        dormant.SetActive(false);
        first = dormant.AddComponent<LateOnly>();
        first->label = "first";
        second = s.CreateObject("Awake").AddComponent<LateOnly>();
        second->label = "second";
    });
    Frames(1);
    EXPECT_THAT(TakeCalls(), ElementsAre("second.LateFrame"));
    first->Owner().SetActive(true);  // starts after the second
    Frames(1);
    // Ordered by start, the second would come first. The place given at attachment decides, so a
    // component that wakes late moves ahead of those attached after it.
    EXPECT_THAT(TakeCalls(), ElementsAre("first.LateFrame", "second.LateFrame"));
}

// A described class that a scene file can place, with the late step only.
class PlacedLate : public LateOnly {
public:
    static const engine::ClassDesc& Desc() {
        // LateOnly has no description, so Component is the nearest described base to name here.
        // The local static is built once, and each call returns the same object.
        static const engine::ClassDesc desc = engine::ClassDesc::Of<PlacedLate, Component>("PlacedLate");
        return desc;
    }
    const engine::ClassDesc& GetDesc() const override { return Desc(); }
};

TEST_F(FrameSteps, ComponentsPlacedByASceneFileKnowTheirStepsToo) {
    // The scene file names its classes by text, so both must be registered before the loader meets
    // "Camera" and "PlacedLate".
    rt.Registry().Add(engine::Camera::Desc());
    rt.Registry().Add(PlacedLate::Desc());
    LoadCode([this](engine::Scene& s) {
        engine::SceneLoader(rt.Registry())
            .LoadJson(s, nlohmann::json::parse(R"({"objects": [{"id": 1, "name": "Cam", "components": [
                          {"id": 2, "type": "Camera"}, {"id": 3, "type": "PlacedLate"}]}]})"),
                      "placed.json");
    });
    Frames(1);
    // The late step is found although the component was made from its type name, so the mask must
    // come along when the registry makes an instance.
    EXPECT_THAT(TakeCalls(), ElementsAre("late.LateFrame"));
    const auto counts = Scene().FrameStepCounts();
    EXPECT_EQ(counts.waiting, 0u) << "the built-in never waits for a first frame";
    EXPECT_EQ(counts.frame, 0u);
    EXPECT_EQ(counts.lateFrame, 1u);
}

// --- what the registry refuses ------------------------------------------------------------------

// Described, but its instances answer the base description.
class ForgotGetDesc : public Component {
public:
    // Without an override of GetDesc(), an instance reports "Component", and its real class could
    // not be told from it.
    static const engine::ClassDesc& Desc() {
        static const engine::ClassDesc desc = engine::ClassDesc::Of<ForgotGetDesc, Component>("ForgotGetDesc");
        return desc;
    }
};

class WithSlot : public Component {
public:
    static const engine::ClassDesc& Desc() {
        // The slot is what a derived class would lose by starting its description from Component.
        static const engine::ClassDesc desc =
            engine::ClassDesc::Of<WithSlot, Component>("WithSlot").Slot("_probe", &WithSlot::_probe, engine::SlotGet);
        return desc;
    }
    const engine::ClassDesc& GetDesc() const override { return Desc(); }
    engine::Ref<Probe> _probe;
};

// Derives from WithSlot but describes itself from Component: WithSlot's slot would be lost.
class SkipsItsBase : public WithSlot {
public:
    static const engine::ClassDesc& Desc() {
        static const engine::ClassDesc desc = engine::ClassDesc::Of<SkipsItsBase, Component>("SkipsItsBase");
        return desc;
    }
    const engine::ClassDesc& GetDesc() const override { return Desc(); }
};

class KeepsItsBase : public WithSlot {
public:
    static const engine::ClassDesc& Desc() {
        // Naming WithSlot as the base keeps the chain of descriptions in line with the C++
        // classes, so this one is accepted.
        static const engine::ClassDesc desc = engine::ClassDesc::Of<KeepsItsBase, WithSlot>("KeepsItsBase");
        return desc;
    }
    const engine::ClassDesc& GetDesc() const override { return Desc(); }
};

class BuiltinThatSteps : public Component {
public:
    static const engine::ClassDesc& Desc() {
        // The frame loop never calls built-in components, so the OnFrame below would silently
        // never run; registration refuses the class instead.
        static const engine::ClassDesc desc = engine::ClassDesc::Of<BuiltinThatSteps, Component>("BuiltinThatSteps").Builtin();
        return desc;
    }
    const engine::ClassDesc& GetDesc() const override { return Desc(); }
    void OnFrame() override {}
};

// Adds the descriptions in the given order to a fresh registry and returns the text of the first
// refusal, or an empty string when all are accepted. An exception of another kind passes through
// and fails the test.
std::string Refusal(const std::vector<const engine::ClassDesc*>& descs) {
    engine::ComponentRegistry registry;
    try {
        for (const auto* d : descs) registry.Add(*d);
    } catch (const std::logic_error& e) {
        return e.what();
    }
    return "";
}

TEST(ComponentRegistryChecks, RefusesWhatItsInstancesWouldNotFollowAndSaysWhatToChange) {
    EXPECT_THAT(Refusal({&ForgotGetDesc::Desc()}),
                HasSubstr("\"ForgotGetDesc\": its instances' GetDesc() answers \"Component\""));
    const std::string skipped = "\"SkipsItsBase\" derives from \"WithSlot\" but its description starts from "
                                "\"Component\"";
    EXPECT_THAT(Refusal({&WithSlot::Desc(), &SkipsItsBase::Desc()}), HasSubstr(skipped)) << "base first";
    // With the base added last, the mismatch can only show once WithSlot arrives, so a new class
    // must also be checked against those already registered.
    EXPECT_THAT(Refusal({&SkipsItsBase::Desc(), &WithSlot::Desc()}), HasSubstr(skipped)) << "base last";
    EXPECT_THAT(Refusal({&SkipsItsBase::Desc(), &WithSlot::Desc()}), HasSubstr("ClassDesc::Of<SkipsItsBase, WithSlot>"));
    EXPECT_THAT(Refusal({&BuiltinThatSteps::Desc()}),
                HasSubstr("built-in component class \"BuiltinThatSteps\" overrides a per-frame step"));
    // The accepted set guards against checks that are too strict: a rightly described derived
    // class, the probes and a real built-in all pass.
    EXPECT_EQ(Refusal({&WithSlot::Desc(), &KeepsItsBase::Desc(), &Probe::Desc(), &DerivedProbe::Desc(),
                       &engine::Camera::Desc()}),
              "");
}

TEST(ComponentRegistryChecks, ARefusedClassIsNotRegistered) {
    engine::ComponentRegistry registry;
    registry.Add(WithSlot::Desc());
    // The check has to come before the class is stored, so that a caller who catches the exception
    // finds the registry as it was.
    EXPECT_THROW(registry.Add(SkipsItsBase::Desc()), std::logic_error);
    EXPECT_EQ(registry.Find("SkipsItsBase"), nullptr);
    EXPECT_THAT(registry.Names(), ElementsAre("WithSlot"));
    registry.Add(WithSlot::Desc());  // the same description again is harmless
}

}  // namespace
}  // namespace engine_test
