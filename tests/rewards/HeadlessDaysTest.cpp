// A week of launches of the headless runner on one preferences file, its clock set with --now, after
// the first launch, which begins the row: the bot collects each day's reward from the panel and
// goes on to play, shopping first while its coins buy a look; a second launch the same day, and one
// with the clock set back, pay no reward. Coins are read from the file the runs leave.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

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

// What the coin changes of a run added: the rewards paid (above 0) and the shop's prices taken.
struct Changes {
    float paid = 0, spent = 0;
};
Changes ChangesIn(const fs::path& trace) {
    std::ifstream in(trace);
    Changes c;
    for (std::string line; std::getline(in, line);) {
        const auto e = nlohmann::json::parse(line);
        if (e["event"] != "signal" || e["type"] != "OnWalletChanged") continue;
        const float added = e["fields"]["Added"].get<float>();
        (added > 0 ? c.paid : c.spent) += added > 0 ? added : -added;
    }
    return c;
}

TEST(HeadlessDays, AWeekOfLaunchesCollectsEachDayOnce) {
    const fs::path dir = fs::temp_directory_path() / ("crowd-days-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path prefs = dir / "prefs.json", trace = dir / "trace.jsonl";
    const float row[] = {100, 150, 200, 300, 400, 500, 1000};
    // The bot spends what it can in the shop on each start screen: the coins are the rewards paid
    // less the prices taken, run after run.
    float coins = 0, spent = 0;
    EXPECT_FLOAT_EQ(Coins(Launch(prefs, "2026-03-01T09:00:00", trace)), 0) << "the first launch begins the row";
    EXPECT_EQ(ChangesIn(trace).paid, 0);
    for (int day = 1; day <= 7; ++day) {
        SCOPED_TRACE("day " + std::to_string(day));
        const std::string date = "2026-03-0" + std::to_string(day + 1);
        auto m = Launch(prefs, date + "T09:00:00", trace);
        Changes c = ChangesIn(trace);
        // A day away pays the offline bonus's cap (1000) as well.
        EXPECT_FLOAT_EQ(c.paid, row[day - 1] + 1000.0f);
        coins += c.paid - c.spent;
        spent += c.spent;
        EXPECT_FLOAT_EQ(Coins(m), coins);
        EXPECT_EQ(std::get<int>(m.at("DailyCollected")), day);
        // The same day, a minute after the last run ended (the run lasted 4 s): 56 s away, under the
        // bonus's minimum, and the day's reward already collected.
        m = Launch(prefs, date + "T09:01:00", trace);
        c = ChangesIn(trace);
        EXPECT_EQ(c.paid, 0);
        coins -= c.spent;
        spent += c.spent;
        EXPECT_FLOAT_EQ(Coins(m), coins);
        // The clock set back a day: nothing.
        m = Launch(prefs, "2026-03-0" + std::to_string(day) + "T09:02:00", trace);
        c = ChangesIn(trace);
        EXPECT_EQ(c.paid, 0);
        coins -= c.spent;
        spent += c.spent;
        EXPECT_FLOAT_EQ(Coins(m), coins);
    }
    EXPECT_GT(spent, 0) << "the bot shopped";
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
