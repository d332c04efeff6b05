// The one frame driver of the three apps: the time step it takes, and the autosave turns it gives
// a save store that has no thread of its own (the web build, the headless runner under Node).
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>

#include "apps/common/FrameDriver.h"
#include "template/savable/MemoryFileInterface.h"
#include "template/savable/SavableAPI.h"

namespace {

using app::FrameDriver;
namespace Savable = Template::Scripts::Savable;

struct StepCase {
    const char* what;
    std::optional<double> previous;
    double now;
    float expected;
};

TEST(FrameDriver, TakesTheRealTimeSinceThePreviousFrameWithinBounds) {
    const StepCase cases[] = {
        {"the first frame", std::nullopt, 100.0, static_cast<float>(FrameDriver::kFirstFrame)},
        {"a frame at 50 Hz", 10.0, 10.02, 0.02f},
        {"a stall counts as the longest frame", 10.0, 15.0, static_cast<float>(FrameDriver::kLongestFrame)},
        {"a clock that went back gives no time", 10.0, 9.0, 0.0f},
    };
    for (const auto& c : cases) EXPECT_NEAR(FrameDriver::RealStep(c.previous, c.now), c.expected, 1e-6f) << c.what;
}

TEST(FrameDriver, RunsFramesOfTheRuntimeAndFinishesOnce) {
    engine::Runtime runtime;
    runtime.SetBuildList({{"empty", "", [](engine::Scene&) {}}});
    runtime.LoadSceneNow(0);
    FrameDriver driver(runtime);
    driver.RealFrame(5.0);
    driver.RealFrame(5.1);
    driver.FixedFrame(0.5f);
    EXPECT_EQ(driver.Frames(), 3);
    EXPECT_EQ(runtime.Clock().frameCount, 3);
    EXPECT_NEAR(runtime.Clock().unscaledNow, FrameDriver::kFirstFrame + 0.1 + 0.5, 1e-5);
    EXPECT_TRUE(driver.Running());
    runtime.RequestQuit();
    EXPECT_FALSE(driver.Running());
    driver.Finish();
    EXPECT_FALSE(runtime.HasScene());
    driver.Finish();  // a second time does nothing
}

TEST(FrameDriver, GivesAStoreOnTheFrameLoopItsAutosaveTurns) {
    auto file = std::make_shared<Savable::MemoryFileInterface>();
    engine::Runtime runtime;
    runtime.SetBuildList({{"empty", "", [](engine::Scene&) {}}});
    runtime.LoadSceneNow(0);
    Savable::SavableAPI store(Savable::SavableContext{"driven.save"}, file,
                              {Savable::AutoSaveSchedule::Runner::FrameLoop, std::chrono::milliseconds(0)});
    store.SaveInt(1, 7);
    const std::size_t before = file->WriteCount();
    {
        FrameDriver driver(runtime);
        driver.FixedFrame(1.0f / 60.0f);
        EXPECT_GT(file->WriteCount(), before) << "the frame's end took the store's turn";
    }
    store.SaveInt(1, 8);
    const std::size_t afterDriver = file->WriteCount();
    runtime.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(file->WriteCount(), afterDriver) << "a driver that is gone pumps no more";
}

}  // namespace
