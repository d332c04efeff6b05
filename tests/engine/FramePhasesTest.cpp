// Frame phases that modules join, and the per-scene services that end with their scene.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/FramePhases.h"
#include "engine/core/SceneService.h"
#include "tests/engine/EngineTest.h"

using engine::FramePhase;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace engine_test {
namespace {

// Probes write to the same list, so one expectation can check the order of module steps and
// component steps together.
void Note(const std::string& what) { Calls().push_back(what); }

// The probe is held by reference across every suspension and so must outlive the routine, which is
// why the routine is started on that same probe. Waiting comes first, so nothing is noted before a
// frame has passed.
engine::Routine NoteEachFrame(Probe& p) {
    for (;;) {
        co_await engine::WaitFrame{};
        p.Note("routine");
    }
}

class Phases : public EngineTest {
public:
    engine::FramePhases& phases() { return rt.Phases(); }
    // The step stays while the test runs.
    void JoinNoting(FramePhase phase, const std::string& name) { kept.push_back(Noting(phase, name)); }
    // The caller must keep the returned connection, since the step leaves its phase when the
    // connection is destroyed. The name is captured by copy because the step outlives this call.
    [[nodiscard]] engine::Connection Noting(FramePhase phase, const std::string& name) {
        return phases().Join(phase, name, [name](engine::Scene&) { Note(name); });
    }
    // As a member of the derived fixture, this is destroyed before the members of EngineTest, so
    // the steps leave first.
    std::vector<engine::Connection> kept;
};

TEST_F(Phases, EachPhaseRunsAfterTheEnginesOwnWorkOfThatPhaseInFrameOrder) {
    engine::Ref<Probe> probe;
    LoadCode([&](engine::Scene& s) { probe = AddProbe(s.CreateObject("P"), "p"); });
    probe->StartRoutine(NoteEachFrame(*probe));
    rt.AddFrameTask([] { Note("task"); }).Release();
    // Joining from the last phase to the first shows that the order seen comes from the phases and
    // not from the order of joining. Release() lets each step stay after its temporary connection
    // is gone.
    for (int i = static_cast<int>(engine::kFramePhaseCount) - 1; i >= 0; --i) {
        const auto phase = static_cast<FramePhase>(i);
        phases()
            .Join(phase, std::string(engine::FramePhaseName(phase)),
                  [phase](engine::Scene&) { Note(std::string(engine::FramePhaseName(phase))); })
            .Release();
    }
    // Loading has already noted the probe's creation, which is not part of the frame under test.
    Calls().clear();
    Frames(1);
    // Where the probe has a step in a phase, its note comes before the module's: "p.Frame" before
    // "Frame", and "p.routine" before "Routines". The frame task likewise runs before the
    // EndOfFrame step.
    EXPECT_THAT(TakeCalls(), ElementsAre("Input", "Physics", "p.FirstFrame", "FirstFrame", "p.Frame", "Frame",
                                         "p.routine", "Routines", "p.LateFrame", "LateFrame", "Animation", "Render",
                                         "task", "EndOfFrame"));
}

TEST_F(Phases, ModulesOfOnePhaseRunInJoinOrderAndALeftStepRunsNoMore) {
    LoadCode([](engine::Scene&) {});
    JoinNoting(FramePhase::Physics, "first");
    engine::Connection second = Noting(FramePhase::Physics, "second");
    {
        const engine::Connection third = Noting(FramePhase::Physics, "third");
        EXPECT_THAT(phases().Steps(FramePhase::Physics), ElementsAre("first", "second", "third"));
        Frames(1);
        EXPECT_THAT(TakeCalls(), ElementsAre("first", "second", "third"));
    }  // the third step's connection goes out of scope
    EXPECT_TRUE(second.Connected());
    second.Disconnect();
    second.Disconnect();  // a spent connection does nothing
    EXPECT_FALSE(second.Connected());
    // A late joiner goes to the end of its phase, behind the steps that remain.
    JoinNoting(FramePhase::Physics, "fourth");
    Frames(1);
    EXPECT_THAT(TakeCalls(), ElementsAre("first", "fourth"));
    EXPECT_THAT(phases().Steps(FramePhase::Physics), ElementsAre("first", "fourth"));
}

TEST_F(Phases, AStepMayLeaveAndJoinWhileItsPhaseRuns) {
    LoadCode([](engine::Scene&) {});
    // Both are declared before the join so that the step can capture them by reference; they are
    // assigned before the first frame runs it.
    engine::Connection later, self;
    self = phases().Join(FramePhase::Frame, "leaver", [&](engine::Scene&) {
        Note("leaver");
        later.Disconnect();  // not called later in this pass
        // The function still uses its captures after this line, so leaving a phase must not
        // destroy the step's function while it is running.
        self.Disconnect();
        JoinNoting(FramePhase::Frame, "joined");
    });
    later = Noting(FramePhase::Frame, "later");
    JoinNoting(FramePhase::Frame, "stays");
    Frames(1);
    // The join order was leaver, later, stays. The first pass calls leaver, skips the disconnected
    // later and calls stays; the second pass has only stays and the new step.
    EXPECT_THAT(TakeCalls(), ElementsAre("leaver", "stays")) << "a step joined during the pass waits for the next";
    Frames(1);
    EXPECT_THAT(TakeCalls(), ElementsAre("stays", "joined"));
}

TEST_F(Phases, AFailingStepIsLoggedWithItsPhaseAndNameAndTheFrameGoesOn) {
    LoadCode([](engine::Scene&) {});
    // An exception is caught around each single step, so neither the next step of the same phase
    // nor the Render phase is lost.
    const engine::Connection poses =
        phases().Join(FramePhase::Animation, "poses", [](engine::Scene&) { throw std::runtime_error("no rig"); });
    JoinNoting(FramePhase::Animation, "after");
    JoinNoting(FramePhase::Render, "render");
    Frames(1);
    EXPECT_THAT(TakeCalls(), ElementsAre("after", "render"));
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "the Animation step \"poses\" failed: no rig"));
}

TEST_F(Phases, StepsRunOnlyWhileASceneIsLoadedAndSeeThatScene) {
    const engine::Scene* seen = nullptr;
    const engine::Connection world = phases().Join(FramePhase::Physics, "world", [&](engine::Scene& s) { seen = &s; });
    // No scene has been loaded yet, so the frame passes without calling the step and the pointer
    // stays null.
    Frames(1);
    EXPECT_EQ(seen, nullptr);
    LoadCode([](engine::Scene&) {});
    Frames(1);
    EXPECT_EQ(seen, &Scene());
}

TEST(FramePhasesAlone, RefusesAnEmptyStep) {
    engine::FramePhases phases;
    // An empty function is refused on joining, where the caller can be found, and leaves nothing
    // behind in the phase.
    EXPECT_THROW((void)phases.Join(FramePhase::Frame, "nothing", {}), std::invalid_argument);
    EXPECT_TRUE(phases.Empty(FramePhase::Frame));
}

// A module's per-scene state that says when it ends.
class World : public engine::SceneService {
public:
    // The member is a reference bound to the parameter of the same name, so it refers to the scene
    // itself and not to a copy.
    explicit World(engine::Scene& scene) : scene(scene) { Note("world.begin " + scene.Name()); }
    // Reading the name here requires the scene to be alive still when its services end.
    ~World() override { Note("world.end " + scene.Name()); }
    engine::Scene& scene;
    int colliders = 0;
};

class Other : public engine::SceneService {
public:
    explicit Other(engine::Scene&) {}
    ~Other() override { Note("other.end"); }
};

class Services : public EngineTest {};

// FindService only looks and may return null, while Service makes the object when there is none.
// The single "world.begin" note proves that the repeated calls made no second one.
TEST_F(Services, AServiceIsMadeOnFirstUseOncePerScene) {
    LoadCode([](engine::Scene&) {});
    EXPECT_EQ(Scene().FindService<World>(), nullptr);
    World& world = Scene().Service<World>();
    EXPECT_EQ(&Scene().Service<World>(), &world);
    EXPECT_EQ(Scene().FindService<World>(), &world);
    EXPECT_EQ(&world.scene, &Scene());
    EXPECT_EQ(Scene().FindService<Other>(), nullptr) << "one slot per class";
    EXPECT_THAT(TakeCalls(), ElementsAre("world.begin code"));
}

TEST_F(Services, ServicesEndWithTheirSceneAfterEveryDestructionStepLastMadeFirst) {
    rt.SetBuildList({{"first", "",
                      [](engine::Scene& s) {
                          auto p = AddProbe(s.CreateObject("Collider"), "c");
                          p->recordFrames = false;
                          p->hook = [](Probe& probe, Moment m) {
                              // The first component to register brings the World into being, so no
                              // module has to set it up before the scene loads.
                              if (m == Moment::Creation) ++probe.GetScene().Service<World>().colliders;
                              if (m == Moment::Destruction) {
                                  // Looking with FindService keeps this step from making a new
                                  // World while the scene is being taken down.
                                  World* w = probe.GetScene().FindService<World>();
                                  probe.Note(w ? "unregistered from " + std::to_string(w->colliders) : "no world");
                              }
                          };
                      }},
                     {"second", "", [](engine::Scene&) {}}});
    rt.LoadSceneNow(0);
    (void)Scene().Service<Other>();
    Frames(1);
    Calls().clear();
    rt.LoadSceneNow(1);
    // World was made during loading and Other after it, so Other ends first. Both end after the
    // probe's destruction step, which can therefore still read the count of 1.
    EXPECT_THAT(TakeCalls(), ElementsAre("c.Deactivation", "c.Destruction", "c.unregistered from 1", "other.end",
                                         "world.end first"));
    EXPECT_EQ(Scene().FindService<World>(), nullptr) << "the next scene starts without services";
}

TEST_F(Services, AServiceMadeByALastStepStillEnds) {
    LoadCode([](engine::Scene& s) {
        auto p = AddProbe(s.CreateObject("Late"), "l");
        p->recordFrames = false;
        p->hook = [](Probe& probe, Moment m) {
            // The service is first made while the scene is already being destroyed, so services
            // must end after the last destruction step, or this one would be left over.
            if (m == Moment::Destruction) (void)probe.GetScene().Service<World>();
        };
    });
    Calls().clear();
    rt.Quit();
    EXPECT_THAT(TakeCalls(), ElementsAre("l.ApplicationQuit", "l.Deactivation", "l.Destruction", "world.begin code",
                                         "world.end code"));
}

}  // namespace
}  // namespace engine_test
