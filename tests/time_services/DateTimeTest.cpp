// Moments as ticks since 0001-01-01, and the clocks that give them.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>

#include "engine/platform/Clock.h"
#include "template/time_services/DateTime.h"

namespace {

using Template::Scripts::TimeServices::DateTime;

// Checks the conversion from calendar parts to ticks, the range of ticks that count as dates, and
// the two clocks that supply ticks. The conversion tests send tables of cases through
// DateTime::FromParts and compare either the tick count or the text of the exception. The clock
// tests read a clock set by hand, then the system clock under several time zones. That last test
// changes the TZ variable of the whole process, so it has to put the old value back before it
// ends.
struct PartsCase {
    int year, month, day, hour, minute, second;
    std::int64_t ticks;
};

// Whole days are worked out by hand from the first day: 1 March of year 4 follows three years of
// 365 days, then 31 and 29 days, so 1155 days. By year 100 there have been 24 leap days (years 4
// to 96). The last case has whole seconds only, so it lies TicksPerSecond - 1 below MaxTicks.
TEST(DateTimeParts, CountTicksSinceTheFirstDayOfTheYearOne) {
    const PartsCase cases[] = {
        {1, 1, 1, 0, 0, 0, 0},
        {1, 1, 2, 0, 0, 0, DateTime::TicksPerDay},
        {1, 12, 31, 23, 59, 59, 364 * DateTime::TicksPerDay + 86399 * DateTime::TicksPerSecond},
        {4, 3, 1, 0, 0, 0, (365 * 3 + 31 + 29) * DateTime::TicksPerDay},  // year 4 is a leap year
        {100, 3, 1, 0, 0, 0, (99 * 365 + 24 + 31 + 28) * DateTime::TicksPerDay},  // year 100 is not
        {1970, 1, 1, 0, 0, 0, engine::UnixEpochTicks},
        {2000, 2, 29, 12, 0, 0, 630'874'224'000'000'000},
        {2024, 3, 10, 8, 0, 0, 638'456'544'000'000'000},
        {9999, 12, 31, 23, 59, 59, DateTime::MaxTicks - (DateTime::TicksPerSecond - 1)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateTime::FromParts(c.year, c.month, c.day, c.hour, c.minute, c.second).Ticks(), c.ticks)
            << c.year << "-" << c.month << "-" << c.day;
}

// The day is judged against its month and year, so 29 is refused for February 2023 though it
// passes for February 2000 in the test above.
TEST(DateTimeParts, PartsThatMakeNoDateAreRefusedByName) {
    const struct {
        int year, month, day, hour, minute, second;
        const char* says;
    } cases[] = {
        {0, 1, 1, 0, 0, 0, "year 0"},        {10000, 1, 1, 0, 0, 0, "year 10000"},
        {2024, 13, 1, 0, 0, 0, "month 13"},  {2023, 2, 29, 0, 0, 0, "day 29 of month 2 of 2023"},
        {2024, 4, 31, 0, 0, 0, "day 31"},    {2024, 1, 1, 24, 0, 0, "hour 24"},
        {2024, 1, 1, 0, 60, 0, "minute 60"}, {2024, 1, 1, 0, 0, -1, "second -1"},
    };
    for (const auto& c : cases) {
        try {
            (void)DateTime::FromParts(c.year, c.month, c.day, c.hour, c.minute, c.second);
            // Reached only if nothing was thrown; without it an accepted bad date would pass
            // unnoticed.
            ADD_FAILURE() << c.says << " was accepted";
        } catch (const std::out_of_range& error) {
            // Only the naming of the bad part is required, so the rest of the message may change
            // freely.
            EXPECT_NE(std::string(error.what()).find(c.says), std::string::npos) << error.what();
        }
    }
}

TEST(DateTimeTicks, OnlyTheYearsOneTo9999AreDates) {
    EXPECT_TRUE(DateTime::IsValidTicks(0));
    EXPECT_TRUE(DateTime::IsValidTicks(DateTime::MaxTicks));
    EXPECT_FALSE(DateTime::IsValidTicks(-1));
    EXPECT_FALSE(DateTime::IsValidTicks(DateTime::MaxTicks + 1));
    EXPECT_THROW((void)DateTime::FromTicks(-1), std::out_of_range);
    // The last whole second plus TicksPerSecond comes to MaxTicks + 1, the first value out of
    // range.
    EXPECT_THROW((void)DateTime::FromParts(9999, 12, 31, 23, 59, 59).AddSeconds(1), std::out_of_range);
    EXPECT_THROW((void)DateTime().AddTicks(-1), std::out_of_range);
    // 36 hours from 08:00 on the 10th: 24 lead to 08:00 on the 11th, 12 more to 20:00.
    EXPECT_EQ(DateTime::FromParts(2024, 3, 10, 8).AddSeconds(36 * 3600), DateTime::FromParts(2024, 3, 11, 20));
}

// Advance is relative and may go backwards (100 - 30 = 70), while Set replaces the reading
// whatever it was.
TEST(TestClockReadings, StandsStillUntilSetOrAdvanced) {
    engine::TestClock clock(100);
    EXPECT_EQ(clock.LocalTicks(), 100);
    clock.Advance(-30);
    EXPECT_EQ(clock.LocalTicks(), 70);
    clock.Set(5);
    EXPECT_EQ(DateTime::Now(clock).Ticks(), 5);
}

// The system clock adds the time zone's offset to universal time. The zones are fixed-offset ones,
// so the expectation does not depend on the date.
TEST(SystemClockReadings, AddTheTimeZoneOffsetToUniversalTime) {
    const char* saved = std::getenv("TZ");
    // Copied, because the setenv calls below may invalidate the text that getenv returned. After
    // that the pointer serves only to tell whether TZ was set at all.
    const std::string previous = saved ? saved : "";
    struct Zone {
        const char* tz;
        std::int64_t offsetSeconds;
    };
    // POSIX zone strings count west of Greenwich as positive, so their sign is the reverse of the
    // offset: XST-5:30 is 19800 s ahead of universal time, YST8 is 28800 s behind it.
    for (const Zone zone : {Zone{"UTC0", 0}, Zone{"XST-5:30", 5 * 3600 + 1800}, Zone{"YST8", -8 * 3600}}) {
        ::setenv("TZ", zone.tz, 1);
        ::tzset();
        // The fine real-time clock, not std::time(): that one reads a coarse clock which can still
        // show the last second for a few milliseconds after the fine one has passed it.
        const auto seconds = [] {
            return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        };
        const std::int64_t before = seconds();
        const std::int64_t local = engine::SystemClock::Instance().LocalTicks();
        const std::int64_t after = seconds();
        // Undoes what the clock should have added, leaving ticks since 1970 that compare with the
        // two readings around it.
        const std::int64_t universal = local - zone.offsetSeconds * engine::TicksPerSecond - engine::UnixEpochTicks;
        EXPECT_GE(universal, before * engine::TicksPerSecond) << zone.tz;
        // Both readings are cut to whole seconds, so the upper bound is the end of the second in
        // after. Read at 10.7 s, before and after are both 10 and the clock must lie from 10 up
        // to, not including, 11.
        EXPECT_LT(universal, (after + 1) * engine::TicksPerSecond) << zone.tz;
    }
    // An unset TZ is removed again rather than left empty, as the two can mean different zones;
    // tzset then makes the C library take up the change.
    if (saved)
        ::setenv("TZ", previous.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

}  // namespace
