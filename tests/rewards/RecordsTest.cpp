// The daily reward's record is refused with the reward and the field named; the save store's file
// kept in the preferences reads back byte for byte, whatever its length, and is replaced whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/platform/Prefs.h"
#include "engine/scene_io/JsonFile.h"
#include "game/rewards/DailyRewardRecord.h"
#include "game/rewards/PrefsSaveFile.h"

namespace {

// Only the first and last day are read here. The days between follow from the parser, which
// refuses a row that skips a number, as the next test shows.
TEST(DailyRewardRecord, TheShippedRowIsSevenDaysFromDayOne) {
    // The file is read from the source tree through CROWD_SOURCE_DIR, so the working folder of the
    // run does not matter.
    const auto c = ParseDailyRewards(engine::ReadJsonFile(std::string(CROWD_SOURCE_DIR) + "/content/configs/daily.json"), "daily.json");
    ASSERT_EQ(c.Rewards.size(), 7u);
    EXPECT_EQ(c.Rewards.front().Day, 1);
    EXPECT_EQ(c.Rewards.back().Day, 7);
    for (const auto& r : c.Rewards) EXPECT_GT(r.Gold, 0u);
}

TEST(DailyRewardRecord, RefusesABrokenRowNamingTheRewardAndTheField) {
    // Each pair holds a document and the words its error must contain. Days count up from 1
    // without a gap: after day 1 the entry at index 1 must be day 2, so a 3 there is reported as
    // Rewards[1].Day.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"Rewards": []})", "one reward or more"},
        {R"({"Days": [{"Day": 1, "Gold": 5}]})", "\"Rewards\""},
        {R"({"Rewards": [{"Day": 0, "Gold": 5}]})", "Rewards[0].Day"},
        {R"({"Rewards": [{"Day": 1, "Gold": 5}, {"Day": 3, "Gold": 5}]})", "Rewards[1].Day"},
        {R"({"Rewards": [{"Day": 1, "Gold": -5}]})", "Rewards[0].Gold"},
        {R"({"Rewards": [{"Day": 1, "Gold": 5.5}]})", "Rewards[0].Gold"},
        {R"({"Rewards": [{"Day": 1, "Score": "many"}]})", "Rewards[0].Score"},
        {R"({"Rewards": [7]})", "Rewards[0]"},
    };
    // Every text is well-formed JSON, so the refusal comes from ParseDailyRewards as a SceneError.
    // An exception of another type would leave the loop and fail the test.
    for (const auto& [text, named] : cases) {
        try {
            (void)ParseDailyRewards(nlohmann::json::parse(text), "daily.json");
            ADD_FAILURE() << "accepted " << text;
        } catch (const engine::SceneError& e) {
            EXPECT_NE(std::string(e.what()).find(named), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("daily.json"), std::string::npos) << e.what();
        }
    }
}

TEST(PrefsSaveFile, ReadsBackWhatItWroteAtAnyLengthInOneWrite) {
    // Storage that keeps nothing and only counts stores, so what is read back below comes from the
    // store's memory.
    struct Counting final : engine::PrefsStorage {
        engine::PrefMap Load() override { return {}; }
        void Store(const engine::PrefMap&) override { ++writes; }
        int writes = 0;
    };
    auto storage = std::make_unique<Counting>();
    // The store takes ownership of the storage on the next line. This plain pointer reads the
    // counter and is good only while the store lives.
    Counting* counting = storage.get();
    engine::PreferencesStore store(std::move(storage));
    const engine::EngineContext context;  // the facade reads the store this context names
    // The previous store is kept, to be put back at the end: this one is a local, and the current
    // pointer must not outlive it. The checks between are all EXPECT, so a failed one does not
    // skip the restore.
    engine::PreferencesStore* before = engine::PreferencesStore::SetCurrent(&store);
    PrefsSaveFile file;
    EXPECT_TRUE(file.ReadBytes("game.save").empty()) << "no file yet";
    for (const std::size_t length : {0u, 1u, 2u, 3u, 4u, 255u, 256u}) {
        std::vector<std::uint8_t> bytes(length);
        // The cast keeps the low eight bits, so the values run down from 255 in steps of 7 and
        // wrap: i = 36 gives 3 and i = 37 gives 252.
        for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(255 - i * 7);
        // Taken anew for each length, since the counter runs on. The empty file must cost one
        // write too.
        const int writes = counting->writes;
        file.WriteBytes("game.save", bytes);
        EXPECT_EQ(counting->writes, writes + 1) << "one write for the whole file";
        EXPECT_EQ(file.ReadBytes("game.save"), bytes) << length << " bytes";
    }
    // A shorter file after a longer one reads as the shorter one.
    file.WriteBytes("game.save", std::vector<std::uint8_t>{1, 2});
    EXPECT_EQ(file.ReadBytes("game.save"), (std::vector<std::uint8_t>{1, 2}));
    EXPECT_TRUE(file.ReadBytes("other.save").empty()) << "files of other names are apart";
    engine::PreferencesStore::SetCurrent(before);
}

}  // namespace
