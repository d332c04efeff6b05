// A week of launches of the headless runner on one preferences file, its clock set with --now, after
// the first launch, which begins the row: the bot collects each day's reward from the panel and
// goes on to play; a second launch the same day, and one with the clock set back, pay no reward. Coins are read from the file the runs leave.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "apps/headless/HeadlessRunner.h"
#include "engine/platform/Prefs.h"
#include "template/time_services/DateTime.h"

namespace {

namespace fs = std::filesystem;

engine::PrefMap Launch(const fs::path& prefs, const std::string& now, const fs::path& trace) {
    const std::string cmd = std::string(CROWD_HEADLESS_BIN) + " --content " + CROWD_SOURCE_DIR + "/content --level 1 --autoplay --quiet" +
                            " --seconds 4 --prefs " + prefs.string() + " --now " + now + " --trace " + trace.string();
    const int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
    std::ifstream in(prefs);
    std::stringstream text;
    text << in.rdbuf();
    return engine::DecodePrefs(text.str());
}

float Coins(const engine::PrefMap& m) { return m.count("Coins") ? std::get<float>(m.at("Coins")) : 0.0f; }

int Wallets(const fs::path& trace) {
    std::ifstream in(trace);
    int n = 0;
    for (std::string line; std::getline(in, line);) n += line.find("\"OnWalletChanged\"") != std::string::npos;
    return n;
}

TEST(HeadlessDays, AWeekOfLaunchesCollectsEachDayOnce) {
    const fs::path dir = fs::temp_directory_path() / ("crowd-days-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path prefs = dir / "prefs.json", trace = dir / "trace.jsonl";
    const float row[] = {100, 150, 200, 300, 400, 500, 1000};
    float coins = 0;
    EXPECT_FLOAT_EQ(Coins(Launch(prefs, "2026-03-01T09:00:00", trace)), 0) << "the first launch begins the row";
    EXPECT_EQ(Wallets(trace), 0);
    for (int day = 1; day <= 7; ++day) {
        SCOPED_TRACE("day " + std::to_string(day));
        const std::string date = "2026-03-0" + std::to_string(day + 1);
        auto m = Launch(prefs, date + "T09:00:00", trace);
        // A day away pays the offline bonus's cap (1000) as well.
        coins += row[day - 1] + 1000.0f;
        EXPECT_FLOAT_EQ(Coins(m), coins);
        EXPECT_EQ(std::get<int>(m.at("DailyCollected")), day);
        // The same day, a minute after the last run ended (the run lasted 4 s): 56 s away, under the
        // bonus's minimum, and the day's reward already collected.
        m = Launch(prefs, date + "T09:01:00", trace);
        EXPECT_FLOAT_EQ(Coins(m), coins);
        EXPECT_EQ(Wallets(trace), 0);
        // The clock set back a day: nothing.
        m = Launch(prefs, "2026-03-0" + std::to_string(day) + "T09:02:00", trace);
        EXPECT_FLOAT_EQ(Coins(m), coins);
        EXPECT_EQ(Wallets(trace), 0);
    }
    fs::remove_all(dir);
}

TEST(HeadlessDays, NowNeedsADateAndTime) {
    EXPECT_EQ(app::ParseHeadlessOptions({"--now", "2026-03-02T09:00:00"}).nowTicks,
              Template::Scripts::TimeServices::DateTime::FromParts(2026, 3, 2, 9, 0, 0).Ticks());
    EXPECT_EQ(app::ParseHeadlessOptions({}).nowTicks, Template::Scripts::TimeServices::DateTime::FromParts(2026, 1, 1, 12, 0, 0).Ticks());
    for (const char* bad : {"tomorrow", "2026-03-02", "2026-13-02T09:00:00", "2026-02-30T09:00:00", "2026-03-02T09:00:00Z", ""}) {
        try {
            (void)app::ParseHeadlessOptions({"--now", bad});
            ADD_FAILURE() << "accepted --now " << bad;
        } catch (const app::HeadlessUsageError& e) {
            EXPECT_NE(std::string(e.what()).find("--now"), std::string::npos) << e.what();
        }
    }
}

}  // namespace
