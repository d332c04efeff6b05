// The game on a disk that is full, through the headless runner itself on the shipped content, with
// the file layer's fault injection: full from the launch on, the game still leaves the boot scene
// and plays, its values kept in memory, and the run ends with status 2 naming the file; full only
// while the win's coins are stored, the award is written with the next change, and nothing is lost.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/headless/HeadlessRunner.h"
#include "engine/platform/Files.h"
#include "engine/platform/Prefs.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

const std::string kContent = std::string(CROWD_SOURCE_DIR) + "/content";
constexpr std::int64_t kFrames = 100 * 60;  // enough for the bot to win level 1 and go on

// Refuses every write until the store holds the award of a win on top of the 250 coins the file
// held (less than any look in the shop costs, so the bot buys nothing on the start screen), and that
// write too; the disk has room again from the next write on.
class FullUntilTheAwardIsStored final : public engine::FileFaults {
public:
    int Before(engine::FileStep step, const std::string&) override {
        if (step != engine::FileStep::Write || room) return 0;
        if (engine::PreferencesStore::Current().GetFloat("Coins") >= 750) room = true;
        ++refused;
        return ENOSPC;
    }
    bool room = false;
    int refused = 0;
};

struct GameRun {
    int status = -1;
    std::string errors;  // what the runner wrote to stderr
    std::vector<Json> trace;

    [[nodiscard]] bool Logged(const std::string& text) const {
        for (const Json& line : trace)
            if (line["event"] == "log" && line["text"].get<std::string>().find(text) != std::string::npos) return true;
        return false;
    }
    [[nodiscard]] int LogCount(const std::string& text) const {
        int n = 0;
        for (const Json& line : trace)
            if (line["event"] == "log" && line["text"].get<std::string>().find(text) != std::string::npos) ++n;
        return n;
    }
    [[nodiscard]] bool Loaded(int scene) const {
        for (const Json& line : trace)
            if (line["event"] == "scene" && line.value("index", -1) == scene) return true;
        return false;
    }
};

class FullDisk : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("crowd-full-disk-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    GameRun Play() {
        const fs::path trace = dir / "trace.jsonl";
        GameRun r;
        ::testing::internal::CaptureStderr();
        r.status = app::RunHeadless(app::ParseHeadlessOptions({"--quiet", "--autoplay", "--seed", "1", "--frames",
                                                               std::to_string(kFrames), "--prefs", prefs.string(),
                                                               "--trace", trace.string(), "--content", kContent}),
                                    "crowd_headless");
        r.errors = ::testing::internal::GetCapturedStderr();
        std::ifstream in(trace);
        for (std::string line; std::getline(in, line);) r.trace.push_back(Json::parse(line));
        return r;
    }

    fs::path dir;
    fs::path prefs;
};

TEST_F(FullDisk, FullFromTheLaunchTheGamePlaysOnAndTheRunFailsNamingTheFile) {
    prefs = dir / "prefs.json";
    engine::FullDisk disk;
    engine::InjectedFileFaults faults(disk);
    const GameRun run = Play();
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.errors.find("--prefs " + prefs.string() + ": progress could not be saved"), std::string::npos)
        << run.errors;
    EXPECT_NE(run.errors.find("no space left on the device"), std::string::npos) << run.errors;
    EXPECT_TRUE(run.Loaded(1)) << "the boot scene went on to level 1";
    EXPECT_TRUE(run.Loaded(2)) << "the bot won level 1 and went on";
    EXPECT_EQ(run.LogCount("progress cannot be saved"), 1) << "said once, not at every change";
    EXPECT_GT(disk.Refused(), 1u) << "every change tried again";
    EXPECT_FALSE(fs::exists(prefs)) << "nothing was written";
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(dir), fs::directory_iterator()),
              std::vector<fs::path>{dir / "trace.jsonl"})
        << "no temporary is left behind";
}

TEST_F(FullDisk, FullWhileTheWinIsStoredTheCoinsAreWrittenWithTheNextChange) {
    prefs = dir / "prefs.json";
    // A player who had won before: the award adds to what the file holds.
    std::ofstream(prefs) << R"({"ints": {"CurrentScene": 1}, "floats": {"Coins": 250}})";
    FullUntilTheAwardIsStored disk;
    engine::InjectedFileFaults faults(disk);
    const GameRun run = Play();
    ASSERT_TRUE(disk.room) << "the bot never won: the award was never stored";
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.LogCount("progress cannot be saved"), 1);
    EXPECT_TRUE(run.Logged("progress is saved again"));
    // Every award the run paid is in the file, the one that met the full disk included.
    int awards = 0, reached = 0;
    for (const Json& line : run.trace) {
        if (line["event"] == "signal" && line["type"] == "OnRefreshCoins") ++awards;
        if (line["event"] == "scene") reached = std::max(reached, line["index"].get<int>());
    }
    ASSERT_GE(awards, 1);
    const engine::PrefMap stored = engine::FilePrefsStorage(prefs.string()).Load();
    ASSERT_TRUE(stored.count("Coins") && stored.count("CurrentScene"));
    EXPECT_EQ(std::get<float>(stored.at("Coins")), 250.0f + 500.0f * static_cast<float>(awards)) << "no coin lost";
    EXPECT_EQ(std::get<int>(stored.at("CurrentScene")), reached) << "the level reached is kept too";
}

}  // namespace
