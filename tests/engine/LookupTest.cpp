// Component look-ups on an object, over its descendants and scene-wide, and weak references.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "tests/engine/EngineTest.h"
#include "tests/engine/Holder.h"

using engine::Ref;
using engine::SceneObject;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace engine_test {
namespace {

// R1 (r1) with children C1 (derived c1, with child G1 (g1)) and C2 (c2a, c2b); R2 (r2, a Holder).
class Lookups : public EngineTest {
public:
    // The creation order R1, C1, G1, C2, R2 is also the depth-first order of the tree, and the
    // expected label lists below rely on it. The lambda fills the fixture's pointers while the
    // scene is being built, so they are null until LoadCode has run it.
    void SetUp() override {
        LoadCode([this](engine::Scene& s) {
            r1 = &s.CreateObject("R1");
            c1 = &s.CreateObject("C1", r1);
            g1 = &s.CreateObject("G1", c1);
            c2 = &s.CreateObject("C2", r1);
            r2 = &s.CreateObject("R2");
            AddProbe(*r1, "r1");
            // Built by hand rather than through AddProbe, so that C1 carries the one DerivedProbe
            // of the scene. A look-up for Probe must still find it.
            auto d = std::make_shared<DerivedProbe>();
            d->Label = "c1";
            c1->Attach(d);
            AddProbe(*g1, "g1");
            // Two probes on one object tell a look-up that stops at the first match from one that
            // collects them all.
            AddProbe(*c2, "c2a");
            AddProbe(*c2, "c2b");
            // The Holder is attached before the probe, so a look-up for Probe on R2 has to pass
            // over a component of another type.
            r2->AddComponent<Holder>();
            AddProbe(*r2, "r2");
        });
    }

    // Turns references into strings, which compare and print well in a failure. Each reference is
    // followed, so an empty one in the list would throw MissingReference here.
    template <class T>
    static std::vector<std::string> Labels(const std::vector<Ref<T>>& found) {
        std::vector<std::string> out;
        for (const auto& r : found) out.push_back(r->Label);
        return out;
    }
    // Tests for emptiness before following, because following an empty reference throws. No probe
    // of the fixture is labelled "none".
    template <class T>
    static std::string Label(const Ref<T>& found) {
        return found ? found->Label : "none";
    }

    // Plain pointers that own nothing: once an object is destroyed and the frame has ended, its
    // pointer must not be used again.
    SceneObject *r1 = nullptr, *c1 = nullptr, *g1 = nullptr, *c2 = nullptr, *r2 = nullptr;
};

TEST_F(Lookups, OnTheObjectDerivedClassesMatchInAttachmentOrder) {
    EXPECT_EQ(Label(c1->GetComponent<Probe>()), "c1") << "a DerivedProbe is a Probe";
    EXPECT_FALSE(r1->GetComponent<DerivedProbe>()) << "a Probe is not a DerivedProbe";
    EXPECT_EQ(Label(c2->GetComponent<Probe>()), "c2a");
    EXPECT_THAT(Labels(c2->GetComponents<Probe>()), ElementsAre("c2a", "c2b"));
    EXPECT_TRUE(r2->GetComponent<Holder>());
    EXPECT_TRUE(r2->GetComponent<engine::Component>()) << "every component is a Component";
    EXPECT_FALSE(g1->GetComponent<Holder>());
    // The component passes the look-up on to the object it is attached to, so the Holder finds the
    // probe beside it.
    EXPECT_EQ(Label(r2->GetComponent<Holder>()->GetComponent<Probe>()), "r2") << "through a component, on its object";
}

TEST_F(Lookups, InChildrenTheObjectComesFirstThenItsDescendantsDepthFirst) {
    EXPECT_EQ(Label(r1->GetComponentInChildren<Probe>()), "r1");
    EXPECT_EQ(Label(r1->GetComponentInChildren<DerivedProbe>()), "c1");
    // G1 comes before C2 because C1's subtree is finished first. Going level by level would give
    // r1, c1, c2a, c2b, g1.
    EXPECT_THAT(Labels(r1->GetComponentsInChildren<Probe>()), ElementsAre("r1", "c1", "g1", "c2a", "c2b"));
    EXPECT_THAT(Labels(g1->GetComponentsInChildren<Probe>()), ElementsAre("g1")) << "never upward";
}

TEST_F(Lookups, InChildrenInactiveObjectsCountOnlyWhenAskedFor) {
    struct Case {
        const char* name;
        // Pointers to fixture members, resolved with this->* in the loop: off is the object that
        // gets deactivated, from is where the search starts.
        SceneObject* Lookups::*off;
        SceneObject* Lookups::*from;
        // The labels expected from a plain search; the next list is what the same search gives
        // when passed true to include inactive objects.
        std::vector<std::string> active;
        std::vector<std::string> all;
    };
    const Case cases[] = {
        {"an inactive child hides its subtree",
         &Lookups::c1,
         &Lookups::r1,
         {"r1", "c2a", "c2b"},
         {"r1", "c1", "g1", "c2a", "c2b"}},
        {"an inactive grandchild",
         &Lookups::g1,
         &Lookups::r1,
         {"r1", "c1", "c2a", "c2b"},
         {"r1", "c1", "g1", "c2a", "c2b"}},
        {"searching from an inactive object finds nothing", &Lookups::c1, &Lookups::c1, {}, {"c1", "g1"}},
        {"below an inactive ancestor", &Lookups::r1, &Lookups::c2, {}, {"c2a", "c2b"}},
    };
    // Each row reactivates what it switched off, so rows don't affect one another. The checks are
    // EXPECT and not ASSERT, so a failing row still gets that far.
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        (this->*tc.off)->SetActive(false);
        SceneObject* from = this->*tc.from;
        EXPECT_EQ(Labels(from->GetComponentsInChildren<Probe>()), tc.active);
        EXPECT_EQ(Labels(from->GetComponentsInChildren<Probe>(true)), tc.all);
        // The single look-up must agree with the front of the list. With C1 off and the search
        // starting at C1, the active list is empty and the answer is "none", while passing true
        // gives "c1".
        EXPECT_EQ(Label(from->GetComponentInChildren<Probe>()), tc.active.empty() ? "none" : tc.active.front());
        EXPECT_EQ(Label(from->GetComponentInChildren<Probe>(true)), tc.all.front());
        (this->*tc.off)->SetActive(true);
    }
}

TEST_F(Lookups, SceneWideOnlyActiveObjectsCountInSceneOrder) {
    EXPECT_THAT(Labels(Scene().FindAll<Probe>()), ElementsAre("r1", "c1", "g1", "c2a", "c2b", "r2"));
    EXPECT_THAT(Labels(Scene().FindAll<DerivedProbe>()), ElementsAre("c1"));
    EXPECT_EQ(Label(Scene().Find<Probe>()), "r1");
    EXPECT_EQ(Scene().FindAll<Holder>().size(), 1u);

    // From here the deactivations add up. C1 takes c1 and g1 out, R1 then takes c2a and c2b, and
    // R2 takes the last probe.
    c1->SetActive(false);
    EXPECT_THAT(Labels(Scene().FindAll<Probe>()), ElementsAre("r1", "c2a", "c2b", "r2"));
    EXPECT_FALSE(Scene().Find<DerivedProbe>());
    r1->SetActive(false);
    EXPECT_THAT(Labels(Scene().FindAll<Probe>()), ElementsAre("r2"));
    EXPECT_EQ(Label(Scene().Find<Probe>()), "r2");
    r2->SetActive(false);
    EXPECT_THAT(Scene().FindAll<Probe>(), IsEmpty());
}

TEST_F(Lookups, AReferenceToADestroyedTargetReadsEmptyAndRefusesToBeFollowed) {
    Ref<SceneObject> object = g1->Self();
    Ref<Probe> component = g1->GetComponent<Probe>();
    // Converted from another reference instead of looked up, to show that the conversion also
    // notices when the target goes.
    Ref<engine::Component> asBase = component;
    ASSERT_TRUE(object);
    ASSERT_TRUE(component);
    // Destruction is deferred: the object lives on until the frame ends, so the references turn
    // empty only after Frames(1).
    Scene().Destroy(*g1);
    EXPECT_TRUE(object) << "until the end of the frame";
    Frames(1);
    // Whatever is allocated next may take the freed memory; the references must not see it.
    for (int i = 0; i < 50; ++i) AddProbe(Scene().CreateObject("Filler"), "filler");

    EXPECT_FALSE(object);
    EXPECT_FALSE(component);
    EXPECT_FALSE(asBase);
    // Get and Lock answer null for a lost target, whereas the arrow and the star throw.
    EXPECT_EQ(object.Get(), nullptr);
    EXPECT_EQ(component.Lock(), nullptr);
    EXPECT_TRUE(object == nullptr);
    EXPECT_THROW((void)object->Name(), engine::MissingReference);
    EXPECT_THROW((void)component->Label, engine::MissingReference);
    EXPECT_THROW((void)*component, engine::MissingReference);
    EXPECT_THROW((void)asBase->Enabled(), engine::MissingReference);
    // Casting an empty reference gives another empty one and does not throw.
    EXPECT_FALSE(component.As<DerivedProbe>());
    // EXPECT_THROW checks only the type of the exception, so the access is repeated to read the
    // message, which must name the class of the lost target.
    try {
        (void)component->Label;
    } catch (const engine::MissingReference& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("Probe"));
    }
    EXPECT_EQ(c1->Children().size(), 0u);
}

TEST_F(Lookups, AnEmptyReferenceRefusesToBeFollowedToo) {
    Ref<Probe> none;
    Ref<Probe> null = nullptr;
    EXPECT_FALSE(none);
    EXPECT_THROW((void)none->Label, engine::MissingReference);
    EXPECT_TRUE(none == null);
}

TEST_F(Lookups, ReferencesAreEqualWhenTheyNameTheSameTarget) {
    const Ref<Probe> a = r1->GetComponent<Probe>();
    const Ref<Probe> again = r1->GetComponentInChildren<Probe>();
    const Ref<Probe> other = r2->GetComponent<Probe>();
    // Equality has to survive conversion to the base class, including between references that came
    // from separate look-ups.
    const Ref<engine::Component> base = a;
    const Ref<engine::Component> otherBase = other;
    EXPECT_TRUE(a == again);
    EXPECT_FALSE(a == other);
    EXPECT_TRUE(base == Ref<engine::Component>(again));
    EXPECT_FALSE(base == otherBase);
    EXPECT_TRUE(a == a.Get());
    EXPECT_FALSE(a == nullptr);

    const Ref<Probe> derived = c1->GetComponent<Probe>();
    EXPECT_TRUE(derived.As<DerivedProbe>() == c1->GetComponent<DerivedProbe>());
    // As is a checked cast: R1's plain Probe gives an empty reference, while C1's gives the
    // DerivedProbe itself.
    EXPECT_FALSE(a.As<DerivedProbe>());

    // These two references were unequal above. Once both targets are gone they compare equal, to
    // each other and to nullptr.
    Scene().Destroy(*r1);
    Scene().Destroy(*r2);
    Frames(1);
    EXPECT_TRUE(a == other) << "two references to destroyed targets both read empty";
    EXPECT_TRUE(a == nullptr);
}

}  // namespace
}  // namespace engine_test
