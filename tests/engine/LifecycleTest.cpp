// The moments of a component's life: which steps run, in what order, and when.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "engine/core/Scene.h"
#include "tests/engine/EngineTest.h"

using engine::Ref;
using engine::SceneObject;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace engine_test {
namespace {

// A parent P with a child C with a child G, and an inactive root Outsider; their probes are named
// p, c, g and o.
struct Family {
    // Plain pointers into the loaded scene. They do not keep the objects alive, so a test that
    // destroys one must not read through it afterwards.
    SceneObject* p;
    SceneObject* c;
    SceneObject* g;
    SceneObject* outsider;
};

class Lifecycle : public EngineTest {
public:
    // Loads a new family and returns pointers to its objects. The creation and activation calls of
    // p, c and g are in the record on return, so callers clear it before the part they want to
    // compare.
    Family LoadFamily() {
        Family f{};
        LoadCode([&](engine::Scene& s) {
            f.p = &s.CreateObject("P");
            f.c = &s.CreateObject("C", f.p);
            f.g = &s.CreateObject("G", f.c);
            f.outsider = &s.CreateObject("Outsider");
            // Comes before its probe is added, so "o" stays uncreated until a test activates this
            // object.
            f.outsider->SetActive(false);
            AddProbe(*f.p, "p");
            AddProbe(*f.c, "c");
            AddProbe(*f.g, "g");
            AddProbe(*f.outsider, "o");
        });
        return f;
    }
    // Marks the end of every frame in the record (frame tasks run before the destructions).
    void MarkFrameEnds() {
        // Release keeps the task registered. Without it the returned connection would be a
        // temporary that takes the task out again at the end of this statement.
        rt.AddFrameTask([] { Calls().push_back("--end"); }).Release();
    }
};

TEST_F(Lifecycle, SceneStartCreatesAndActivatesActiveObjectsInHierarchyOrder) {
    // Both results start at values that fail the checks below, so a hook that did not run cannot
    // pass unnoticed.
    std::size_t objectsSeenAtFirstCreation = 0;
    bool parentSetAtFirstCreation = false;
    LoadCode([&](engine::Scene& s) {
        auto& a = s.CreateObject("A");
        auto& c = s.CreateObject("C");
        auto& b = s.CreateObject("B", &a);  // made after C, but comes before it in hierarchy order
        auto a1 = AddProbe(a, "a1");
        AddProbe(a, "a2");
        AddProbe(c, "c");
        AddProbe(b, "b");
        // a1 is the first component of the first object, so its creation step is the earliest
        // moment at which a step can look at the scene.
        a1->hook = [&](Probe& p, Moment m) {
            if (m != Moment::Creation) return;
            objectsSeenAtFirstCreation = p.GetScene().AllObjects().size();
            // Index 1 is B, because AllObjects follows the hierarchy (A, B, C) and not the order
            // of making (A, C, B).
            parentSetAtFirstCreation = p.GetScene().AllObjects()[1]->Parent() == &p.Owner();
        };
        EXPECT_THAT(Calls(), IsEmpty()) << "no step runs while the scene is being built";
    });
    // Creation and activation come as a pair for one component before the next component starts.
    // The steps are not run as two passes over the scene.
    EXPECT_THAT(TakeCalls(), ElementsAre("a1.Creation", "a1.Activation", "a2.Creation", "a2.Activation", "b.Creation",
                                         "b.Activation", "c.Creation", "c.Activation"));
    EXPECT_EQ(objectsSeenAtFirstCreation, 3u) << "every object exists before the first creation step";
    EXPECT_TRUE(parentSetAtFirstCreation) << "the hierarchy is final before the first creation step";
}

TEST_F(Lifecycle, ObjectInactiveAtLoadIsCreatedWhenFirstActivatedAndNeverBefore) {
    SceneObject* dormant = nullptr;
    Ref<Probe> d, e;
    LoadCode([&](engine::Scene& s) {
        AddProbe(s.CreateObject("A"), "a");
        dormant = &s.CreateObject("D");
        // Only D is switched off. E is active itself but lies below D, so it has to wait as well.
        dormant->SetActive(false);
        d = AddProbe(*dormant, "d");
        e = AddProbe(s.CreateObject("E", dormant), "e");
    });
    EXPECT_THAT(TakeCalls(), ElementsAre("a.Creation", "a.Activation"));
    Frames(3);
    EXPECT_FALSE(d->WasCreated());
    EXPECT_FALSE(e->WasCreated());
    // Three frames have passed, and only calls starting with "a." may be there.
    for (const auto& call : TakeCalls()) EXPECT_EQ(call.rfind("a.", 0), 0u) << call;

    dormant->SetActive(true);
    EXPECT_THAT(TakeCalls(), ElementsAre("d.Creation", "d.Activation", "e.Creation", "e.Activation"));
    // Stops the two from recording their frame steps; the flags checked next tell whether the
    // first frame took place.
    d->recordFrames = e->recordFrames = false;
    Frames(1);
    EXPECT_TRUE(d->HadFirstFrame());
    EXPECT_TRUE(e->HadFirstFrame());
    // The probe "a" still records its frame steps, so the record is not empty at this point.
    Calls().clear();

    // A second activation is not a second creation.
    dormant->SetActive(false);
    dormant->SetActive(true);
    // One SetActive call runs through the whole subtree before the next: both deactivations, then
    // both activations, parent first each time.
    EXPECT_THAT(TakeCalls(), ElementsAre("d.Deactivation", "e.Deactivation", "d.Activation", "e.Activation"));
}

TEST_F(Lifecycle, FirstFrameStepRunsOnceBeforeTheFirstFrameStepInTheFrameAfterCreation) {
    SceneObject* holder = nullptr;
    LoadCode([&](engine::Scene& s) {
        holder = &s.CreateObject("A");
        auto a = AddProbe(*holder, "a");
        a->hook = [&](Probe& p, Moment m) {
            // The counter goes up only on a Frame moment, because && skips the increment
            // otherwise. It is 1 in the first frame and 2 in the second, so "n" is added exactly
            // once, in the middle of the frame steps of frame 2.
            if (m == Moment::Frame && ++p.Counter == 2) AddProbe(*holder, "n");  // added in frame 2
        };
    });
    Calls().clear();
    MarkFrameEnds();
    Frames(3);
    // In frame 2 "n" exists before the late steps run and still gets none. A component added in
    // mid-frame joins as a whole in the next frame, beginning with its first-frame step.
    EXPECT_THAT(TakeCalls(), ElementsAre(
                                 // frame 1
                                 "a.FirstFrame", "a.Frame", "a.LateFrame", "--end",
                                 // frame 2: the new component is created at once, but its frame steps wait
                                 "a.Frame", "n.Creation", "n.Activation", "a.LateFrame", "--end",
                                 // frame 3
                                 "n.FirstFrame", "a.Frame", "n.Frame", "a.LateFrame", "n.LateFrame", "--end"));
}

// Waits before it notes anything, so starting it records nothing at that moment. The coroutine
// holds only a reference to the probe, which therefore has to outlive it.
engine::Routine NoteEachFrame(Probe& p) {
    for (;;) {
        co_await engine::WaitFrame{};
        p.Note("routine");
    }
}

TEST_F(Lifecycle, AFrameRunsEveryFrameStepThenTheRoutinesThenEveryLateStep) {
    LoadCode([&](engine::Scene& s) {
        auto a = AddProbe(s.CreateObject("A"), "a");
        AddProbe(s.CreateObject("B"), "b");
        a->hook = [](Probe& p, Moment m) {
            // Started once, from the first-frame step. That frame is run and cleared below, so the
            // comparison covers two frames in which the routine is already going.
            if (m == Moment::FirstFrame) p.StartRoutine(NoteEachFrame(p));
        };
    });
    Frames(1);
    // Leaves out the starting frame, whose record also holds the first-frame steps.
    Calls().clear();
    MarkFrameEnds();
    Frames(2);
    // The routine belongs to a, yet it runs only after b's frame step: routines form a phase of
    // their own between the frame and the late steps.
    EXPECT_THAT(TakeCalls(), ElementsAre("a.Frame", "b.Frame", "a.routine", "a.LateFrame", "b.LateFrame", "--end",
                                         "a.Frame", "b.Frame", "a.routine", "a.LateFrame", "b.LateFrame", "--end"));
}

// One row of the table: before sets the scene up, act is the single change under test, and steps
// is the complete record expected from it. An empty list demands that nothing runs.
struct ActiveCase {
    const char* name;
    std::function<void(const Family&)> before;  // not recorded
    std::function<void(const Family&)> act;
    std::vector<std::string> steps;
    // g is the deepest object and no row switches it directly, so its state shows what it inherits
    // from the ancestors.
    bool gActiveAfter;
};

TEST_F(Lifecycle, ActivationAndDeactivationFollowTheAncestors) {
    const ActiveCase cases[] = {
        {"deactivating the parent deactivates the descendants, parents first",
         [](const Family&) {},
         [](const Family& f) { f.p->SetActive(false); },
         {"p.Deactivation", "c.Deactivation", "g.Deactivation"},
         false},
        {"a descendant already off gets no second deactivation",
         [](const Family& f) { f.c->SetActive(false); },
         [](const Family& f) { f.p->SetActive(false); },
         {"p.Deactivation"},
         false},
        {"reactivating the parent leaves a descendant that is off itself inactive",
         [](const Family& f) {
             // The child is switched off first, so its own flag is already false when the parent
             // goes. Bringing the parent back must not overrule that flag.
             f.c->SetActive(false);
             f.p->SetActive(false);
         },
         [](const Family& f) { f.p->SetActive(true); },
         {"p.Activation"},
         false},
        {"switching a child on under an inactive parent does nothing yet",
         [](const Family& f) {
             // Both flags are off. Setting only the child's leaves it inactive in the hierarchy,
             // since the parent above is still off.
             f.c->SetActive(false);
             f.p->SetActive(false);
         },
         [](const Family& f) { f.c->SetActive(true); },
         {},
         false},
        {"... until the parent comes back",
         [](const Family& f) {
             f.c->SetActive(false);
             f.p->SetActive(false);
             // The child's own flag is on again, but the activation is still owed. It comes with
             // the parent's return, in the order p, c, g.
             f.c->SetActive(true);
         },
         [](const Family& f) { f.p->SetActive(true); },
         {"p.Activation", "c.Activation", "g.Activation"},
         true},
        {"setting the flag it already has does nothing",
         [](const Family&) {},
         [](const Family& f) { f.p->SetActive(true); },
         {},
         true},
        {"moving under an inactive object deactivates",
         [](const Family&) {},
         [](const Family& f) { f.c->SetParent(f.outsider); },
         {"c.Deactivation", "g.Deactivation"},
         false},
        {"moving out from under an inactive parent activates",
         [](const Family& f) { f.p->SetActive(false); },
         [](const Family& f) { f.c->SetParent(nullptr); },
         {"c.Activation", "g.Activation"},
         true},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        // A new family for each row, so no row inherits flags or parents changed by the one
        // before.
        const Family f = LoadFamily();
        tc.before(f);
        // Removes the calls of the loading and of before, leaving only what act records.
        Calls().clear();
        tc.act(f);
        // Compares the record without taking it; the clear in the next round empties it.
        EXPECT_EQ(Calls(), tc.steps);
        EXPECT_EQ(f.g->ActiveInHierarchy(), tc.gActiveAfter);
    }
}

TEST_F(Lifecycle, InactiveObjectsGetNoFrameSteps) {
    SceneObject* parent = nullptr;
    LoadCode([&](engine::Scene& s) {
        parent = &s.CreateObject("P");
        AddProbe(s.CreateObject("C", parent), "c");
    });
    // Uses up the first-frame step, so the expectation at the end can show that reactivating does
    // not bring it back.
    Frames(1);
    parent->SetActive(false);
    Calls().clear();
    // Several frames rather than one, so steps that were merely delayed would show up too.
    Frames(3);
    EXPECT_THAT(TakeCalls(), IsEmpty());
    parent->SetActive(true);
    Frames(1);
    EXPECT_THAT(TakeCalls(), ElementsAre("c.Activation", "c.Frame", "c.LateFrame")) << "the first frame came before";
}

TEST_F(Lifecycle, DisabledComponentIsCreatedButNotActivatedUntilEnabled) {
    Ref<Probe> d;
    SceneObject* object = nullptr;
    LoadCode([&](engine::Scene& s) {
        object = &s.CreateObject("A");
        d = AddProbe(*object, "d");
        // Disabled inside the builder, before any step can run.
        d->SetEnabled(false);
    });
    // Creation depends on the object being active, not on the component being enabled. Only the
    // activation is held back.
    EXPECT_THAT(TakeCalls(), ElementsAre("d.Creation"));
    Frames(2);
    EXPECT_THAT(TakeCalls(), IsEmpty());

    d->SetEnabled(true);
    EXPECT_THAT(TakeCalls(), ElementsAre("d.Activation"));
    Frames(1);
    // The first-frame step was not used up by the two frames spent disabled; it waits for the
    // first frame in which the component is enabled.
    EXPECT_THAT(TakeCalls(), ElementsAre("d.FirstFrame", "d.Frame", "d.LateFrame"));

    d->SetEnabled(false);
    Frames(1);
    // The deactivation is all there is: the frame that follows adds no steps for a disabled
    // component.
    EXPECT_THAT(TakeCalls(), ElementsAre("d.Deactivation"));

    // While disabled, its object's comings and goings do not reach it.
    object->SetActive(false);
    object->SetActive(true);
    EXPECT_THAT(TakeCalls(), IsEmpty());
    // The object is active again here, so the component's own flag is what makes this false.
    EXPECT_FALSE(d->IsActiveAndEnabled());
}

TEST_F(Lifecycle, DisablingAComponentOnAnInactiveObjectAndEnablingItAgainIsQuiet) {
    SceneObject* object = nullptr;
    Ref<Probe> d;
    LoadCode([&](engine::Scene& s) {
        object = &s.CreateObject("A");
        d = AddProbe(*object, "d");
    });
    object->SetActive(false);
    Calls().clear();
    // The component was already deactivated along with its object, so changing its flag alters
    // nothing that is in effect.
    d->SetEnabled(false);
    d->SetEnabled(true);
    EXPECT_THAT(TakeCalls(), IsEmpty());
    object->SetActive(true);
    // The flag ended up enabled, so the object's return activates the component. There is no
    // second creation, which took place at load.
    EXPECT_THAT(TakeCalls(), ElementsAre("d.Activation"));
}

TEST_F(Lifecycle, DestructionWaitsForTheEndOfTheFrameThenDeactivatesAndDestroys) {
    SceneObject* victim = nullptr;
    Ref<Probe> v1, v2;
    LoadCode([&](engine::Scene& s) {
        auto a = AddProbe(s.CreateObject("A"), "a");
        victim = &s.CreateObject("V");
        v1 = AddProbe(*victim, "v1");
        v2 = AddProbe(*victim, "v2");
        a->hook = [&](Probe& p, Moment m) {
            if (m != Moment::Frame) return;
            // Requested during the first frame step of the frame, ahead of the victim's own. The
            // victim still receives its frame and late steps in that frame.
            p.GetScene().Destroy(*victim);
            EXPECT_TRUE(v1) << "still there until the end of the frame";
        };
    });
    // Taken while the object is alive. After the frame the plain pointer is dangling, whereas the
    // Ref can still be asked and answers false.
    const Ref<SceneObject> victimRef = victim->Self();
    Calls().clear();
    MarkFrameEnds();
    Frames(1);
    // After the mark each component is finished before the next one: v1 is deactivated and
    // destroyed, then v2. Quitting orders the same steps differently, as a later test shows.
    EXPECT_THAT(TakeCalls(), ElementsAre("a.FirstFrame", "v1.FirstFrame", "v2.FirstFrame", "a.Frame", "v1.Frame",
                                         "v2.Frame", "a.LateFrame", "v1.LateFrame", "v2.LateFrame", "--end",
                                         "v1.Deactivation", "v1.Destruction", "v2.Deactivation", "v2.Destruction"));
    EXPECT_FALSE(v1);
    EXPECT_FALSE(v2);
    EXPECT_FALSE(victimRef);
    EXPECT_EQ(Scene().Roots().size(), 1u);
}

// The record grouped by component label, each component's own steps in their order.
std::map<std::string, std::vector<std::string>> ByLabel(const std::vector<std::string>& calls) {
    // Splits at the first dot, so "g.Deactivation" is filed as "Deactivation" under "g". A
    // component that recorded nothing has no entry. The order between components is lost, which
    // lets the destruction table leave it open.
    std::map<std::string, std::vector<std::string>> out;
    for (const auto& call : calls) {
        const auto dot = call.find('.');
        // Text without a dot would be filed whole, under itself: find gives npos, and npos + 1
        // wraps around to 0.
        out[call.substr(0, dot)].push_back(call.substr(dot + 1));
    }
    return out;
}

// One row of the destruction table. A label missing from steps means that its component must
// record nothing, so an empty map demands complete silence.
struct DestroyCase {
    const char* name;
    std::function<void(const Family&)> before;
    std::function<void(const Family&)> request;
    std::map<std::string, std::vector<std::string>> steps;
};

TEST_F(Lifecycle, DestructionStepsDependOnWhatTheComponentWentThrough) {
    // What a component that is active when it is destroyed goes through, in this order.
    const std::vector<std::string> both = {"Deactivation", "Destruction"};
    const DestroyCase cases[] = {
        {"active object with descendants: every component is deactivated, then destroyed",
         [](const Family&) {},
         [](const Family& f) { f.p->GetScene().Destroy(*f.p); },
         {{"p", both}, {"c", both}, {"g", both}}},
        {"deactivated object: destroyed, not deactivated again",
         [](const Family& f) { f.c->SetActive(false); },
         [](const Family& f) { f.p->GetScene().Destroy(*f.c); },
         {{"c", {"Destruction"}}, {"g", {"Destruction"}}}},
        {"never created (inactive at load): no step at all",
         [](const Family&) {},
         [](const Family& f) { f.p->GetScene().Destroy(*f.outsider); },
         {}},
        {"one component: only that one goes",
         [](const Family&) {},
         [](const Family& f) { f.p->GetScene().Destroy(*f.g->Components().front()); },
         {{"g", both}}},
        {"requested twice: carried out once",
         [](const Family&) {},
         [](const Family& f) {
             // Two requests in the same frame for the same object; "g" must still show a single
             // pair of steps.
             f.p->GetScene().Destroy(*f.g);
             f.p->GetScene().Destroy(*f.g);
         },
         {{"g", both}}},
        {"a destruction step that asks for another: both at the same end of frame",
         [](const Family& f) {
             // The hook runs long after this setup function has returned, so it keeps its own copy
             // of the pointer instead of a reference to f.
             f.g->GetComponent<Probe>()->hook = [o = f.outsider](Probe& p, Moment m) {
                 if (m == Moment::Destruction) p.GetScene().Destroy(*o);
             };
             // On and off again, so that "o" has been created but is inactive. It therefore owes a
             // destruction step and no deactivation, unlike in the row where it was never created.
             f.outsider->SetActive(true);
             f.outsider->SetActive(false);
         },
         [](const Family& f) { f.p->GetScene().Destroy(*f.g); },
         {{"g", both}, {"o", {"Destruction"}}}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        const Family f = LoadFamily();
        // Lets the first-frame steps pass before the case begins.
        Frames(1);
        for (auto* o : Scene().AllObjects())
            for (auto& p : o->GetComponents<Probe>()) p->recordFrames = false;
        tc.before(f);
        tc.request(f);
        // Cleared after the request, so the comparison holds only what the coming frame runs.
        // Steps run directly by Destroy would be lost here and the row would fail.
        Calls().clear();
        Frames(1);
        EXPECT_EQ(ByLabel(TakeCalls()), tc.steps);
    }
}

TEST_F(Lifecycle, ApplicationQuitStepsComeBeforeTheTeardown) {
    SceneObject* sleeper = nullptr;
    LoadCode([&](engine::Scene& s) {
        AddProbe(s.CreateObject("A"), "a");
        AddProbe(s.CreateObject("B"), "b");
        sleeper = &s.CreateObject("Never");
        // Inactive from the start, so its probe is never created and none of the quit or teardown
        // steps below belong to it.
        sleeper->SetActive(false);
        AddProbe(*sleeper, "never");
    });
    Frames(1);
    Calls().clear();
    rt.Quit();
    // Three passes over the scene: the quit steps, then the deactivations, then the destructions.
    // So b is still there while a is being deactivated, unlike in a destruction at the end of a
    // frame, which finishes one component at a time.
    EXPECT_THAT(TakeCalls(), ElementsAre("a.ApplicationQuit", "b.ApplicationQuit", "a.Deactivation", "b.Deactivation",
                                         "a.Destruction", "b.Destruction"));
    EXPECT_FALSE(rt.HasScene());
    rt.Quit();
    EXPECT_THAT(TakeCalls(), IsEmpty()) << "quitting twice quits once";
}

TEST_F(Lifecycle, QuitDestroysCreatedButDeactivatedComponentsWithoutDeactivatingThemAgain) {
    SceneObject* later = nullptr;
    LoadCode([&](engine::Scene& s) {
        later = &s.CreateObject("Later");
        AddProbe(*later, "l");
    });
    // Has been created and activated by now, so a destruction step is owed while the deactivation
    // is already done.
    later->SetActive(false);
    Calls().clear();
    rt.Quit();
    auto calls = TakeCalls();
    // This test leaves open whether an inactive component hears of the quit, and looks only at the
    // teardown.
    std::erase(calls, "l.ApplicationQuit");
    EXPECT_THAT(calls, ElementsAre("l.Destruction"));
}

TEST_F(Lifecycle, ComponentsAddedAtRuntimeStartAtOnceOnActiveObjectsAndWaitOnInactiveOnes) {
    SceneObject* on = nullptr;
    SceneObject* off = nullptr;
    LoadCode([&](engine::Scene& s) {
        on = &s.CreateObject("On");
        off = &s.CreateObject("Off");
        off->SetActive(false);
    });
    Frames(1);
    // Added between frames to an active object: both steps run inside the call, while the
    // first-frame step waits for the next frame.
    auto live = AddProbe(*on, "live");
    EXPECT_THAT(TakeCalls(), ElementsAre("live.Creation", "live.Activation"));
    auto waiting = AddProbe(*off, "waiting");
    // The new object is active itself, but it is made under an inactive parent and so has to wait
    // like "waiting".
    auto child = AddProbe(Scene().CreateObject("Child", off), "child");
    Frames(1);
    EXPECT_THAT(TakeCalls(), ElementsAre("live.FirstFrame", "live.Frame", "live.LateFrame"));
    EXPECT_FALSE(waiting->WasCreated());
    off->SetActive(true);
    // A single activation starts both, the component on the object itself before the one on its
    // child.
    EXPECT_THAT(TakeCalls(),
                ElementsAre("waiting.Creation", "waiting.Activation", "child.Creation", "child.Activation"));
}

TEST_F(Lifecycle, AComponentThatDeactivatesItsObjectWhileCreatedHoldsBackItsSiblings) {
    SceneObject* object = nullptr;
    LoadCode([&](engine::Scene& s) {
        object = &s.CreateObject("O");
        auto first = AddProbe(*object, "first");
        AddProbe(*object, "second");
        AddProbe(s.CreateObject("Child", object), "child");
        first->hook = [](Probe& p, Moment m) {
            // Runs in the middle of the creation step, before the component's own activation and
            // before its siblings have had their turn.
            if (m == Moment::Creation) p.Owner().SetActive(false);
        };
    });
    // "first" has no activation and so no deactivation either. "second" and the child are not even
    // created, because their object is inactive by then.
    EXPECT_THAT(TakeCalls(), ElementsAre("first.Creation"));
    object->SetActive(true);
    // "first" resumes with the activation it still lacked and is not created again, so its hook
    // does not switch the object off a second time.
    EXPECT_THAT(TakeCalls(), ElementsAre("first.Activation", "second.Creation", "second.Activation", "child.Creation",
                                         "child.Activation"));
}

TEST_F(Lifecycle, CreationStepCanActivateAnObjectFurtherOnWithoutStartingItTwice) {
    SceneObject* dormant = nullptr;
    LoadCode([&](engine::Scene& s) {
        // Made first, so its creation step comes while the scene start has not yet reached
        // Dormant.
        auto waker = AddProbe(s.CreateObject("Waker"), "waker");
        dormant = &s.CreateObject("Dormant");
        dormant->SetActive(false);
        AddProbe(*dormant, "d");
        waker->hook = [&](Probe&, Moment m) {
            if (m == Moment::Creation) dormant->SetActive(true);
        };
    });
    // Dormant starts completely inside the waker's creation step, which is why both "d" steps
    // precede the waker's activation. When the scene start then comes to Dormant, it is already
    // under way and gets nothing more.
    EXPECT_THAT(TakeCalls(), ElementsAre("waker.Creation", "d.Creation", "d.Activation", "waker.Activation"));
}

}  // namespace
}  // namespace engine_test
