// Daily rewards: the day count since the last collection and the rewards it offers.

#include <gtest/gtest.h>

#include "template/bonus/DailyRewardService.h"
#include "time_services/StoreFixture.h"

namespace {

using namespace Template::Scripts::Bonus;
using Template::Scripts::TimeServices::DateTime;

// The key in the store under which the time of the last collection is kept, in ticks.
constexpr std::uint16_t referenceId = 11;

// The first number of a row is its day. Day 0 has two rows that are not neighbours, day 3 has none
// and one day is negative; the tests below depend on all three.
const DailyRewardConfig config{{
    {-2, 1, 0, 0},
    {0, 10, 0, 0},
    {1, 20, 1, 0},
    {0, 0, 0, 5},
    {2, 30, 2, 0},
    {4, 50, 4, 0},
}};

// Reduces rewards to their days in the order given, so a comparison checks count and order at
// once.
std::vector<std::int32_t> Days(const std::vector<DailyReward>& rewards) {
    std::vector<std::int32_t> days;
    for (const auto& r : rewards) days.push_back(r.Day);
    return days;
}

// The service works on the fixture's store, which is declared first and so outlives it.
class DailyRewards : public ::testing::Test {
protected:
    storetest::StoreFixture store;
    DailyRewardService service{store.Store(), referenceId, config};
    // Eight in the morning, so 11 hours later is seven in the evening and 13 hours later is nine.
    const DateTime collected = DateTime::FromParts(2024, 5, 6, 8, 0, 0);
};

TEST_F(DailyRewards, TheFirstAskOffersDayZeroAndStoresTheReferenceWithoutAChange) {
    const auto rewards = service.GetRewards(collected);
    EXPECT_EQ(rewards, (std::vector<DailyReward>{{0, 10, 0, 0}, {0, 0, 0, 5}}));
    // The first ask writes its own time as the reference, yet the store's count of saves stays at
    // 0.
    EXPECT_EQ(store.Store().GetLong(referenceId, 0), collected.Ticks());
    EXPECT_EQ(store.Store().SavedTimes(), 0u);
}

struct DayCase {
    const char* name;
    std::int64_t sinceCollection;  // ticks
    std::int32_t day;
};

class DayCount : public DailyRewards, public ::testing::WithParamInterface<DayCase> {};

TEST_P(DayCount, IsTheNearestWholeDayWithHalvesToEven) {
    service.GotReward(collected);
    // Reads the same store and key as the service, so both count from the same collection.
    DailyDetector detector(store.Store(), referenceId);
    const DateTime now = collected.AddTicks(GetParam().sinceCollection);
    EXPECT_EQ(detector.GetCurrentDay(now), GetParam().day);
    // A day without a row, such as 365, gives an empty list.
    const auto rewards = service.GetRewards(now);
    for (const auto& reward : rewards) EXPECT_EQ(reward.Day, GetParam().day);
}

constexpr std::int64_t hour = 3600 * DateTime::TicksPerSecond;

// The time since the collection is taken as days in single precision and rounded to the nearest
// whole, with halves going to the even side. So 12 hours (0.5) is day 0 and 36 hours (1.5) is day
// 2. The same holds below zero: -1.5 becomes -2 and -0.5 becomes 0.
const DayCase dayCases[] = {
    {"SameMoment", 0, 0},
    {"SevenInTheEvening", 11 * hour, 0},       // 0.458 days
    {"NineInTheEvening", 13 * hour, 1},        // 0.542 days
    {"HalfADay", 12 * hour, 0},                // 0.5 goes to the even 0
    {"ThirtySixHours", 36 * hour, 2},          // 1.5 goes to the even 2
    {"SixtyHours", 60 * hour, 2},              // 2.5 goes to the even 2
    {"EightyFourHours", 84 * hour, 4},         // 3.5 goes to the even 4
    {"ATickShortOf36Hours", 36 * hour - 1, 2},  // 1.4999999999988 is 1.5 in single precision
    {"ClockSetBackHalfADay", -12 * hour, 0},
    {"ClockSetBack36Hours", -36 * hour, -2},
    {"AYear", 365 * 24 * hour, 365},
};

INSTANTIATE_TEST_SUITE_P(Cases, DayCount, ::testing::ValuesIn(dayCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DailyRewards, TheRewardsOfADayComeInConfigurationOrder) {
    service.GotReward(collected);
    EXPECT_EQ(Days(service.GetRewards(collected.AddTicks(13 * hour))), std::vector<std::int32_t>{1});
    EXPECT_EQ(Days(service.GetRewards(collected.AddTicks(-36 * hour))), std::vector<std::int32_t>{-2});
    EXPECT_TRUE(service.GetRewards(collected.AddTicks(72 * hour)).empty());  // day 3: none configured
}

TEST_F(DailyRewards, CollectingStartsTheCountAgain) {
    service.GotReward(collected);
    // 50 hours are 2.08 days, so day 2 is offered. Once that is collected, the same moment is day
    // 0 and both of its rows come back.
    const DateTime later = collected.AddTicks(50 * hour);
    EXPECT_EQ(Days(service.GetRewards(later)), std::vector<std::int32_t>{2});
    service.GotReward(later);
    EXPECT_EQ(Days(service.GetRewards(later)), (std::vector<std::int32_t>{0, 0}));
}

TEST_F(DailyRewards, AskingChangesNothingOnceTheReferenceExists) {
    service.GotReward(collected);
    // Taken after GotReward, so only the two asks below could raise the count.
    const auto changes = store.Store().SavedTimes();
    (void)service.GetRewards(collected.AddTicks(30 * hour));
    (void)service.GetRewards(collected.AddTicks(60 * hour));
    EXPECT_EQ(store.Store().SavedTimes(), changes);
    EXPECT_EQ(store.Store().GetLong(referenceId, 0), collected.Ticks());
}

TEST_F(DailyRewards, TheReferenceOutlivesTheRun) {
    service.GotReward(collected);
    store.Reopen();
    // A new service on the reopened store has nothing but the stored reference to count from.
    DailyRewardService nextRun(store.Store(), referenceId, config);
    EXPECT_EQ(Days(nextRun.GetRewards(collected.AddTicks(24 * hour))), std::vector<std::int32_t>{1});
}

TEST_F(DailyRewards, AReferenceThatIsNoDateStartsTheCountAfresh) {
    // One below the smallest date, one above the largest and the lowest number the type holds.
    // Each is treated as if no reference were stored: the ask offers day 0 and writes its own time
    // instead, and a day later the count from there is 1.
    for (const std::int64_t stored : {std::int64_t{-1}, DateTime::MaxTicks + 1, std::numeric_limits<std::int64_t>::min()}) {
        store.Store().SaveLong(referenceId, stored);
        const DateTime now = collected.AddTicks(5 * hour);
        EXPECT_EQ(Days(service.GetRewards(now)), (std::vector<std::int32_t>{0, 0})) << stored;
        EXPECT_EQ(store.Store().GetLong(referenceId, 0), now.Ticks());
        EXPECT_EQ(Days(service.GetRewards(now.AddTicks(24 * hour))), std::vector<std::int32_t>{1});
    }
}

}  // namespace
