// The game as a player goes through it, headless, from a preferences file that does not exist yet:
// the boot scene, level 1's start screen holding time still until a scripted tap on its button, the
// bot playing to the win, the result screen's count-up and its 500 coins stored under "Coins", a
// scripted tap on the result button, and level 2 starting at once, without a start screen.
//
// Every run goes through the runner itself (RunHeadless with --prefs, --script, --autoplay and
// --trace), on the shipped content. Where the screens' buttons lie comes from the level itself, laid
// out on the run's screen; when the result screen shows comes from a first run that taps only the
// start button (runs are pure functions of their options, so the second run is the first one up to
// its extra tap).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/headless/HeadlessRunner.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiRaycast.h"
#include "game/ui/WinPopUpUI.h"
#include "tests/support/GameHarness.h"

namespace fs = std::filesystem;

namespace {

const std::string kContent = std::string(CROWD_SOURCE_DIR) + "/content";
constexpr int kWidth = 1080, kHeight = 1920;
constexpr std::int64_t kStartTap = 60;  // a second on the start screen

using Json = nlohmann::json;

// Where a tap reaches the button bound to `operation` on level 1 at the run's screen size; the
// result screen is shown first when asked for, as the win shows it.
engine::Vec2 ButtonOnLevelOne(const std::string& operation, bool showResultScreen) {
    test_support::GameHarness game({.width = kWidth, .height = kHeight});
    game.Load(1);
    game.Frame();
    if (showResultScreen) {
        engine::SceneObject* screen = nullptr;
        for (engine::SceneObject* o : game.Scene().AllObjects())
            if (o->GetComponent<WinPopUpUI>()) screen = o;
        if (!screen) throw std::runtime_error("level 1 has no result screen");
        screen->SetActive(true);
    }
    if (const auto at = game.Find(operation)) return *at;
    throw std::runtime_error("level 1 has no button for " + operation + " that a tap reaches");
}

struct GameRun {
    int status = -1;
    std::vector<Json> trace;
    std::string text;  // the trace as written
    Json prefs;        // the preferences file after the run

    // The first line of that event (and signal type), from frame `from` on.
    [[nodiscard]] const Json* First(const std::string& event, const std::string& type = "", std::int64_t from = 0) const {
        for (const Json& line : trace)
            if (line["event"] == event && (type.empty() || line.value("type", "") == type) && line["frame"].get<std::int64_t>() >= from)
                return &line;
        return nullptr;
    }
    [[nodiscard]] std::vector<const Json*> All(const std::string& event) const {
        std::vector<const Json*> out;
        for (const Json& line : trace)
            if (line["event"] == event) out.push_back(&line);
        return out;
    }
    // The trace's lines before that frame, as written.
    [[nodiscard]] std::string TextBefore(std::int64_t frame) const {
        std::string out;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);)
            if (Json::parse(line)["frame"].get<std::int64_t>() < frame) out += line + "\n";
        return out;
    }
};

class WholeGame : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("crowd-whole-game-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // A run from no preferences file at all, with pointer taps at these frames and points.
    GameRun RunWithTaps(const std::vector<std::pair<std::int64_t, engine::Vec2>>& taps, std::int64_t frames) {
        Json events = Json::array();
        for (const auto& [frame, at] : taps) events.push_back({{"frame", frame}, {"pointer", "tap"}, {"x", at.x}, {"y", at.y}});
        return RunWithScript(events, frames);
    }
    GameRun RunWithScript(const Json& events, std::int64_t frames) {
        const fs::path prefs = dir / "prefs.json", script = dir / "script.json", trace = dir / "trace.jsonl";
        fs::remove(prefs);
        std::ofstream(script) << Json{{"events", events}}.dump();
        GameRun r;
        r.status = app::RunHeadless(
            app::ParseHeadlessOptions({"--quiet", "--autoplay", "--seed", "1", "--frames", std::to_string(frames), "--prefs",
                                       prefs.string(), "--script", script.string(), "--trace", trace.string(), "--content",
                                       kContent, "--size", std::to_string(kWidth) + "x" + std::to_string(kHeight)}),
            "crowd_headless");
        std::ifstream in(trace);
        std::stringstream text;
        text << in.rdbuf();
        r.text = text.str();
        std::istringstream lines(r.text);
        for (std::string line; std::getline(lines, line);) r.trace.push_back(Json::parse(line));
        std::ifstream p(prefs);
        if (p) r.prefs = Json::parse(p, nullptr, false);
        return r;
    }

    fs::path dir;
};

TEST_F(WholeGame, FromTheBootSceneThroughTheStartScreenAndTheWinToLevelTwo) {
    const engine::Vec2 start = ButtonOnLevelOne("TapToPlayUI.OnButtonDown", false);
    const engine::Vec2 next = ButtonOnLevelOne("WinPopUpUI.OnPressButton", true);

    // The first run taps only the start button: the bot leaves the result button alone.
    const GameRun first = RunWithTaps({{kStartTap, start}}, 90 * 60);
    ASSERT_EQ(first.status, 0) << first.text;
    const Json* refresh = first.First("signal", "OnRefreshCoins");
    ASSERT_NE(first.First("signal", "OnWin"), nullptr) << "the bot did not win level 1";
    ASSERT_NE(refresh, nullptr) << "the result screen paid nothing";
    EXPECT_EQ(first.trace.back()["scene"], 1) << "without a tap on the result button the result screen stays";
    const std::int64_t resultTap = refresh->at("frame").get<std::int64_t>() + 30;

    const GameRun run = RunWithTaps({{kStartTap, start}, {resultTap, next}}, resultTap + 300);
    ASSERT_EQ(run.status, 0) << run.text;
    EXPECT_EQ(run.TextBefore(resultTap), first.TextBefore(resultTap)) << "a later tap changed what came before it";

    // The boot scene, then level 1, whose start screen holds time still until the tap.
    std::vector<int> scenes;
    for (const Json* s : run.All("scene")) scenes.push_back(s->at("index").get<int>());
    ASSERT_EQ(scenes, (std::vector<int>{0, 1, 2}));
    const std::int64_t levelOne = run.All("scene")[1]->at("frame").get<std::int64_t>();
    const auto scales = run.All("timescale");
    ASSERT_GE(scales.size(), 2u);
    EXPECT_EQ(scales[0]->at("scale"), 0.0);
    EXPECT_LE(scales[0]->at("frame").get<std::int64_t>(), levelOne + 1) << "the start screen freezes the level's first frame";
    EXPECT_EQ(scales[1]->at("scale"), 1.0);
    EXPECT_EQ(scales[1]->at("frame"), kStartTap) << "time runs again with the tap, not before";
    const Json* flight = run.First("signal", "OnCameraIsOnStart");
    ASSERT_NE(flight, nullptr);
    EXPECT_GT(flight->at("frame").get<std::int64_t>(), kStartTap) << "the camera's opening flight ran on the start screen";

    // The win, the count-up of 50 steps (one a frame: each waits 0.01 s), and the award.
    const Json* win = run.First("signal", "OnWin");
    ASSERT_NE(win, nullptr);
    const Json* paid = run.First("signal", "OnRefreshCoins");
    ASSERT_NE(paid, nullptr);
    EXPECT_EQ(paid->at("frame").get<std::int64_t>() - win->at("frame").get<std::int64_t>(), WinPopUpUI::kSteps);
    EXPECT_EQ(paid->at("fields")["CoinsToAdd"], 500.0);
    ASSERT_TRUE(run.prefs.is_object()) << "the preferences file was not written as JSON";
    EXPECT_EQ(run.prefs["floats"]["Coins"], 500.0) << run.prefs.dump();

    // The tap on the result button goes on to level 2, which starts at once.
    const Json* levelTwo = run.First("scene", "", resultTap);
    ASSERT_NE(levelTwo, nullptr);
    EXPECT_EQ(levelTwo->at("index"), 2);
    EXPECT_LE(levelTwo->at("frame").get<std::int64_t>(), resultTap + 1) << "the result button was tapped at " << resultTap;
    EXPECT_EQ(run.All("timescale").size(), 2u) << "level 2 showed a start screen (a freeze after frame " << resultTap << ")";
    EXPECT_EQ(run.trace.back()["scene"], 2);
}

// The start screen holds the level still: a tap a second later starts the level a second later,
// to the frame.
TEST_F(WholeGame, ALaterStartTapDelaysTheLevelByExactlyThatMuch) {
    const engine::Vec2 start = ButtonOnLevelOne("TapToPlayUI.OnButtonDown", false);
    const GameRun early = RunWithTaps({{kStartTap, start}}, 600);
    const GameRun late = RunWithTaps({{kStartTap + 60, start}}, 600);
    ASSERT_EQ(early.status, 0);
    ASSERT_EQ(late.status, 0);
    const Json* a = early.First("signal", "OnCameraIsOnStart");
    const Json* b = late.First("signal", "OnCameraIsOnStart");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(b->at("frame").get<std::int64_t>() - a->at("frame").get<std::int64_t>(), 60);
}

// Beside a script, the bot leaves the start button to it: a script that never taps it keeps the
// level on its start screen however long the bot waits.
TEST_F(WholeGame, BesideAScriptTheBotLeavesTheStartButtonAlone) {
    const GameRun run = RunWithScript(Json::array({{{"frame", 1}, {"key", "Space"}}}), 600);
    ASSERT_EQ(run.status, 0) << run.text;
    const auto scales = run.All("timescale");
    ASSERT_EQ(scales.size(), 1u) << run.text;
    EXPECT_EQ(scales[0]->at("scale"), 0.0);
    EXPECT_EQ(run.First("signal", "OnCameraIsOnStart"), nullptr) << "the level ran without a tap on its start button";
}

}  // namespace
