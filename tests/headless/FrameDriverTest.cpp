// The one frame driver of the three apps: the time step it takes, and the autosave turns it gives
// a save store that has no thread of its own (the web build, the headless runner under Node).
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>

#include <unistd.h>

#include <filesystem>
#include <vector>

#include "apps/common/FrameDriver.h"
#include "engine/platform/Files.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRect.h"
#include "template/savable/MemoryFileInterface.h"
#include "template/savable/SavableAPI.h"

namespace {

using app::FrameDriver;
namespace Savable = Template::Scripts::Savable;

// One reading of the clock and the step expected from it. An empty previous stands for the first
// frame, where there is no difference to take, so the value of now does not matter.
struct StepCase {
    const char* what;
    std::optional<double> previous;
    double now;
    float expected;
};

TEST(FrameDriver, TakesTheRealTimeSinceThePreviousFrameWithinBounds) {
    // The last two cases cover both bounds: 10 to 15 is a gap of 5 s and is cut to kLongestFrame,
    // while 10 to 9 would be -1 s and is raised to 0.
    const StepCase cases[] = {
        {"the first frame", std::nullopt, 100.0, static_cast<float>(FrameDriver::kFirstFrame)},
        {"a frame at 50 Hz", 10.0, 10.02, 0.02f},
        {"a stall counts as the longest frame", 10.0, 15.0, static_cast<float>(FrameDriver::kLongestFrame)},
        {"a clock that went back gives no time", 10.0, 9.0, 0.0f},
    };
    for (const auto& c : cases) EXPECT_NEAR(FrameDriver::RealStep(c.previous, c.now), c.expected, 1e-6f) << c.what;
}

// Mixes the two ways to run a frame. RealFrame is given a clock reading and derives the step
// itself, FixedFrame is given the step, and both count in the same frame counter.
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
    // The first real frame has no predecessor and takes kFirstFrame, the second takes 5.1 - 5.0 =
    // 0.1, and the fixed frame adds its 0.5 uncut. The sum would differ if the 0.1 s gap were
    // above kLongestFrame.
    EXPECT_NEAR(runtime.Clock().unscaledNow, FrameDriver::kFirstFrame + 0.1 + 0.5, 1e-5);
    EXPECT_TRUE(driver.Running());
    // Running() turns false on the request itself, with no further frame in between. The scene is
    // taken down by Finish(), which the caller still has to call.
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
    // The FrameLoop runner leaves the autosave to whoever gives the store its turns, and the
    // interval of 0 ms makes a save due on the very next turn.
    Savable::SavableAPI store(Savable::SavableContext{"driven.save"}, file,
                              {Savable::AutoSaveSchedule::Runner::FrameLoop, std::chrono::milliseconds(0)});
    store.SaveInt(1, 7);
    // Counted after SaveInt, so that a write made by the call itself could not pass for the
    // autosave turn.
    const std::size_t before = file->WriteCount();
    {
        FrameDriver driver(runtime);
        driver.FixedFrame(1.0f / 60.0f);
        EXPECT_GT(file->WriteCount(), before) << "the frame's end took the store's turn";
    }
    // Leaves a change waiting, so a turn given after the driver's end would show up as one more
    // write.
    store.SaveInt(1, 8);
    const std::size_t afterDriver = file->WriteCount();
    runtime.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(file->WriteCount(), afterDriver) << "a driver that is gone pumps no more";
}

}  // namespace

namespace {

// A full disk on screen: the notice shows from the frame after a change could not be saved, over
// every screen (a canvas of its own), is made again in the next scene, and goes once a change is
// saved again.
TEST(FrameDriver, ShowsTheNoticeWhileProgressCannotBeSaved) {
    // The process number in the name keeps test runs that go on at the same time out of each
    // other's folder.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("crowd-save-notice-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    engine::RuntimeOptions options;
    options.prefs = std::make_unique<engine::FilePrefsStorage>((dir / "prefs.json").string());
    engine::Runtime runtime(std::move(options));
    runtime.SetBuildList({{"a", "", [](engine::Scene&) {}}, {"b", "", [](engine::Scene&) {}}});
    runtime.LoadSceneNow(0);
    FrameDriver driver(runtime);
    // Looks the labels up anew on each call, because a scene load replaces them. The pointers
    // returned are good just until the next load. A label counts if it has the notice's text and
    // hangs under a canvas, without which it would not be part of the screen.
    auto notices = [&] {
        std::vector<engine::Label*> found;
        for (const auto& label : runtime.ActiveScene().FindAll<engine::Label>())
            if (label->Text == app::SaveNotice::kText && engine::UiLayout::CanvasOf(label->Owner())) found.push_back(label.Get());
        return found;
    };
    driver.FixedFrame(1.0f / 60);
    EXPECT_FALSE(driver.SavingNotice().Showing());
    EXPECT_TRUE(notices().empty()) << "a game whose saves succeed has none";

    engine::FullDisk disk;
    engine::InjectedFileFaults injected(disk);
    // A failing disk alone changes nothing on screen. It takes a changed value, and with it a save
    // that fails, to bring the notice up.
    runtime.Preferences().SetFloat("Coins", 500);
    driver.FixedFrame(1.0f / 60);
    EXPECT_TRUE(driver.SavingNotice().Showing());
    EXPECT_EQ(notices().size(), 1u);
    runtime.LoadSceneNow(1);
    driver.FixedFrame(1.0f / 60);
    EXPECT_TRUE(driver.SavingNotice().Showing()) << "the next scene shows it too";
    EXPECT_EQ(notices().size(), 1u);

    disk.SetFull(false);
    // Freeing the disk is followed by a new change, whose successful save takes the notice away.
    runtime.Preferences().SetInt("CurrentScene", 2);
    driver.FixedFrame(1.0f / 60);
    EXPECT_FALSE(driver.SavingNotice().Showing());
    // Read back through a second storage on the same file, so the value comes from the disk and
    // not from memory. Coins was set while the disk was full, so this shows that the failed change
    // was kept and written with the later one.
    EXPECT_EQ(engine::FilePrefsStorage((dir / "prefs.json").string()).Load().at("Coins"), engine::PrefValue(500.0f));
    std::filesystem::remove_all(dir);
}

}  // namespace
