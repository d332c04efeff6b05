// A lifecycle step that fails is reported and the frame goes on for every other component.
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <variant>

#include "tests/engine/EngineTest.h"

namespace engine_test {
namespace {

// Throws from inside lifecycle hooks and checks what the log holds and which calls the
// neighbouring components still receive. A test builds its scene through LoadCode, gives a probe a
// hook that fails at a chosen moment, advances with Frames and then reads the log. The log and the
// call record belong to the fixture and carry over from one turn of a loop to the next, so the
// looping tests clear the log before each load and count from there.
class StepFailure : public EngineTest {};

TEST_F(StepFailure, AFailingStepIsLoggedAndTheOtherComponentsStillRun) {
    struct Case {
        const char* name;
        Moment failing;
    };
    for (const Case& c : {Case{"creation", Moment::Creation}, Case{"first frame", Moment::FirstFrame},
                          Case{"each frame", Moment::Frame}, Case{"late", Moment::LateFrame}}) {
        SCOPED_TRACE(c.name);
        // Cleared before the load and not after it, so that an error logged while the scene is
        // being created still counts for this case.
        logs.Clear();
        engine::Ref<Probe> after;
        LoadCode([&](engine::Scene& s) {
            auto broken = AddProbe(s.CreateObject("Broken"), "broken");
            broken->recordFrames = false;
            // The moment is copied into the hook, so the hook needs nothing from the loop variable
            // when a later frame calls it.
            broken->hook = [failing = c.failing](Probe&, Moment m) {
                if (m == failing) throw std::runtime_error("step broke");
            };
            after = AddProbe(s.CreateObject("After"), "after");
        });
        // Calls made while loading are dropped, so the counts below cover exactly the two frames
        // that follow.
        Calls().clear();
        Frames(2);
        const auto calls = TakeCalls();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "after.Frame"), 2);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "after.LateFrame"), 2);
        // A lower bound, because a step that runs in each frame can fail twice in two frames while
        // creation fails once.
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
    // Here the target is still alive and the hook must succeed; an error logged in this frame
    // would push the total below past 2.
    Frames(1);
    Scene().Destroy(target->Owner());
    Frames(3);
    // The destruction is carried out at the end of the first frame; the two frames after it fail.
    EXPECT_EQ(logs.Count(engine::LogLevel::Error), 2);
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "missing reference"));
}

// The standard library's own exceptions read differently in the native and the web build, so a
// trace says what they are in our words; exceptions with texts of our own keep them.
TEST_F(StepFailure, StandardLibraryFailuresAreReportedInOurOwnWords) {
    struct Case {
        const char* name;
        std::function<void()> fail;
        std::string logged;
    };
    const Case cases[] = {
        {"file system",
         [] { throw std::filesystem::filesystem_error("cannot rename", "a", "b", std::make_error_code(std::errc::is_a_directory)); },
         "failed: a file system error (std::filesystem::filesystem_error)"},
        {"variant", [] { (void)std::get<int>(std::variant<int, float>(1.0f)); },
         "failed: a variant read as the wrong type (std::bad_variant_access)"},
        {"empty function", [] { std::function<void()>()(); }, "failed: a call of an empty function (std::bad_function_call)"},
        {"our runtime error", [] { throw std::runtime_error("step broke"); }, "failed: step broke"},
        {"our range error", [] { throw std::out_of_range("scene 9 is not in the build list"); },
         "failed: scene 9 is not in the build list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        logs.Clear();
        LoadCode([&](engine::Scene& s) {
            auto broken = AddProbe(s.CreateObject("Broken"), "broken");
            broken->recordFrames = false;
            broken->hook = [&c](Probe&, Moment m) {
                // One moment in a single frame, which is why exactly one error is expected further
                // down.
                if (m == Moment::Frame) c.fail();
            };
        });
        Frames(1);
        const auto errors = logs.Texts(engine::LogLevel::Error);
        // Stops this test when the count is wrong, since the checks below index errors[0].
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.logged), std::string::npos) << errors[0];
        // Some standard libraries open the text of a filesystem_error this way, so finding it
        // would mean the library's wording had leaked into the log.
        EXPECT_EQ(errors[0].find("filesystem error:"), std::string::npos) << errors[0];
    }
}

}  // namespace
}  // namespace engine_test
