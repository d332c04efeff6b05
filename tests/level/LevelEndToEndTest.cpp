// Level 1 from start to finish: the end-of-level chain as the trace shows it, a crossing with too
// small a crowd, the bot winning, autoplay runs that repeat byte for byte, and the bot going
// through the screens as a player does (or leaving them to the player).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "apps/headless/HeadlessRunner.h"
#include "engine/core/Component.h"
#include "engine/core/Time.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Label.h"
#include "level/LevelRun.h"

namespace fs = std::filesystem;
using level_test::LevelRun;
using level_test::Signal;

namespace {

// Notes the frame in which the leader first enters the finish line's trigger volume.
class FinishProbe : public engine::Component {
public:
    void OnTriggerEntry(engine::SceneObject& other) override {
        if (!entered && other.CompareTag("MainCharacter")) {
            entered = engine::Time::FrameCount();
            time = engine::Time::UnscaledNow();
        }
    }
    std::optional<std::int64_t> entered;
    double time = 0;
};

std::vector<std::string> TypesFrom(const std::vector<Signal>& signals, std::size_t from) {
    std::vector<std::string> out;
    for (std::size_t i = from; i < signals.size(); ++i)
        if (signals[i].type != "OnSliderRefresh" && signals[i].type != "OnIncreaseCameraFOV")
            out.push_back(signals[i].type);
    return out;
}

std::size_t IndexOf(const std::vector<Signal>& signals, const std::string& type) {
    for (std::size_t i = 0; i < signals.size(); ++i)
        if (signals[i].type == type) return i;
    return signals.size();
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A text on the screen that changes every frame, as a frame counter's does.
class Clock : public engine::Component {
public:
    void OnFrame() override { label->SetText(std::to_string(engine::Time::FrameCount())); }
    engine::Ref<engine::Label> label;
};

}  // namespace

TEST(LevelOne, TheEndOfTheLevelRunsInOrderFromTheLineToOnWin) {
    LevelRun run(1);
    run.Autoplay(1);
    engine::SceneObject* finishLine = run.Named("Finish line");
    engine::SceneObject* camera = run.Named("Main Camera");
    engine::SceneObject* sweepEnd = run.Named("Camera sweep end");
    ASSERT_TRUE(finishLine && camera && sweepEnd);
    auto probe = finishLine->AddComponent<FinishProbe>();

    // The camera from the start of the sweep: where it stands after each frame.
    std::vector<engine::Vec3> sweep;
    std::vector<engine::Vec3> facing;
    std::optional<std::int64_t> arrived;
    run.onFrame = [&] {
        if (!run.First("AnimateCameraOnFinish")) return;
        const engine::Vec3 p = camera->GetTransform().Position();
        sweep.push_back(p);
        facing.push_back(camera->GetTransform().Forward());
        if (!arrived && engine::Distance(p, sweepEnd->GetTransform().Position()) <= 1.0f) arrived = run.FrameCount();
    };
    run.Run(120, [&] { return run.Won(); });
    ASSERT_TRUE(run.Won()) << "the bot did not win level 1 with seed 1";
    ASSERT_TRUE(probe->entered);

    // 0.01 s after the leader enters the line: the check, then the result and the sweep, in order.
    const std::size_t check = IndexOf(run.signals, "OnFinishCheckCrowdNumber");
    ASSERT_LT(check, run.signals.size());
    const Signal& checked = run.signals[check];
    EXPECT_EQ(checked.frame, *probe->entered + 1) << "the 0.01 s pause ends on the next frame at 60 a second";
    EXPECT_GE(checked.time - probe->time, 0.01 - 1e-6);
    EXPECT_GE(checked.crowd, 5);
    EXPECT_EQ(TypesFrom(run.signals, check),
              (std::vector<std::string>{"OnFinishCheckCrowdNumber", "OnFinishLevel", "AnimateCameraOnFinish", "OnWin"}));
    EXPECT_EQ(run.signals[check + 1].fields["Done"], true);
    EXPECT_EQ(run.signals[check + 1].frame, checked.frame);
    EXPECT_EQ(run.First("AnimateCameraOnFinish")->frame, checked.frame);

    // The sweep: a straight flight toward its end point, facing the finish line all the way.
    ASSERT_TRUE(arrived);
    ASSERT_GT(sweep.size(), 30u) << "a sweep of at least half a second";
    const engine::Vec3 end = sweepEnd->GetTransform().Position();
    const engine::Vec3 finish = finishLine->GetTransform().Position();
    for (std::size_t i = 1; i + 1 < sweep.size() && run.FrameCount() - static_cast<std::int64_t>(sweep.size() - i) < *arrived;
         ++i) {
        EXPECT_LT(engine::Distance(sweep[i], end), engine::Distance(sweep[i - 1], end)) << "step " << i;
        const engine::Vec3 toFinish = (finish - sweep[i]).Normalized();
        EXPECT_GT(engine::Dot(facing[i], toFinish), 0.99f) << "step " << i;
    }
    // OnWin 2 s after the sweep arrives (the pause ends on the frame where 2 s have accumulated).
    const Signal* win = run.First("OnWin");
    EXPECT_GE(win->frame - *arrived, 120);
    EXPECT_LE(win->frame - *arrived, 121);
}

TEST(LevelOne, AScriptedRunThatReachesTheLineWithFourFollowersDoesNotWin) {
    const std::string script = std::string(CROWD_SOURCE_DIR) + "/tests/level/fixtures/four_followers.json";
    LevelRun run(1);
    run.Script(script);
    run.Run(45);
    const std::size_t check = IndexOf(run.signals, "OnFinishCheckCrowdNumber");
    ASSERT_LT(check, run.signals.size()) << "the script no longer brings the leader to the line";
    EXPECT_EQ(run.signals[check].crowd, 4);
    ASSERT_LT(check + 1, run.signals.size());
    EXPECT_EQ(run.signals[check + 1].type, "OnFinishLevel");
    EXPECT_EQ(run.signals[check + 1].fields["Done"], false);
    EXPECT_FALSE(run.First("AnimateCameraOnFinish"));
    EXPECT_FALSE(run.Won());

    // The same through the headless runner's own --script option.
    const fs::path dir = fs::path(CROWD_BINARY_DIR) / "level_test_four";
    fs::create_directories(dir);
    app::HeadlessOptions o = app::ParseHeadlessOptions(
        {"--scene", "1", "--seconds", "45", "--script", script, "--trace", (dir / "trace.jsonl").string(), "--quiet",
         "--content", level_test::kContent});
    ASSERT_EQ(app::RunHeadless(o, "test_level"), 0);
    const std::string trace = ReadText(dir / "trace.jsonl");
    EXPECT_NE(trace.find(R"("type":"OnFinishLevel","fields":{"Done":false})"), std::string::npos);
    EXPECT_EQ(trace.find("OnWin"), std::string::npos);
}

TEST(LevelOne, TheBotWinsOnMostSeeds) {
    int wins = 0;
    std::string lost;
    for (std::uint64_t seed = 11; seed <= 15; ++seed) {
        LevelRun run(seed);
        run.Autoplay(seed);
        run.Run(120, [&] { return run.Won(); });
        if (run.Won())
            ++wins;
        else
            lost.append(" ").append(std::to_string(seed));  // not " " + ...: GCC 12 -O3 warns falsely (-Wrestrict)
    }
    EXPECT_GE(wins, 4) << "lost with seeds" << lost;
}

TEST(LevelOne, AnAutoplayRunRepeatsByteForByte) {
    const fs::path dir = fs::path(CROWD_BINARY_DIR) / "level_test_repeat";
    fs::create_directories(dir);
    std::string traces[2];
    for (int i = 0; i < 2; ++i) {
        const fs::path file = dir / ("trace" + std::to_string(i) + ".jsonl");
        app::HeadlessOptions o = app::ParseHeadlessOptions({"--scene", "1", "--seconds", "60", "--autoplay", "--seed", "3",
                                                            "--trace", file.string(), "--quiet", "--content",
                                                            level_test::kContent});
        ASSERT_EQ(app::RunHeadless(o, "test_level"), 0);
        traces[i] = ReadText(file);
    }
    EXPECT_EQ(traces[0], traces[1]);
    EXPECT_NE(traces[0].find("OnIncreaseCameraFOV"), std::string::npos) << "the bot recruited nobody";
}

// Beside a script the bot steers and the script taps the screens' buttons (tests/level/WholeGameRunTest.cpp).
TEST(LevelOne, AutoplayAndAScriptGoTogether) {
    const app::HeadlessOptions o = app::ParseHeadlessOptions({"--autoplay", "--script", "s.json"});
    EXPECT_TRUE(o.autoplay);
    EXPECT_EQ(o.scriptFile, "s.json");
}

// The award is paid when the count-up ends, one step per 0.01 s but at most one a frame: at 144
// frames a second it takes twice the frames it takes at 60, and a bot that waited a fixed number of
// frames went on to level 2 without the coins; at 20 frames a second it takes 2.5 s, and a bot that
// waited a fixed time did the same.
TEST(LevelOne, AnAutoplayRunFromTheBootSceneWaitsForTheCountUpBeforeItTapsOnAtAnyFrameRate) {
    for (const char* dt : {"0.016666668", "0.0069444445", "0.05"}) {
        SCOPED_TRACE(std::string("--dt ") + dt);
        const fs::path dir = fs::path(CROWD_BINARY_DIR) / "level_test_award";
        fs::create_directories(dir);
        const fs::path prefs = dir / "prefs.json";
        fs::remove(prefs);
        // 60 s: level 1's win (about 32 s) and its count-up, and short of the bot's win on level 2,
        // which would pay a second award.
        app::HeadlessOptions o = app::ParseHeadlessOptions({"--seconds", "60", "--dt", dt, "--autoplay", "--seed", "1",
                                                            "--prefs", prefs.string(), "--trace",
                                                            (dir / "trace.jsonl").string(), "--quiet", "--content",
                                                            level_test::kContent});
        ASSERT_EQ(app::RunHeadless(o, "test_level"), 0);
        const std::string trace = ReadText(dir / "trace.jsonl");
        const std::size_t award = trace.find(R"("type":"OnRefreshCoins","fields":{"CoinsToAdd":500.0})");
        const std::size_t next = trace.find(R"("event":"scene","index":2)");
        ASSERT_NE(next, std::string::npos) << "the bot did not reach level 2";
        ASSERT_NE(award, std::string::npos) << "the count-up never ended";
        EXPECT_LT(award, next);
        const engine::PrefMap stored = engine::FilePrefsStorage(prefs.string()).Load();
        ASSERT_TRUE(stored.count("Coins"));
        EXPECT_EQ(std::get<float>(stored.at("Coins")), 500.0f);
    }
}

TEST(LevelOne, ABotFacingAScreenWhoseTextNeverSettlesTapsOnAfterAWhile) {
    LevelRun run(3);
    run.Autoplay(3);
    engine::SceneObject& clock = run.Scene().CreateObject("Clock");
    clock.AddComponent<Clock>()->label = clock.AddComponent<engine::Label>();
    run.Run(150, [&] { return run.Scene().BuildIndex() == 2; });
    EXPECT_EQ(run.Scene().BuildIndex(), 2) << "the bot is still waiting on a screen";
}
