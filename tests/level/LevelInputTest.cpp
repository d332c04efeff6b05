// What reaches level 1 before each frame when it runs in-process the way the headless runner runs it:
// a script's keys as well as its pointer, and a bot beside a script that leaves the screens' buttons
// to the script.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "level/LevelRun.h"

namespace fs = std::filesystem;
using level_test::LevelRun;

namespace {

// The frames in which a component saw the space key go down, and those in which it saw it held.
class KeyProbe : public engine::Component {
public:
    void OnFrame() override {
        if (engine::Input::KeyPressed(engine::Key::Space)) pressed.push_back(engine::Time::FrameCount());
        if (engine::Input::KeyHeld(engine::Key::Space)) held.push_back(engine::Time::FrameCount());
    }
    std::vector<std::int64_t> pressed, held;
};

fs::path WriteScript(const std::string& name, const std::string& events) {
    const fs::path dir = fs::path(CROWD_BINARY_DIR) / "level_input_test";
    fs::create_directories(dir);
    const fs::path file = dir / name;
    std::ofstream(file) << R"({"events": [)" << events << "]}";
    return file;
}

// The frame after which the start screen had let time run (its button was tapped), if it did.
std::optional<std::int64_t> RunUntilStarted(LevelRun& run, double seconds) {
    std::optional<std::int64_t> started;
    run.Run(seconds, [&] {
        if (engine::Time::TimeScale() == 1 && !started) started = run.FrameCount();
        return started.has_value();
    });
    return started;
}

TEST(LevelInput, AScriptsKeysReachTheGameOnTheirFrames) {
    LevelRun run(1);
    const auto probe = run.Scene().CreateObject("Key probe").AddComponent<KeyProbe>();
    run.Script(WriteScript("keys.json", R"({"frame": 5, "key": "Space"},
                                           {"frame": 10, "key": "Space", "action": "down"},
                                           {"frame": 13, "key": "Space", "action": "up"})")
                   .string());
    run.Frames(20);
    EXPECT_EQ(probe->pressed, (std::vector<std::int64_t>{5, 10}));
    EXPECT_EQ(probe->held, (std::vector<std::int64_t>{10, 11, 12}));
}

TEST(LevelInput, BesideAScriptTheBotLeavesTheStartButtonToTheScript) {
    // Alone, the bot taps the start screen's button once it has shown for a second or so.
    LevelRun alone(1);
    alone.Autoplay(1);
    const auto botStart = RunUntilStarted(alone, 10);
    ASSERT_TRUE(botStart) << "the bot alone never tapped the start button";
    ASSERT_LT(*botStart, 200);

    // With a script that taps it at frame 300, the start waits for the script's tap.
    LevelRun run(1);
    run.Frame();
    const auto button = run.Find("TapToPlayUI.OnButtonDown");
    ASSERT_TRUE(button) << "level 1's start button cannot be tapped";
    run.Script(WriteScript("start_tap.json", R"({"frame": 300, "pointer": "tap", "x": )" + std::to_string(button->x) +
                                                 R"(, "y": )" + std::to_string(button->y) + "}")
                   .string());
    run.Autoplay(1);
    EXPECT_EQ(RunUntilStarted(run, 10), 300);
    // And then it steers: it holds the pointer down to drag the leader.
    run.Frames(30);
    EXPECT_TRUE(run.Input().PointerHeld()) << "the bot does not steer after the script's tap";
}

}  // namespace
