// The daily reward on the shipped level 1, launch after launch with the clock moved: the first
// launch ever begins the row, the next seven days are its days, one collection a day, counted up
// into the coins; a clock set back pays nothing extra; a finished row begins again.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Trace.h"
#include "engine/ui/Label.h"
#include "game/rewards/DailyRewardUI.h"
#include "game/rewards/OfflineBonusUI.h"
#include "game/ui/CoinBarUI.h"
#include "game/ui/CoinTicks.h"
#include "rewards/RewardsFixture.h"

namespace {

using namespace rewards_test;

constexpr float kRow[] = {100, 150, 200, 300, 400, 500, 1000};  // content/configs/daily.json

class DailyReward : public Launches {
protected:
    // Collects what the panel offers and returns the coins it paid.
    float Collect(shop_test::Level& l) {
        auto daily = l.One<DailyRewardUI>();
        const float before = Coins();
        l.Tap("DailyRewardUI.OnCollect");
        EXPECT_TRUE(daily->IsShown()) << "the panel counts up before it closes";
        const std::string early = daily->_amount->Text;
        l.Frames(DailyRewardUI::kSteps + 2);
        EXPECT_FALSE(daily->IsShown());
        EXPECT_NE(early, daily->_amount->Text) << "the amount counted up";
        EXPECT_EQ(l.One<CoinBarUI>()->_coinsValueText->Text, CoinBarUI::PlainNumber(Coins()));
        return Coins() - before;
    }
    int Collected() const { return shop_test::IntOn(disk->stored, DailyRewardUI::kCollected); }
};

TEST_F(DailyReward, WalksThroughSevenDaysOnceADay) {
    At(start);
    {
        auto first = Launch();
        EXPECT_FALSE(first->One<DailyRewardUI>()->IsShown()) << "a new player starts by playing";
        EXPECT_TRUE(first->Find("TapToPlayUI.OnButtonDown"));
    }
    for (int day = 1; day <= 7; ++day) {
        SCOPED_TRACE("day " + std::to_string(day));
        At(start.AddSeconds(day * 86400LL));
        {
            auto l = Launch();
            auto daily = l->One<DailyRewardUI>();
            ASSERT_TRUE(daily->IsShown());
            EXPECT_EQ(daily->OfferedDay(), day);
            EXPECT_FALSE(l->Find("TapToPlayUI.OnButtonDown")) << "the panel lies over the start screen";
            EXPECT_EQ(daily->_amount->Text, std::to_string(static_cast<int>(kRow[day - 1])));
            EXPECT_EQ(daily->_cells[static_cast<std::size_t>(day - 1)]->Color, (engine::Color{1.0f, 0.6f, 0.2f, 1})) << "today marked";
            EXPECT_NE(daily->_cells[static_cast<std::size_t>(day % 7)]->Color, (engine::Color{1.0f, 0.6f, 0.2f, 1}));
            EXPECT_EQ(Collect(*l), kRow[day - 1]);
            EXPECT_EQ(Collected(), day);
            EXPECT_TRUE(l->Find("TapToPlayUI.OnButtonDown"));
        }
        // Later the same day: nothing more.
        At(start.AddSeconds(day * 86400LL + 3 * 3600));
        const float coins = Coins();
        auto again = Launch();
        EXPECT_FALSE(again->One<DailyRewardUI>()->IsShown());
        EXPECT_EQ(again->One<DailyRewardUI>()->OfferedDay(), -1);
        EXPECT_EQ(Coins() - coins, again->One<OfflineBonusUI>()->LastPaid()) << "no reward: only the three hours' offline bonus";
    }
    // The row is over: the next day begins it again at its day 1, and the day after goes on to day 2.
    for (int day = 1; day <= 2; ++day) {
        At(start.AddSeconds((7 + day) * 86400LL));
        auto l = Launch();
        ASSERT_TRUE(l->One<DailyRewardUI>()->IsShown());
        EXPECT_EQ(l->One<DailyRewardUI>()->OfferedDay(), day);
        EXPECT_EQ(Collect(*l), kRow[day - 1]);
    }
}

TEST_F(DailyReward, AClockSetBackPaysNothingExtra) {
    At(start);
    (void)Launch();
    for (int day = 1; day <= 2; ++day) {
        At(start.AddSeconds(day * 86400LL));
        auto l = Launch();
        ASSERT_TRUE(l->One<DailyRewardUI>()->IsShown()) << "day " << day;
        (void)Collect(*l);
    }
    float offline = 0;  // the time away between two launches pays its own bonus, apart from the reward
    const float coins = Coins();
    for (const long long back : {-86400LL, -2 * 86400LL, -10 * 86400LL, 0LL}) {
        SCOPED_TRACE(back);
        At(start.AddSeconds(2 * 86400LL + 3600 + back));
        auto l = Launch();
        EXPECT_FALSE(l->One<DailyRewardUI>()->IsShown());
        EXPECT_EQ(Collected(), 2);
        offline += l->One<OfflineBonusUI>()->LastPaid();
    }
    EXPECT_EQ(Coins(), coins + offline);
    // The clock right again, a day on: the row goes on where it was.
    At(start.AddSeconds(3 * 86400LL + 3600));
    auto l = Launch();
    ASSERT_TRUE(l->One<DailyRewardUI>()->IsShown());
    EXPECT_EQ(l->One<DailyRewardUI>()->OfferedDay(), 3);
}

TEST_F(DailyReward, ATapDuringTheCountUpPaysAtOnceAndAKillBeforeThePayLeavesItOffered) {
    At(start);
    (void)Launch();
    At(start.AddSeconds(86400));
    {
        auto l = Launch();
        l->Tap("DailyRewardUI.OnCollect");
        // Gone before the count-up ends (a kill, a closed tab): nothing paid, nothing marked.
    }
    EXPECT_EQ(disk->stored.count(DailyRewardUI::kCollected), 0u) << "nothing marked";
    const float offline = Coins();  // the day away paid its bonus, at once
    auto l = Launch();
    ASSERT_TRUE(l->One<DailyRewardUI>()->IsShown()) << "offered again";
    l->Tap("DailyRewardUI.OnCollect");
    l->Tap("DailyRewardUI.OnCollect");
    EXPECT_FALSE(l->One<DailyRewardUI>()->IsShown());
    const float paid = Coins();
    EXPECT_EQ(Collected(), 1);
    l->Frames(DailyRewardUI::kSteps);
    EXPECT_EQ(Coins(), paid) << "paid once";
    EXPECT_EQ(paid, offline + kRow[0]) << "the day's reward on top of the day away's bonus";
}

// The collection is heard as the result screen's count-up is: a rising run of coin ticks, then one
// chime as the coins are paid, and nothing more from the panel after.
TEST_F(DailyReward, TheCountUpIsHeardAsARisingRunOfTicksThenOneChime) {
    At(start);
    { auto first = Launch(); }
    At(start.AddSeconds(86400LL));
    auto l = Launch();
    ASSERT_TRUE(l->One<DailyRewardUI>()->IsShown());
    std::vector<std::pair<std::string, float>> heard;
    engine::Connection sink = engine::Trace::AddSink([&](const nlohmann::ordered_json& j) {
        if (j["event"] == "sound") heard.emplace_back(j["name"].get<std::string>(), j["pitch"].get<float>());
    });
    EXPECT_EQ(Collect(*l), kRow[0]);
    l->Frames(30);
    sink.Disconnect();
    ASSERT_GE(heard.size(), 3u);
    std::size_t ticks = 0;
    for (; ticks < heard.size() && heard[ticks].first == "coin"; ++ticks) {
        if (ticks > 0) {
            EXPECT_GT(heard[ticks].second, heard[ticks - 1].second) << "tick " << ticks;
        }
    }
    EXPECT_EQ(ticks, 10u) << "a tick every fifth of the 50 frames";
    EXPECT_FLOAT_EQ(heard.front().second, CoinTicks::kLowPitch);
    std::vector<std::string> rest;
    for (std::size_t i = ticks; i < heard.size(); ++i) rest.push_back(heard[i].first);
    EXPECT_EQ(rest, std::vector<std::string>{"chime"});
}

}  // namespace
