// A lifecycle step that fails is reported and the frame goes on for every other component.
#include <stdexcept>

#include "tests/engine/EngineTest.h"

namespace engine_test {
namespace {

class StepFailure : public EngineTest {};

TEST_F(StepFailure, AFailingStepIsLoggedAndTheOtherComponentsStillRun) {
    struct Case {
        const char* name;
        Moment failing;
    };
    for (const Case& c : {Case{"creation", Moment::Creation}, Case{"first frame", Moment::FirstFrame},
                          Case{"each frame", Moment::Frame}, Case{"late", Moment::LateFrame}}) {
        SCOPED_TRACE(c.name);
        logs.Clear();
        engine::Ref<Probe> after;
        LoadCode([&](engine::Scene& s) {
            auto broken = AddProbe(s.CreateObject("Broken"), "broken");
            broken->recordFrames = false;
            broken->hook = [failing = c.failing](Probe&, Moment m) {
                if (m == failing) throw std::runtime_error("step broke");
            };
            after = AddProbe(s.CreateObject("After"), "after");
        });
        Calls().clear();
        Frames(2);
        const auto calls = TakeCalls();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "after.Frame"), 2);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "after.LateFrame"), 2);
        EXPECT_GE(logs.Count(engine::LogLevel::Error), 1);
        EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "on \"Broken\" failed: step broke"));
    }
}

TEST_F(StepFailure, AReferenceToADestroyedTargetInAFrameStepIsReportedNotFatal) {
    engine::Ref<Probe> target;
    LoadCode([&](engine::Scene& s) {
        target = AddProbe(s.CreateObject("Target"), "target");
        auto user = AddProbe(s.CreateObject("User"), "user");
        user->hook = [&target](Probe&, Moment m) {
            if (m == Moment::Frame) target->Counter++;
        };
    });
    Frames(1);
    Scene().Destroy(target->Owner());
    Frames(3);
    // The destruction is carried out at the end of the first frame; the two frames after it fail.
    EXPECT_EQ(logs.Count(engine::LogLevel::Error), 2);
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "missing reference"));
}

}  // namespace
}  // namespace engine_test
