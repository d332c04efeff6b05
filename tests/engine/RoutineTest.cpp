// Timed routines: when their steps run, how they wait, and every way they end.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "tests/engine/EngineTest.h"

using engine::Ref;
using engine::RoutineHandle;
using engine::SceneObject;
using engine::WaitFrame;
using engine::WaitSeconds;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace engine_test {
namespace {

// Appends the current frame number, so "step2" noted in frame 2 reads "step2@2" and a test can
// check when a step ran as well as that it ran.
std::string FrameNote(const std::string& what) { return what + "@" + std::to_string(engine::Time::FrameCount()); }

engine::Routine TwoSteps(Probe& p) {
    p.Note("step1");
    co_await WaitFrame{};
    p.Note(FrameNote("step2"));
}

// Has no end of its own: it goes on until it is stopped or its component or object ends it.
engine::Routine Ticks(Probe& p) {
    for (;;) {
        co_await WaitFrame{};
        p.Note("tick");
    }
}

// The coroutine keeps its own copy of seconds but only a reference to the probe, so the probe must
// still exist whenever a step resumes.
engine::Routine WaitThenNote(Probe& p, float seconds) {
    co_await WaitSeconds{seconds};
    p.Note(FrameNote("waited"));
}

// Waits of both kinds in turn: each counts from the step that began it.
engine::Routine MixedWaits(Probe& p, float seconds) {
    co_await WaitSeconds{seconds};
    p.Note(FrameNote("seconds1"));
    co_await WaitFrame{};
    p.Note(FrameNote("frame"));
    co_await WaitFrame{};
    p.Note(FrameNote("frame"));
    co_await WaitSeconds{seconds};
    p.Note(FrameNote("seconds2"));
}

engine::Routine NoteOnly(Probe& p) {
    p.Note("ran");
    // Makes this function a coroutine although it never waits.
    co_return;
}

// Fixture with two independent probes: tests act on "a" and use "b" as the bystander that must be
// unaffected. LoadTwo has to run before the members are used, and calling it again gives a case a
// newly loaded scene.
class Routines : public EngineTest {
public:
    // One active object "A" with probe "a" (frame steps unrecorded) and an object "B" with probe "b".
    void LoadTwo() {
        LoadCode([this](engine::Scene& s) {
            parent = &s.CreateObject("Parent");
            // A sits below Parent so that tests can act on an ancestor. B is created without that
            // parent, so nothing done to Parent reaches it.
            a = AddProbe(s.CreateObject("A", parent), "a");
            b = AddProbe(s.CreateObject("B"), "b");
            a->recordFrames = b->recordFrames = false;
        });
        // Drops the entries made by loading, so tests see only what they cause themselves.
        Calls().clear();
    }
    [[nodiscard]] std::size_t Count(const std::string& entry) const {
        return static_cast<std::size_t>(std::count(Calls().begin(), Calls().end(), entry));
    }

    SceneObject* parent = nullptr;
    // A reference tests false once its component is destroyed, whereas the plain parent pointer
    // does not change. Check a before touching parent after a destruction.
    Ref<Probe> a, b;
};

TEST_F(Routines, FirstStepRunsBeforeStartReturnsAndTheRestAfterEachWait) {
    LoadTwo();
    Frames(1);
    Calls().clear();
    const RoutineHandle h = a->StartRoutine(TwoSteps(*a));
    a->Note("returned");
    // "step1" comes before "returned" because StartRoutine itself runs the routine up to its first
    // wait.
    EXPECT_THAT(TakeCalls(), ElementsAre("a.step1", "a.returned"));
    EXPECT_TRUE(h);
    EXPECT_TRUE(Scene().Routines().IsRunning(h));
    Frames(1);
    EXPECT_THAT(TakeCalls(), ElementsAre("a.step2@2"));
    EXPECT_FALSE(Scene().Routines().IsRunning(h)) << "a routine that returned is over";
}

TEST_F(Routines, ARoutineThatEndsInItsFirstStepGivesAnEmptyHandle) {
    LoadTwo();
    const RoutineHandle h = a->StartRoutine(NoteOnly(*a));
    EXPECT_THAT(TakeCalls(), ElementsAre("a.ran"));
    // The routine was already over when StartRoutine returned, so there is nothing left for a
    // handle to refer to.
    EXPECT_FALSE(h);
    EXPECT_EQ(Scene().Routines().RunningCount(), 0u);
}

TEST_F(Routines, AFrameWaitResumesInTheNextFrameWhereverItWasStarted) {
    struct Case {
        Moment startedIn;
        int frame;  // counted from the scene's load
    };
    const Case cases[] = {{Moment::FirstFrame, 1}, {Moment::Frame, 2}, {Moment::LateFrame, 2}};
    for (const auto& tc : cases) {
        SCOPED_TRACE(static_cast<int>(tc.startedIn));
        LoadTwo();
        // Frames are counted relative to the load, so the expectations do not depend on where the
        // frame counter stands in each case.
        const auto loaded = engine::Time::FrameCount();
        a->recordFrames = true;
        a->hook = [tc, loaded](Probe& p, Moment now) {
            // The frame check limits the start to one frame; Frame and LateFrame come round again
            // and would start further routines.
            if (now == tc.startedIn && engine::Time::FrameCount() == loaded + tc.frame) p.StartRoutine(TwoSteps(p));
        };
        Frames(4);
        auto calls = TakeCalls();
        // Recording frame steps adds many entries, so only those of TwoSteps are kept. A start in
        // LateFrame of frame 2 after the load must give step2 in frame 3, just as a start in Frame
        // does.
        std::erase_if(calls, [](const std::string& c) { return c.find("step") == std::string::npos; });
        EXPECT_THAT(calls, ElementsAre("a.step1", "a.step2@" + std::to_string(loaded + tc.frame + 1)));
    }
}

engine::Routine Starter(Probe& p) {
    co_await WaitFrame{};
    p.Note(FrameNote("starter"));
    p.StartRoutine(TwoSteps(p));
}

TEST_F(Routines, ARoutineStartedByARoutineRunsItsFirstStepAtOnceAndWaitsForTheNextFrame) {
    LoadTwo();
    a->StartRoutine(Starter(*a));
    Frames(3);
    // The inner routine begins during the step of frame 1, yet its own wait ends in frame 2: a
    // routine added while others are being resumed is not resumed again in that same frame.
    EXPECT_THAT(TakeCalls(), ElementsAre("a.starter@1", "a.step1", "a.step2@2"));
}

struct SecondsCase {
    float seconds;
    float dt;
    float timeScale;
    int frames;  // after the frame it was started in
};

TEST_F(Routines, ASecondsWaitEndsOnTheFrameWhereThatMuchScaledTimeHasPassed) {
    // The frame count is seconds / (dt * timeScale), rounded up: 0.2 s at 1/60 s a frame takes 12
    // frames, 24 at half speed and 6 at double speed. A frame longer than the wait ends it at
    // once, in 1 frame, and zero or negative waits still take one frame.
    const SecondsCase cases[] = {
        {0.2f, 1.0f / 60, 1, 12}, {0.5f, 0.1f, 1, 5},   {1.0f, 1.0f / 60, 1, 60}, {0.2f, 1.0f / 60, 0.5f, 24},
        {0.2f, 1.0f / 60, 2, 6},  {0, 1.0f / 60, 1, 1}, {0.2f, 0.25f, 1, 1},      {-1, 1.0f / 60, 1, 1},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(::testing::Message() << tc.seconds << " s at " << tc.dt << " s a frame, scale " << tc.timeScale);
        LoadTwo();
        engine::Time::SetTimeScale(tc.timeScale);
        // Two frames after the load, so the wait begins inside a running frame and not at the
        // load.
        const auto startFrame = engine::Time::FrameCount() + 2;
        a->hook = [tc, startFrame](Probe& p, Moment m) {
            if (m == Moment::Frame && engine::Time::FrameCount() == startFrame)
                p.StartRoutine(WaitThenNote(p, tc.seconds));
        };
        // The wait is due 2 + tc.frames frames after the load, which leaves eight more in which an
        // unwanted second resume would show up.
        Frames(tc.frames + 10, tc.dt);
        EXPECT_THAT(TakeCalls(), ElementsAre("a.waited@" + std::to_string(startFrame + tc.frames)));
        // The scale is set through a static call and not on the scene, so it is put back before
        // the next case loads.
        engine::Time::SetTimeScale(1);
    }
}

// The scheduler goes by the wait each step leaves: a routine whose waits change kind from step to
// step resumes on each one's own frame, beside one that ticks every frame.
TEST_F(Routines, WaitsOfEitherKindInTurnEachEndOnTheirOwnFrame) {
    constexpr float kDt = 0.25f, kSeconds = 0.5f;  // both exact: two frames a seconds wait
    const int perWait = static_cast<int>(kSeconds / kDt);
    LoadTwo();
    const auto startFrame = engine::Time::FrameCount() + 1;
    a->hook = [startFrame](Probe& p, Moment m) {
        if (m == Moment::Frame && engine::Time::FrameCount() == startFrame) p.StartRoutine(MixedWaits(p, kSeconds));
    };
    b->StartRoutine(Ticks(*b));
    Frames(2 * perWait + 10, kDt);
    auto calls = TakeCalls();
    // The ticking routine is there only to share the scheduler; its entries would interleave with
    // those being checked.
    std::erase(calls, "b.tick");
    const auto at = [](const std::string& what, std::int64_t frame) { return "a." + what + "@" + std::to_string(frame); };
    // With startFrame 3 the four notes fall on frames 5, 6, 7 and 9: two frames for a seconds
    // wait, one for each frame wait, then two again.
    const std::int64_t seconds1 = startFrame + perWait;
    EXPECT_THAT(calls, ElementsAre(at("seconds1", seconds1), at("frame", seconds1 + 1), at("frame", seconds1 + 2),
                                   at("seconds2", seconds1 + 2 + perWait)));
}

TEST_F(Routines, WithTimeScaleZeroSecondsWaitsNeverEndButFrameWaitsDo) {
    LoadTwo();
    // Puts the start in frame 1. The 1000 frozen frames lead to frame 1001, and the 12 running
    // ones to frame 1013, the number looked for below.
    Frames(1);
    a->StartRoutine(WaitThenNote(*a, 0.2f));
    b->StartRoutine(Ticks(*b));
    engine::Time::SetTimeScale(0);
    Frames(1000);
    EXPECT_EQ(Count("a.waited@1013"), 0u);
    EXPECT_EQ(Count("b.tick"), 1000u);
    // The ticks account for all 1000 entries, so the waiting routine cannot have noted anything
    // under another frame number either.
    EXPECT_EQ(Calls().size(), 1000u) << "the seconds wait did not end";
    Calls().clear();

    engine::Time::SetTimeScale(1);
    Frames(12);
    EXPECT_EQ(Count("a.waited@1013"), 1u) << "the wait goes on from where scaled time stood";
}

// One way to end a routine. The handle is passed to every case, though only stopping a single
// routine needs it.
struct EndCase {
    const char* name;
    std::function<void(Routines&, RoutineHandle)> end;
};

TEST_F(Routines, ARoutineEndsWithItsObjectOrWhenStopped) {
    const EndCase cases[] = {
        {"its object is deactivated", [](Routines& t, RoutineHandle) { t.a->Owner().SetActive(false); }},
        {"an ancestor is deactivated", [](Routines& t, RoutineHandle) { t.parent->SetActive(false); }},
        {"its object is destroyed", [](Routines& t, RoutineHandle) { t.Scene().Destroy(t.a->Owner()); }},
        {"its component is destroyed", [](Routines& t, RoutineHandle) { t.Scene().Destroy(*t.a); }},
        {"an ancestor is destroyed", [](Routines& t, RoutineHandle) { t.Scene().Destroy(*t.parent); }},
        {"it is stopped", [](Routines& t, RoutineHandle h) { t.a->StopRoutine(h); }},
        {"all its component's routines are stopped", [](Routines& t, RoutineHandle) { t.a->StopAllRoutines(); }},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        LoadTwo();
        const RoutineHandle h = a->StartRoutine(Ticks(*a));
        const RoutineHandle other = b->StartRoutine(Ticks(*b));
        Frames(2);
        EXPECT_EQ(Count("a.tick"), 2u);
        tc.end(*this, h);
        Frames(1);  // a destruction is carried out at the end of this frame
        // Cleared after the extra frame because a routine whose object awaits destruction may
        // still tick in it.
        Calls().clear();
        Frames(3);
        EXPECT_EQ(Count("a.tick"), 0u);
        EXPECT_EQ(Count("b.tick"), 3u) << "other routines go on";
        EXPECT_FALSE(Scene().Routines().IsRunning(h));
        EXPECT_TRUE(Scene().Routines().IsRunning(other));
        // Empty in the three cases that destroy the component, its object or its ancestor. The
        // other four go on to check reactivation.
        if (a) {
            // The two deactivation cases switch off different objects, so both are switched on
            // again whichever case this is.
            a->Owner().SetActive(true);
            parent->SetActive(true);
            Frames(2);
            EXPECT_EQ(Count("a.tick"), 0u) << "coming back does not revive it";
        }
    }
}

// Takes a pointer because the handle does not exist yet when the coroutine is created:
// StartRoutine returns it only after the first step. It is first read in the second tick, when the
// caller has stored it, and the caller's variable must live until then.
engine::Routine StopsItself(Probe& p, const RoutineHandle* self) {
    // The loop has no exit, so a resume after the second tick would add a third "tick" and break
    // the expected list.
    for (int n = 1;; ++n) {
        co_await WaitFrame{};
        p.Note("tick");
        if (n == 2) {
            p.StopRoutine(*self);
            p.Note("after stop");
        }
    }
}

engine::Routine DeactivatesItsObject(Probe& p) {
    for (int n = 1;; ++n) {
        co_await WaitFrame{};
        p.Note("tick");
        if (n == 2) {
            p.Owner().SetActive(false);
            // Deactivation takes effect inside SetActive, so its entry comes before this note. The
            // step itself still runs on to its next wait.
            p.Note("after deactivation");
        }
    }
}

engine::Routine DestroysItsObject(Probe& p) {
    for (int n = 1;; ++n) {
        co_await WaitFrame{};
        p.Note("tick");
        if (n == 2) {
            p.GetScene().Destroy(p.Owner());
            // Destruction is put off to the end of the frame, so this note comes before the
            // Deactivation and Destruction entries.
            p.Note("after destroy");
        }
    }
}

TEST_F(Routines, ARoutineThatEndsItselfMidStepFinishesThatStepAndNoMore) {
    LoadTwo();
    RoutineHandle self;
    self = a->StartRoutine(StopsItself(*a, &self));
    Frames(5);
    EXPECT_THAT(TakeCalls(), ElementsAre("a.tick", "a.tick", "a.after stop"));
    EXPECT_FALSE(Scene().Routines().IsRunning(self));

    a->StartRoutine(DeactivatesItsObject(*a));
    Frames(5);
    // Brings the object back for the next part and shows that the ended routine stays ended: an
    // Activation entry follows, but no tick.
    a->Owner().SetActive(true);
    Frames(3);
    EXPECT_THAT(TakeCalls(), ElementsAre("a.tick", "a.tick", "a.Deactivation", "a.after deactivation", "a.Activation"));

    a->StartRoutine(DestroysItsObject(*a));
    Frames(5);
    EXPECT_THAT(TakeCalls(), ElementsAre("a.tick", "a.tick", "a.after destroy", "a.Deactivation", "a.Destruction"));
    // The component is gone by now, so the check goes through the scene and not through a.
    EXPECT_EQ(Scene().Routines().RunningCount(), 0u);
}

engine::Routine FailsInSecondStep(Probe& p) {
    co_await WaitFrame{};
    p.Note("about to fail");
    // Thrown after a wait, so the exception surfaces while the scheduler resumes the routine, not
    // inside StartRoutine.
    throw std::runtime_error("boom");
}

// Throws an int, which has no message and is not a std::exception, so a handler for that type
// alone would miss it. The co_return is never reached but makes this a coroutine; without it the
// exception would leave the call itself, before StartRoutine was entered.
engine::Routine FailsAtOnce(Probe&) {
    throw 42;
    co_return;
}

TEST_F(Routines, AnExceptionIsLoggedAsAnErrorAndEndsOnlyThatRoutine) {
    LoadTwo();
    // Needed for the count of "a.Frame" entries below, since LoadTwo turns frame recording off.
    a->recordFrames = true;
    const RoutineHandle failing = a->StartRoutine(FailsInSecondStep(*a));
    const RoutineHandle sibling = a->StartRoutine(Ticks(*a));
    Frames(3);
    EXPECT_FALSE(Scene().Routines().IsRunning(failing));
    EXPECT_TRUE(Scene().Routines().IsRunning(sibling));
    EXPECT_EQ(Count("a.about to fail"), 1u);
    EXPECT_EQ(Count("a.tick"), 3u);
    EXPECT_EQ(Count("a.Frame"), 3u) << "the component itself goes on";
    ASSERT_EQ(logs.Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "boom"));
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "Probe"));

    // Starts the count again, so the single error expected next can only come from the second
    // failure.
    logs.Clear();
    EXPECT_FALSE(a->StartRoutine(FailsAtOnce(*a))) << "failed in its first step";
    EXPECT_EQ(logs.Count(engine::LogLevel::Error), 1);
    Frames(1);
    EXPECT_TRUE(Scene().Routines().IsRunning(sibling));
}

TEST_F(Routines, StartingOnAnInactiveObjectLogsAnErrorAndRunsNothing) {
    const std::function<void(Routines&)> makeInactive[] = {
        [](Routines& t) { t.a->Owner().SetActive(false); },
        [](Routines& t) { t.parent->SetActive(false); },
    };
    for (const auto& deactivate : makeInactive) {
        LoadTwo();
        deactivate(*this);
        // Removes the Deactivation entry. A list that stays empty then shows that not even step1
        // ran, which a successful start would have run at once.
        Calls().clear();
        logs.Clear();
        const RoutineHandle h = a->StartRoutine(TwoSteps(*a));
        EXPECT_FALSE(h);
        EXPECT_THAT(Calls(), IsEmpty());
        EXPECT_EQ(logs.Count(engine::LogLevel::Error), 1);
        EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "\"A\""));
        EXPECT_EQ(Scene().Routines().RunningCount(), 0u);
    }
}

TEST_F(Routines, StoppingAnEmptyOrFinishedHandleDoesNothing) {
    LoadTwo();
    const RoutineHandle running = a->StartRoutine(Ticks(*a));
    const RoutineHandle finished = a->StartRoutine(TwoSteps(*a));
    // TwoSteps finishes in the first of these frames, so its handle refers to a routine that is
    // already over.
    Frames(2);
    a->StopRoutine(RoutineHandle{});
    a->StopRoutine(finished);
    // A number made up by hand, far beyond the two routines started here.
    a->StopRoutine(RoutineHandle{999999});
    EXPECT_TRUE(Scene().Routines().IsRunning(running));
    EXPECT_EQ(Scene().Routines().RunningCount(), 1u);
}

TEST_F(Routines, SecondsWaitsOfALaterSceneCountFromItsLoad) {
    // The second scene starts its routines at creation, long after the runtime began.
    rt.SetBuildList({{"first", "", [](engine::Scene& s) { s.CreateObject("Nothing"); }},
                     {"second", "", [](engine::Scene& s) {
                          auto p = AddProbe(s.CreateObject("Waiter"), "w");
                          p->recordFrames = false;
                          // Set while the scene is being built, before its objects receive
                          // Creation; otherwise the hook would miss the moment it waits for.
                          p->hook = [](Probe& probe, Moment m) {
                              if (m == Moment::Creation) probe.StartRoutine(WaitThenNote(probe, 1.0f));
                          };
                      }}});
    const std::function<void()> loads[] = {
        [this] { rt.LoadSceneNow(1); },
        [this] {
            rt.RequestSceneLoad(1);
            // A requested load is not carried out by the call itself; it takes effect during this
            // frame.
            Frames(1);
        },
    };
    for (const auto& load : loads) {
        rt.LoadSceneNow(0);
        // Moves the runtime's clock well past the one-second wait, so a wait measured from
        // anything earlier than the second scene's load would end too soon.
        Frames(120);
        Calls().clear();
        load();
        const auto loadedAt = engine::Time::FrameCount();
        Frames(70);
        // One second at 60 frames a second is due 60 frames after the load. The 70 frames run
        // leave ten to expose a repeat.
        EXPECT_THAT(TakeCalls(),
                    ElementsAre("w.Creation", "w.Activation", "w.waited@" + std::to_string(loadedAt + 60)));
    }
}

// Uses the probe after its wait, so a resume after the component is gone would show as a "ghost"
// entry or as access to freed memory.
engine::Routine TouchesItsComponentLater(Probe& p) {
    co_await WaitFrame{};
    p.Note("ghost");
}

TEST_F(Routines, ARoutineStartedByADestructionStepNeverOutlivesItsComponent) {
    const std::function<void(Routines&)> destroy[] = {
        [](Routines& t) { t.Scene().Destroy(*t.a); },
        [](Routines& t) { t.Scene().Destroy(t.a->Owner()); },
        [](Routines& t) { t.rt.LoadSceneNow(0); },
    };
    // Each of the two moments is combined with each of the three ways to destroy, six cases in
    // all, since a start is attempted while the component is on its way out.
    for (const Moment m : {Moment::Deactivation, Moment::Destruction}) {
        for (const auto& act : destroy) {
            LoadTwo();
            a->hook = [m](Probe& p, Moment now) {
                if (now == m) p.StartRoutine(TouchesItsComponentLater(p));
            };
            act(*this);
            a.Reset();  // no weak reference keeps the component's memory: a stray resume would touch freed memory
            // The first frame carries out a deferred destruction, and the other two give a routine
            // left behind the chance to resume.
            Frames(3);
            EXPECT_EQ(Count("a.ghost"), 0u);
            EXPECT_EQ(Scene().Routines().RunningCount(), 0u);
        }
    }
}

}  // namespace
}  // namespace engine_test
