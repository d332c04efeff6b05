// The composition root: what it offers, how slots are filled, and the two start phases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "support/SceneFixture.h"
#include "template/ads/AdsSystem.h"
#include "template/analytics/AnalyticsHandler.h"
#include "template/di/MonoDI.h"
#include "template/di/SceneObjectUtils.h"
#include "template/levels/SceneProgression.h"
#include "template/signal/SignalBus.h"

using namespace Template::Scripts;
using testing_support::CodeScene;
using testing_support::SceneFixture;

namespace {

// Builds small scenes in code and checks how MonoDI fills component slots and when it runs the two
// start phases. Scene functions store references to the components they add, and the tests inspect
// those after Load, when injection has run. Probe carries slots for the different lookup rules,
// and its start hooks append to this one list, so the order across several objects can be
// compared. The list is static and outlives a test, so the fixture clears it in SetUp.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

class Service : public engine::Component {
public:
    static const engine::ClassDesc& Desc() {
        static const engine::ClassDesc d = engine::ClassDesc::Of<Service, engine::Component>("TestService");
        return d;
    }
    const engine::ClassDesc& GetDesc() const override { return Desc(); }
    std::string label;
};

// Names Service as its base. Get, GetChild and Find therefore accept it where a Service is wanted,
// while In compares exact classes and does not.
class DerivedService : public Service {
public:
    static const engine::ClassDesc& Desc() {
        static const engine::ClassDesc d = engine::ClassDesc::Of<DerivedService, Service>("TestDerivedService");
        return d;
    }
    const engine::ClassDesc& GetDesc() const override { return Desc(); }
};

// The Builtin mark keeps it out of the injection list, so even a slot of exactly this class stays
// empty.
class BuiltinThing : public engine::Component {
public:
    static const engine::ClassDesc& Desc() {
        static const engine::ClassDesc desc = engine::ClassDesc::Of<BuiltinThing, engine::Component>("BuiltinThing").Builtin();
        return desc;
    }
    const engine::ClassDesc& GetDesc() const override { return Desc(); }
};

// A SingleMono is offered from outside the root's hierarchy, and it receives injected members
// itself, which Bus lets a test see.
class Single : public DI::SingleMono {
public:
    static const engine::ClassDesc& Desc() {
        static const engine::ClassDesc d = engine::ClassDesc::Of<Single, DI::SingleMono>("TestSingle");
        return d;
    }
    const engine::ClassDesc& GetDesc() const override { return Desc(); }
    engine::Ref<Signal::SignalBus> Bus() const { return _signalBus; }
};

// Receives what the tests offer. Several slots share the class Service and differ only in their
// markers, so one scene can show the rules side by side.
class Probe : public DI::InjectedMono {
public:
    static const engine::ClassDesc& Desc() {
        // In takes the first entry of the injection list with exactly the slot's class. Get
        // searches the component's own object, and GetChild that object and then its descendants.
        // With In and Get together, only In is used.
        static const engine::ClassDesc d = engine::ClassDesc::Of<Probe, DI::InjectedMono>("TestProbe")
                                               .Slot("service", &Probe::service, DI::In)
                                               .Slot("derived", &Probe::derived, DI::In)
                                               .Slot("asBase", &Probe::asBase, DI::In)
                                               .Slot("inThenGet", &Probe::inThenGet, DI::In | DI::Get)
                                               .Slot("own", &Probe::own, DI::Get)
                                               .Slot("child", &Probe::child, DI::GetChild)
                                               .Slot("single", &Probe::single, DI::In)
                                               .Slot("builtin", &Probe::builtin, DI::In);
        return d;
    }
    const engine::ClassDesc& GetDesc() const override { return Desc(); }

    // The owner's name leads each entry, so probes on different objects can be told apart in the
    // shared list.
    void OnSyncStart() override { Calls().push_back(Owner().Name() + ":start"); }
    void OnSyncAfterStart() override { Calls().push_back(Owner().Name() + ":after"); }
    void OnFirstFrame() override { Calls().push_back(Owner().Name() + ":first"); }

    engine::Ref<Signal::SignalBus> Bus() const { return _signalBus; }
    engine::Ref<Levels::SceneProgression> Progression() const { return _sceneProgression; }

    engine::Ref<Service> service;
    engine::Ref<DerivedService> derived;
    engine::Ref<engine::Component> asBase;  // a base class of everything offered: never matches
    engine::Ref<Service> inThenGet;
    engine::Ref<Service> own;
    engine::Ref<Service> child;
    engine::Ref<Single> single;
    engine::Ref<BuiltinThing> builtin;
};

// An interface that components implement beside their component base, as an ads provider does.
class IGreeter {
public:
    virtual ~IGreeter() = default;
    [[nodiscard]] virtual std::string Greeting() const = 0;
};

// It has two polymorphic bases, so its IGreeter part usually lies at another address than its
// component part. Filling an IGreeter slot needs a proper conversion, not a copied component
// address.
class Greeter : public engine::Component, public IGreeter {
public:
    static const engine::ClassDesc& Desc() {
        static const engine::ClassDesc d = engine::ClassDesc::Of<Greeter, engine::Component>("TestGreeter");
        return d;
    }
    const engine::ClassDesc& GetDesc() const override { return Desc(); }
    [[nodiscard]] std::string Greeting() const override { return "hello from " + Owner().Name(); }
};

// One interface-typed slot for each marker. The interface has no class description of its own, so
// a match must come from the component's actual type.
class GreeterUser : public DI::InjectedMono {
public:
    static const engine::ClassDesc& Desc() {
        static const engine::ClassDesc d = engine::ClassDesc::Of<GreeterUser, DI::InjectedMono>("TestGreeterUser")
                                               .Slot("own", &GreeterUser::own, DI::Get)
                                               .Slot("below", &GreeterUser::below, DI::GetChild)
                                               .Slot("offered", &GreeterUser::offered, DI::In);
        return d;
    }
    const engine::ClassDesc& GetDesc() const override { return Desc(); }

    engine::Ref<IGreeter> own;
    engine::Ref<IGreeter> below;
    engine::Ref<IGreeter> offered;
};

class DependencyInjection : public ::testing::Test {
protected:
    void SetUp() override { Calls().clear(); }
    SceneFixture f;
};

}  // namespace

TEST_F(DependencyInjection, FillsSlotsFromTheInjectionListInOfferOrder) {
    // Declared outside the scene function, which fills them by reference; they have to live until
    // Load has run it.
    engine::Ref<Service> first, second, outside;
    engine::Ref<Single> single;
    engine::Ref<Probe> probe;
    f.Build({CodeScene("s", [&](engine::Scene& s) {
        auto& root = s.CreateObject("Systems");
        root.AddComponent<DI::MonoDI>();
        first = root.AddComponent<Service>();
        first->label = "root";
        root.AddComponent<BuiltinThing>();
        // Holds a second Service inside the hierarchy, so the probe's slot shows which of two
        // candidates wins.
        auto& sub = s.CreateObject("Sub", &root);
        second = sub.AddComponent<Service>();
        sub.AddComponent<Levels::SceneProgression>();
        auto& elsewhere = s.CreateObject("Elsewhere");
        outside = elsewhere.AddComponent<Service>();  // not in the root's hierarchy: never offered
        // Sits on the same object as the Service that is not offered: being outside the root
        // excludes an ordinary component but not a SingleMono.
        single = elsewhere.AddComponent<Single>();
        probe = s.CreateObject("Probe").AddComponent<Probe>();
    })});
    f.Load(0);

    EXPECT_EQ(probe->service, first);  // root hierarchy first, object before its children
    // The scene has Service components but no DerivedService, and a base object does not fill a
    // derived slot.
    EXPECT_FALSE(probe->derived);
    EXPECT_FALSE(probe->asBase);    // declared with a base class: exact class only
    EXPECT_FALSE(probe->builtin);   // built-in components are not offered
    EXPECT_EQ(probe->single, single);
    ASSERT_TRUE(probe->Bus());
    EXPECT_TRUE(probe->Progression());

    auto root = DI::MonoDI::Instance();
    const auto& list = root->InjectionList();
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.back().type, std::type_index(typeid(Signal::SignalBus)));  // the bus comes last
    EXPECT_EQ(list.front().type, std::type_index(typeid(DI::MonoDI)));        // the root itself is offered
    // SingleMono components found in the scene come after the root's hierarchy and just before the
    // bus.
    EXPECT_EQ(list[list.size() - 2].type, std::type_index(typeid(Single)));
}

TEST_F(DependencyInjection, MarkersOtherThanInLookOnTheObjectAndItsDescendants) {
    engine::Ref<Probe> probe;
    engine::Ref<Service> ownService, hiddenChild;
    f.Build({CodeScene("s", [&](engine::Scene& s) {
        s.CreateObject("Systems").AddComponent<DI::MonoDI>();
        auto& obj = s.CreateObject("Probe");
        probe = obj.AddComponent<Probe>();
        // Added after the probe on the same object, so Get must not depend on the order in which
        // components are attached.
        ownService = obj.AddComponent<DerivedService>();  // Get accepts derived classes
        auto& hidden = s.CreateObject("Hidden", &obj);
        hidden.SetActive(false);
        // Matches the child slot's class exactly, yet must lose to the derived service on the
        // probe's own object.
        hiddenChild = hidden.AddComponent<Service>();
    })});
    f.Load(0);
    EXPECT_EQ(probe->own, ownService);
    EXPECT_EQ(probe->child, ownService);  // the object itself comes first
    EXPECT_FALSE(probe->inThenGet);       // In matched nothing; Get is not tried
}

// Three users cover the cases: a greeter on the same object, one only on an inactive child, and
// none at all.
TEST_F(DependencyInjection, GetAndGetChildSlotsTypedWithAnInterfaceFindTheComponentThatImplementsIt) {
    engine::Ref<GreeterUser> user, parent, lonely;
    engine::Ref<Greeter> ownGreeter, hiddenGreeter;
    f.Build({CodeScene("s", [&](engine::Scene& s) {
        auto& systems = s.CreateObject("Systems");
        systems.AddComponent<DI::MonoDI>();
        systems.AddComponent<Greeter>();  // offered, but In wants the exact class IGreeter: never matches
        auto& obj = s.CreateObject("User");
        obj.AddComponent<Service>();  // passed over: not an IGreeter
        user = obj.AddComponent<GreeterUser>();
        ownGreeter = obj.AddComponent<Greeter>();  // attached after the user: still on its object
        auto& top = s.CreateObject("Parent");
        parent = top.AddComponent<GreeterUser>();
        auto& hidden = s.CreateObject("Hidden", &top);
        hidden.SetActive(false);
        hiddenGreeter = hidden.AddComponent<Greeter>();
        lonely = s.CreateObject("Lonely").AddComponent<GreeterUser>();
    })});
    f.Load(0);
    // Asserted, not just expected, because the next line calls through the reference.
    ASSERT_TRUE(user->own);
    EXPECT_EQ(user->own->Greeting(), "hello from User");
    // The cast gives the address of the greeter's IGreeter part, so both sides are compared as the
    // same type.
    EXPECT_EQ(user->own.Get(), static_cast<IGreeter*>(ownGreeter.Get()));
    EXPECT_EQ(user->below.Get(), static_cast<IGreeter*>(ownGreeter.Get())) << "the object itself comes first";
    EXPECT_FALSE(user->offered);

    EXPECT_FALSE(parent->own);
    ASSERT_TRUE(parent->below) << "inactive descendants are looked at";
    EXPECT_EQ(parent->below->Greeting(), "hello from Hidden");

    // Greeters on unrelated objects elsewhere in the scene must not be found; neither marker
    // searches beyond the object and its descendants.
    EXPECT_FALSE(lonely->own);
    EXPECT_FALSE(lonely->below);
}

TEST_F(DependencyInjection, UnmatchedInKeepsItsValueAndUnmatchedGetBecomesEmpty) {
    engine::Ref<Service> previous;
    engine::Ref<Probe> probe;
    f.Build({CodeScene("s", [&](engine::Scene& s) {
        s.CreateObject("Systems").AddComponent<DI::MonoDI>();
        auto& keeper = s.CreateObject("Keeper");
        previous = keeper.AddComponent<Service>();
        auto& obj = s.CreateObject("Probe");
        // While the object is inactive its probe is not injected, which leaves time to put values
        // into the slots by hand.
        obj.SetActive(false);
        probe = obj.AddComponent<Probe>();
    })});
    f.Load(0);
    // Keeper lies outside the root's hierarchy, so its Service is not offered and the In lookup
    // finds nothing to replace this value with.
    probe->inThenGet = previous;
    probe->own = previous;
    probe->Owner().SetActive(true);  // created now: injected now
    EXPECT_EQ(probe->inThenGet, previous);
    // Get writes its result even when it finds nothing, so the value set by hand is cleared.
    EXPECT_FALSE(probe->own);
}

// Three probes are needed to tell the phases apart: running both phases object by object would
// give A:start, A:after, B:start.
TEST_F(DependencyInjection, ComponentsPresentAtLoadGetAllFirstPhasesThenAllSecondPhases) {
    f.Build({CodeScene("s", [&](engine::Scene& s) {
        s.CreateObject("Systems").AddComponent<DI::MonoDI>();
        for (const char* name : {"A", "B", "C"}) s.CreateObject(name).AddComponent<Probe>();
    })});
    f.Load(0);
    EXPECT_TRUE(Calls().empty());  // nothing before the root's first frame
    f.Frames(1);
    // Only the six phase entries are compared, since OnFirstFrame may add entries behind them in
    // the same frame.
    const std::vector<std::string> phases(Calls().begin(), Calls().begin() + 6);
    EXPECT_EQ(phases, (std::vector<std::string>{"A:start", "B:start", "C:start", "A:after", "B:after", "C:after"}));
    EXPECT_TRUE(DI::MonoDI::Instance()->WasStarted());
}

TEST_F(DependencyInjection, ComponentCreatedAfterTheFirstFrameGetsBothPhasesInItsCreationStep) {
    engine::SceneObject* late = nullptr;
    f.Build({CodeScene("s", [&](engine::Scene& s) {
        s.CreateObject("Systems").AddComponent<DI::MonoDI>();
        late = &s.CreateObject("Late");
        late->SetActive(false);
        late->AddComponent<Probe>();
    })});
    f.Load(0);
    f.Frames(1);
    // Cleared just before activation, so what follows can only come from SetActive and later.
    Calls().clear();
    late->SetActive(true);
    // Compared before another frame runs: both phases must happen inside SetActive, and the
    // first-frame call must not have come yet.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Late:start", "Late:after"}));
    f.Frames(1);
    EXPECT_EQ(Calls().back(), "Late:first");
}

TEST_F(DependencyInjection, SingleMonoCreatedAfterTheListWasBuiltIsInjectedButNotOffered) {
    engine::Ref<Probe> probe;
    f.Build({CodeScene("s", [&](engine::Scene& s) {
        s.CreateObject("Systems").AddComponent<DI::MonoDI>();
        probe = s.CreateObject("Probe").AddComponent<Probe>();
    })});
    f.Load(0);
    // The list was built during Load and is not extended for components added later.
    auto single = f.Scene().CreateObject("LateSingle").AddComponent<Single>();
    auto probe2 = f.Scene().CreateObject("Probe2").AddComponent<Probe>();
    EXPECT_TRUE(single->Bus());  // injected
    EXPECT_FALSE(probe2->single);  // never offered
}

// The root's hierarchy and the search for SingleMono components both find it, so it is listed
// twice. The error is logged, but loading goes on.
TEST_F(DependencyInjection, SingleMonoInsideTheRootHierarchyIsReportedAndOfferedTwice) {
    engine::LogCapture log;
    f.Build({CodeScene("s", [&](engine::Scene& s) {
        auto& root = s.CreateObject("Systems");
        root.AddComponent<DI::MonoDI>();
        root.AddComponent<Single>();
        s.CreateObject("Probe").AddComponent<Probe>();
    })});
    f.Load(0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "must not be put into the system object that carries MonoDI"));
    int offered = 0;
    // Counts by exact type, the same key that In slots are matched with.
    for (const auto& entry : DI::MonoDI::Instance()->InjectionList())
        offered += entry.type == std::type_index(typeid(Single)) ? 1 : 0;
    EXPECT_EQ(offered, 2);
}

TEST_F(DependencyInjection, ASceneWithoutARootReportsOnceAndInjectsNothing) {
    engine::LogCapture log;
    engine::Ref<Probe> a, b;
    f.Build({CodeScene("s", [&](engine::Scene& s) {
        a = s.CreateObject("A").AddComponent<Probe>();
        b = s.CreateObject("B").AddComponent<Probe>();
    })});
    f.Load(0);
    // Two probes lack a root, but the message must appear once for the scene, not once for each
    // component.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_FALSE(a->Bus());
    EXPECT_FALSE(b->Bus());
}

TEST_F(DependencyInjection, EachSceneHasItsOwnRootAndBus) {
    engine::Ref<Probe> first;
    // Used for both scenes, so each load points first at the probe of the newly loaded scene.
    auto scene = [&](engine::Scene& s) {
        s.CreateObject("Systems").AddComponent<DI::MonoDI>();
        first = s.CreateObject("Probe").AddComponent<Probe>();
    };
    f.Build({CodeScene("a", scene), CodeScene("b", scene)});
    f.Load(0);
    // These copies are taken before the second load because first is overwritten by it; they show
    // that references to destroyed components become empty.
    auto firstBus = first->Bus();
    auto firstRoot = DI::MonoDI::Instance();
    f.Load(1);
    EXPECT_FALSE(firstBus);   // destroyed with its scene
    EXPECT_FALSE(firstRoot);
    EXPECT_TRUE(first->Bus());
    EXPECT_EQ(DI::MonoDI::Instance()->Owner().GetScene().BuildIndex(), 1);
}

TEST_F(DependencyInjection, FindSkipsInactiveObjects) {
    f.Build({CodeScene("s", [&](engine::Scene& s) {
        auto& hidden = s.CreateObject("Hidden");
        hidden.SetActive(false);
        // The child is not switched off itself; it counts as inactive through its parent.
        s.CreateObject("Child", &hidden).AddComponent<Service>();
    })});
    f.Load(0);
    EXPECT_TRUE(DI::SceneObjectUtils::Find<Service>().empty());
    // A derived component on an active object is found under its base class, so the single result
    // also shows that Find is not limited to the exact class.
    auto visible = f.Scene().CreateObject("Visible").AddComponent<DerivedService>();
    const auto found = DI::SceneObjectUtils::Find<Service>();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], engine::Ref<Service>(visible));
}
