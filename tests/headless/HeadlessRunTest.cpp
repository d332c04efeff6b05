// Whole runs of the game without a window: the boot scene's forwarding, level to level and into
// random replays, the trace, and how the runner refuses bad options and bad files.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/headless/HeadlessRunner.h"

namespace fs = std::filesystem;

namespace {

struct RunResult {
    int status = 0;
    std::vector<nlohmann::json> trace;
    std::string traceText;
    std::string prefsText;

    [[nodiscard]] std::vector<int> ScenesLoaded() const {
        std::vector<int> out;
        for (const auto& e : trace)
            if (e["event"] == "scene") out.push_back(e["index"].get<int>());
        return out;
    }
    [[nodiscard]] std::vector<std::string> Analytics() const {
        std::vector<std::string> out;
        for (const auto& e : trace)
            if (e["event"] == "analytics") out.push_back(e["call"].get<std::string>() + " " + e["index"].dump());
        return out;
    }
    [[nodiscard]] int StoredScene() const {
        return nlohmann::json::parse(prefsText)["ints"].value("CurrentScene", -100);
    }
};

class Headless : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("crowd-headless-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                           "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    void StoreScene(int value) {
        std::ofstream(dir / "prefs.json") << R"({"ints": {"CurrentScene": )" << value << "}, \"floats\": {}}";
    }
    void Script(const std::string& json) { std::ofstream(dir / "script.json") << json; }

    RunResult RunWith(std::vector<std::string> extra, const std::string& content = std::string(CROWD_SOURCE_DIR) + "/content") {
        std::vector<std::string> args{"--quiet", "--trace", (dir / "trace.jsonl").string(), "--prefs",
                                      (dir / "prefs.json").string(), "--content", content};
        if (fs::exists(dir / "script.json")) args.insert(args.end(), {"--script", (dir / "script.json").string()});
        args.insert(args.end(), extra.begin(), extra.end());
        RunResult r;
        r.status = app::RunHeadless(app::ParseHeadlessOptions(args), "crowd_headless");
        std::ifstream in(dir / "trace.jsonl");
        std::stringstream text;
        text << in.rdbuf();
        r.traceText = text.str();
        std::istringstream lines(r.traceText);
        for (std::string line; std::getline(lines, line);) r.trace.push_back(nlohmann::json::parse(line));
        std::ifstream prefs(dir / "prefs.json");
        std::stringstream p;
        p << prefs.rdbuf();
        r.prefsText = p.str();
        return r;
    }

    fs::path dir;
};

std::string TapsEvery(int first, int step, int count) {
    std::string events;
    for (int i = 0; i < count; ++i)
        events += (i ? "," : "") + std::string(R"({"frame": )") + std::to_string(first + i * step) +
                  R"(, "pointer": "tap", "x": 500, "y": 900})";
    return R"({"events": [)" + events + "]}";
}

}  // namespace

TEST_F(Headless, BootForwardsToTheStoredLevel) {
    // The build has a boot scene and two levels: N = 3.
    struct Case {
        const char* name;
        int stored;  // -100: absent
        int loaded;
        int storedAfter;
    };
    for (const Case& c : {Case{"absent", -100, 1, 1}, Case{"zero", 0, 1, 1}, Case{"N", 3, 2, 2}, Case{"N + 5", 8, 2, 2}}) {
        SCOPED_TRACE(c.name);
        fs::remove(dir / "prefs.json");
        if (c.stored != -100) StoreScene(c.stored);
        const RunResult r = RunWith({"--frames", "10"});
        ASSERT_EQ(r.status, 0);
        EXPECT_EQ(r.ScenesLoaded(), (std::vector<int>{0, c.loaded}));
        EXPECT_EQ(r.StoredScene(), c.storedAfter);
        EXPECT_EQ(r.Analytics(), (std::vector<std::string>{"LevelStart " + std::to_string(c.storedAfter)}));
        EXPECT_EQ(r.trace.back()["event"], "end");
        EXPECT_EQ(r.trace.back()["scene"], c.loaded);
    }
}

TEST_F(Headless, LevelsFollowInOrderThenReplayAtRandom) {
    Script(TapsEvery(20, 20, 12));
    const RunResult r = RunWith({"--frames", "260", "--seed", "7"});
    ASSERT_EQ(r.status, 0);
    const auto scenes = r.ScenesLoaded();
    ASSERT_EQ(scenes.size(), 14u);
    EXPECT_EQ(std::vector<int>(scenes.begin(), scenes.begin() + 3), (std::vector<int>{0, 1, 2}));
    for (std::size_t i = 3; i < scenes.size(); ++i) EXPECT_TRUE(scenes[i] == 1 || scenes[i] == 2) << i;
    EXPECT_NE(std::count(scenes.begin() + 3, scenes.end(), 1), 0);
    EXPECT_NE(std::count(scenes.begin() + 3, scenes.end(), 2), 0);
    EXPECT_EQ(r.StoredScene(), 3);  // one past the last level, for good
    const auto calls = r.Analytics();
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 5),
              (std::vector<std::string>{"LevelStart 1", "LevelFinish 1", "LevelStart 2", "LevelFinish 2", "LevelStart 3"}));
}

TEST_F(Headless, TheSameOptionsGiveTheSameTraceByteForByte) {
    Script(TapsEvery(15, 25, 6));
    const RunResult a = RunWith({"--seconds", "3", "--seed", "42"});
    fs::remove(dir / "prefs.json");
    const RunResult b = RunWith({"--seconds", "3", "--seed", "42"});
    ASSERT_EQ(a.status, 0);
    EXPECT_GE(a.ScenesLoaded().size(), 5u);  // the taps moved it through several levels
    EXPECT_EQ(a.traceText, b.traceText);
    for (const auto& e : a.trace) {
        EXPECT_TRUE(e.contains("frame")) << e.dump();
        EXPECT_TRUE(e.contains("time")) << e.dump();
    }
}

TEST_F(Headless, RefusedScenesAndBuildsEndTheRunWithStatusTwo) {
    struct Case {
        const char* fixture;
        const char* expected;  // in the end event's error
    };
    for (const Case& c : {Case{"broken", "level1.json: broken JSON at line 2"},
                          Case{"badfield", "component \"TapToContinue\" (id 5), field \"Speed\": unknown field"},
                          Case{"nolevels", "no level scene"}}) {
        SCOPED_TRACE(c.fixture);
        const RunResult r = RunWith({"--frames", "20"}, std::string(CROWD_SOURCE_DIR) + "/tests/headless/fixtures/" + c.fixture);
        EXPECT_EQ(r.status, 2);
        ASSERT_FALSE(r.trace.empty());
        const auto& end = r.trace.back();
        EXPECT_EQ(end["event"], "end");
        EXPECT_NE(end.value("error", std::string()).find(c.expected), std::string::npos) << end.dump();
    }
}

TEST(HeadlessOptions, BadOptionsAreRefusedWithUsage) {
    const std::vector<std::vector<std::string>> bad = {
        {"--frames"}, {"--frames", "ten"}, {"--frames", "-1"}, {"--dt", "0"}, {"--seconds", "1", "--frames", "2"},
        {"--size", "100"}, {"--bogus"}, {"--seed", "x"}};
    for (const auto& args : bad) {
        std::string joined;
        for (const auto& a : args) joined += a + " ";
        EXPECT_THROW((void)app::ParseHeadlessOptions(args), app::HeadlessUsageError) << joined;
        const std::string cmd = std::string(CROWD_HEADLESS_BIN) + " " + joined + " >/dev/null 2>&1";
        const int status = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << joined;
    }
    const auto o = app::ParseHeadlessOptions({"--dt", "0.02", "--frames", "5", "--scene", "2", "--size", "640x480"});
    EXPECT_FLOAT_EQ(o.dt, 0.02f);
    EXPECT_EQ(*o.frames, 5);
    EXPECT_EQ(o.scene, 2);
    EXPECT_EQ(o.width, 640);
}

TEST(HeadlessScript, MalformedScriptsNameTheEvent) {
    const fs::path file = fs::temp_directory_path() / "crowd-bad-script.json";
    for (const char* text : {R"({"events": [{"frame": 0, "pointer": "tap"}]})", R"({"events": [{"frame": 3, "pointer": "hold"}]})",
                             R"({"events": [{"frame": 3, "key": "Q"}]})", R"([1, 2])"}) {
        std::ofstream(file) << text;
        EXPECT_THROW((void)app::ReadInputScript(file.string()), std::runtime_error) << text;
    }
    std::ofstream(file) << R"({"events": [{"frame": 4, "key": "Space"}, {"frame": 2, "pointer": "down", "x": 1, "y": 2}]})";
    const auto events = app::ReadInputScript(file.string());
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].frame, 2);  // in frame order
    EXPECT_EQ(events[1].kind, app::ScriptEvent::Kind::KeyDown);
    EXPECT_EQ(events[2].kind, app::ScriptEvent::Kind::KeyUp);
    fs::remove(file);
}
