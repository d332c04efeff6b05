// The runtime: loading one scene over another, frame tasks, and the frame clock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Prefs.h"
#include "tests/engine/EngineTest.h"

using engine::Ref;
using engine::SceneObject;
using ::testing::ElementsAre;
using ::testing::Contains;
using ::testing::IsEmpty;
using ::testing::Not;

namespace engine_test {
namespace {

// Each pass waits for a frame before it notes, and the loop has no way out. The routine is
// therefore still running when a test replaces the scene, which is what shows whether a load stops
// it.
engine::Routine TickForever(Probe& p) {
    for (;;) {
        co_await engine::WaitFrame{};
        p.Note("tick");
    }
}

// Scene 0: A1 (a1) with child A1Child (a1c); A2 (a2), deactivated after the load; A3 (a3), inactive
// from the load on. Scene 1: B (b), whose creation step notes the stored "Kept" value.
class SceneSwitch : public EngineTest {
public:
    void SetUp() override {
        // The position in the list is the scene's index: 0 is "first", 1 is "second". Their paths
        // are empty because a function builds them. The function for scene 0 runs again on each
        // load of it, so first, firstChild and dormant then point at the new probes.
        rt.SetBuildList({{"first", "",
                          [this](engine::Scene& s) {
                              auto& a1 = s.CreateObject("A1");
                              first = AddProbe(a1, "a1");
                              firstChild = AddProbe(s.CreateObject("A1Child", &a1), "a1c");
                              AddProbe(s.CreateObject("A2"), "a2");
                              auto& a3 = s.CreateObject("A3");
                              // Switched off before its probe is attached, so the probe gets no
                              // creation step during the load and later leaves without a note.
                              a3.SetActive(false);
                              dormant = AddProbe(a3, "a3");
                          }},
                         {"second", "", [](engine::Scene& s) {
                              auto b = AddProbe(s.CreateObject("B"), "b");
                              // With frame notes off, b stays silent after its activation, and any
                              // note in the frames after a load must come from the old scene.
                              b->recordFrames = false;
                              b->hook = [](Probe& p, Moment m) {
                                  if (m == Moment::Creation)
                                      p.Note("kept " + std::to_string(engine::Prefs::GetInt("Kept")));
                              };
                          }}});
        rt.LoadSceneNow(0);
        // Frame notes are switched off for the probes of scene 0, leaving just the lifecycle steps
        // in the record. A test that wants them turns them on again for one probe.
        for (auto* o : Scene().AllObjects())
            for (auto& p : o->GetComponents<Probe>()) p->recordFrames = false;
        // Roots()[1] is A2, since A1Child hangs under A1 and is no root. Its deactivation happens
        // here, so a later teardown gives it a destruction step alone.
        Scene().Roots()[1]->SetActive(false);
        first->StartRoutine(TickForever(*first));
        engine::Prefs::SetInt("Kept", 5);
        // This frame uses up the first-frame steps, and clearing the record afterwards lets each
        // test begin with its own calls.
        Frames(1);
        Calls().clear();
    }

    Ref<Probe> first, firstChild, dormant;
};

// Teardown goes in two passes, deactivations and then destructions, parent before child in each.
// A2 was already off and A3 had no creation step, so neither is deactivated. The new scene's steps
// start after the last destruction.
TEST_F(SceneSwitch, LoadingAnotherSceneDestroysTheOldOneWholeAndOnlyThePreferencesSurvive) {
    // Taken before the load, because first is empty afterwards and could no longer lead to its
    // object.
    const Ref<SceneObject> firstObject = first->Owner().Self();
    rt.LoadSceneNow(1);
    EXPECT_THAT(TakeCalls(), ElementsAre("a1.Deactivation", "a1c.Deactivation", "a1.Destruction", "a1c.Destruction",
                                         "a2.Destruction", "b.Creation", "b.kept 5", "b.Activation"));
    EXPECT_FALSE(first);
    EXPECT_FALSE(firstChild);
    EXPECT_FALSE(dormant) << "never created, still destroyed";
    EXPECT_FALSE(firstObject);
    EXPECT_EQ(engine::Scenes::ActiveIndex(), 1);
    Frames(3);
    EXPECT_THAT(TakeCalls(), IsEmpty()) << "nothing of the old scene runs on, routines included";
    // Scene() is the new scene by now, so this checks that TickForever was not carried over into
    // it.
    EXPECT_EQ(Scene().Routines().RunningCount(), 0u);
}

// The hook asks for a destruction and a load in the middle of the frame, and neither takes effect
// there. The tick, the late frame step and the frame task still run; then A2 is destroyed, and
// after that the rest of the old scene makes way for b.
TEST_F(SceneSwitch, ALoadRequestedDuringAFrameHappensAtItsEndAfterTheDestructions) {
    first->recordFrames = true;
    first->hook = [](Probe& p, Moment m) {
        // The hook is called for the other moments too, teardown included. Without this test it
        // would ask again in the late frame step.
        if (m != Moment::Frame) return;
        p.GetScene().Destroy(*p.GetScene().Roots()[1]);
        engine::Scenes::Load(1);
        p.Note("asked");
    };
    // The note marks where the frame tasks run, between the last step of the frame and the
    // postponed destruction. The connection is held in a variable so that the task is still there
    // when the frame runs.
    const engine::Connection task = rt.AddFrameTask([] { Calls().push_back("--end"); });
    Frames(1);
    EXPECT_THAT(TakeCalls(), ElementsAre("a1.Frame", "a1.asked", "a1.tick", "a1.LateFrame", "--end", "a2.Destruction",
                                         "a1.Deactivation", "a1c.Deactivation", "a1.Destruction", "a1c.Destruction",
                                         "b.Creation", "b.kept 5", "b.Activation"));
    EXPECT_EQ(engine::Scenes::ActiveIndex(), 1);
}

TEST_F(SceneSwitch, TheLoadListenerSeesTheNewSceneBeforeItsCreationSteps) {
    engine::Connection listener =
        rt.AddSceneLoadedListener([](const engine::Scene& s) { Calls().push_back("loaded " + s.Name()); });
    rt.LoadSceneNow(1);
    auto calls = TakeCalls();
    // The labels of the old scene's probes begin with "a", so this drops their teardown and leaves
    // the listener's note and b's steps.
    std::erase_if(calls, [](const std::string& c) { return c.starts_with("a"); });
    EXPECT_THAT(calls, ElementsAre("loaded second", "b.Creation", "b.kept 5", "b.Activation"));
    listener.Disconnect();
    rt.LoadSceneNow(0);
    EXPECT_THAT(TakeCalls(), Not(Contains("loaded first"))) << "a listener whose connection went hears no more";
}

TEST_F(SceneSwitch, ASceneOutsideTheBuildListIsRefusedAndTheSceneStays) {
    EXPECT_EQ(engine::Scenes::Count(), 2);
    // With two scenes the valid indices are 0 and 1: -1 lies just below them, 2 just past them,
    // and 100 far outside.
    for (int index : {-1, 2, 100}) {
        SCOPED_TRACE(index);
        EXPECT_THROW(rt.LoadSceneNow(index), std::out_of_range);
        // The request is refused when it is made, not at the end of the frame. The frame run after
        // the loop shows that no refused request was left waiting.
        EXPECT_THROW(rt.RequestSceneLoad(index), std::out_of_range);
    }
    Frames(1);
    EXPECT_EQ(engine::Scenes::ActiveIndex(), 0);
    EXPECT_TRUE(first);
}

TEST_F(SceneSwitch, TheSameSceneCanBeLoadedAgainFresh) {
    // The load runs the scene's function again and overwrites first, so a copy is needed to follow
    // the old probe.
    const Ref<Probe> before = first;
    rt.LoadSceneNow(0);
    EXPECT_FALSE(before);
    EXPECT_TRUE(first) << "the new copy's probe";
    // SetUp ran a frame with the old probe, so a false answer here can come just from a newly made
    // one.
    EXPECT_FALSE(first->HadFirstFrame());
}

class FrameTasks : public EngineTest {};

TEST_F(FrameTasks, RunAtTheEndOfEveryFrameInTheOrderTheyWereAdded) {
    LoadCode([](engine::Scene& s) { AddProbe(s.CreateObject("A"), "a"); });
    // Drops the creation and activation notes of the load, which are not part of this test.
    Calls().clear();
    const engine::Connection first = rt.AddFrameTask([] { Calls().push_back("first"); });
    engine::Connection second = rt.AddFrameTask([] { Calls().push_back("second"); });
    Frames(1);
    // Tasks come after the late frame steps. In the next frame the first-frame step is gone, as is
    // the disconnected second task.
    EXPECT_THAT(TakeCalls(), ElementsAre("a.FirstFrame", "a.Frame", "a.LateFrame", "first", "second"));
    second.Disconnect();
    Frames(1);
    EXPECT_THAT(TakeCalls(), ElementsAre("a.Frame", "a.LateFrame", "first"));
}

// In frame 1 "once" removes itself, "every" runs, and "adder" adds tasks that have to wait. In
// frame 2 "every" and "adder" run again, followed by "added", which stands last in the list.
TEST_F(FrameTasks, ATaskMayRemoveItselfOrAddAnotherWhileTheyRun) {
    LoadCode([](engine::Scene&) {});
    engine::Connection once;
    const std::string name = "once, a name too long to be stored inside the task itself";
    // The name is read after the task has disconnected itself, so its captures must live until the
    // call returns. The connection is captured by reference because it is assigned after the
    // lambda is made.
    once = rt.AddFrameTask([&once, name] {
        once.Disconnect();
        Calls().push_back(name);
    });
    const engine::Connection every = rt.AddFrameTask([] { Calls().push_back("every"); });
    bool added = false;
    const std::string adder = "adder, another name too long to be stored inside the task";
    const engine::Connection adding = rt.AddFrameTask([this, &added, adder] {
        // Without the flag, frame 2 would add a second batch.
        if (!added) {
            added = true;
            // Release lets the tasks outlive the temporary connections they came with; "added"
            // still runs a frame later.
            for (int i = 0; i < 20; ++i) rt.AddFrameTask([] {}).Release();  // grows the list under the running task
            rt.AddFrameTask([] { Calls().push_back("added"); }).Release();
        }
        // Reads a captured string after the list has grown, which fails if growing it moved or
        // freed the running task.
        Calls().push_back(adder);
    });
    Frames(2);
    EXPECT_THAT(TakeCalls(), ElementsAre(name, "every", adder, "every", adder, "added"));
}

TEST_F(FrameTasks, TheClockAdvancesByScaledAndUnscaledTime) {
    LoadCode([](engine::Scene&) {});
    engine::Time::SetTimeScale(0.5f);
    // Four frames of 0.25 give 1.0 unscaled and, at scale 0.5, 0.5 scaled, with a last step of
    // 0.125. These are exact binary fractions, so plain equality holds.
    Frames(4, 0.25f);
    EXPECT_EQ(engine::Time::FrameCount(), 4);
    EXPECT_EQ(engine::Time::UnscaledNow(), 1.0);
    EXPECT_EQ(engine::Time::Now(), 0.5);
    EXPECT_EQ(engine::Time::DeltaTime(), 0.125f);
    EXPECT_EQ(engine::Time::UnscaledDeltaTime(), 0.25f);
    engine::Time::SetTimeScale(-3);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f) << "a negative scale stops time rather than reversing it";
}

}  // namespace
}  // namespace engine_test

namespace engine_test {
namespace {

class FromInsideSteps : public EngineTest {};

// One row of the table below. The expected record is compared whole, so a step lost or repeated
// because of the refusal would show.
struct InsideCase {
    const char* name;
    Moment moment;                                // the step of probe "a" that makes the call
    std::function<void(engine::Runtime&)> call;   // made from that step
    const char* advice;                           // what the refusal says to do instead
    std::function<void(FromInsideSteps&)> reach;  // what brings the step about
    std::vector<std::string> after;               // the record, once it is over
};

TEST_F(FromInsideSteps, LoadingOrQuittingAtOnceIsRefusedWithAnErrorThatSaysWhatToDo) {
    const auto load = [](engine::Runtime& r) { r.LoadSceneNow(1); };
    const auto quit = [](engine::Runtime& r) { r.Quit(); };
    const auto frame = [](FromInsideSteps& t) { t.Frames(1); };
    // Loading scene 0 runs the creation steps of probe "a"; loading scene 1 from scene 0, as the
    // next helper does, runs its destruction steps.
    const auto start = [](FromInsideSteps& t) { t.rt.LoadSceneNow(0); };
    const auto other = [](FromInsideSteps& t) { t.rt.LoadSceneNow(1); };
    // The steps go phase by phase, a before b, so the notes of b after a's frame step prove that
    // the frame went on past the refused call.
    const std::vector<std::string> wholeFrame = {"a.FirstFrame", "b.FirstFrame", "a.Frame",
                                                 "b.Frame",      "a.LateFrame",  "b.LateFrame"};
    const InsideCase cases[] = {
        {"a frame step loads", Moment::Frame, load, "RequestSceneLoad", frame, wholeFrame},
        {"a frame step quits", Moment::Frame, quit, "RequestQuit", frame, wholeFrame},
        {"a creation step loads",
         Moment::Creation,
         load,
         "RequestSceneLoad",
         start,
         {"c.Deactivation", "c.Destruction", "a.Creation", "a.Activation", "b.Creation", "b.Activation"}},
        {"a destruction step loads",
         Moment::Destruction,
         load,
         "RequestSceneLoad",
         other,
         {"a.Deactivation", "b.Deactivation", "a.Destruction", "b.Destruction", "c.Creation", "c.Activation"}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        std::string refused;
        rt.SetBuildList({{"first", "",
                          [&](engine::Scene& s) {
                              auto a = AddProbe(s.CreateObject("A"), "a");
                              AddProbe(s.CreateObject("B"), "b");
                              a->hook = [&](Probe&, Moment m) {
                                  if (m != tc.moment) return;
                                  // Caught inside the hook, so the exception does not travel
                                  // through the step that is running. If nothing is thrown,
                                  // refused stays empty and the check for the advice fails.
                                  try {
                                      tc.call(rt);
                                  } catch (const std::logic_error& e) {
                                      refused = e.what();
                                  }
                              };
                          }},
                         {"second", "", [](engine::Scene& s) { AddProbe(s.CreateObject("C"), "c"); }}});
        // For the creation case the run starts in scene 1, so that reach can load scene 0 while
        // the record is watched. That is why c's teardown heads its expected record. The other
        // cases start with scene 0 in place.
        rt.LoadSceneNow(tc.moment == Moment::Creation ? 1 : 0);
        Calls().clear();
        tc.reach(*this);
        EXPECT_THAT(refused, ::testing::HasSubstr(tc.advice));
        EXPECT_EQ(TakeCalls(), tc.after) << "the steps went on with their scene";
        // The hooks hold references to tc and refused, which end with this round, while the scene
        // stays until the next load tears it down. Clearing them keeps that teardown from calling
        // into dead variables.
        for (auto* o : Scene().AllObjects())
            for (auto& p : o->GetComponents<Probe>()) p->hook = nullptr;
    }
}

TEST_F(FromInsideSteps, QuittingFromAQuitStepIsPartOfTheSameQuit) {
    LoadCode([this](engine::Scene& s) {
        AddProbe(s.CreateObject("A"), "a")->hook = [this](Probe&, Moment m) {
            // The inner call must not start the quit over: a second round would repeat the quit
            // step, and with it this call. The expected record has each step of the probe once.
            if (m == Moment::ApplicationQuit) rt.Quit();
        };
    });
    Calls().clear();
    rt.Quit();
    EXPECT_THAT(TakeCalls(), ElementsAre("a.ApplicationQuit", "a.Deactivation", "a.Destruction"));
}

}  // namespace
}  // namespace engine_test
