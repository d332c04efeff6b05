/*
 * Checks five clock texts that are written from one duration in seconds. Each case pairs an input
 * with all five expected texts, and one parameterised test runs the five functions on it, so a
 * difference in rounding or sign between formats shows up side by side. Separate tables hold
 * everyday values, the edges of rounding and size, and inputs that are not finite.
 */
#include "template/utils/StringUtils.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>

namespace {

namespace StringUtils = Template::Scripts::Utils::StringUtils;

struct DurationCase {
    float seconds;
    const char* oneLine;         // ToDateFromSecondsOneLine
    const char* hourMinutes;     // ToDateHourMinutes_Format1
    // Total minutes with their fraction, not wrapped at a day. A positive duration below one
    // minute reads "1 minute", yet exactly 60 s reads "1 minutes".
    const char* minutes;         // ToDateMinutes_Format1
    const char* withSeconds;     // ToDateFromSecondsOneLineWithSeconds
    const char* twoLines;        // ToDateFromSecondsTwoLines
};

// Names a failing case by its input; the expected texts already appear in the failed comparison.
void PrintTo(const DurationCase& c, std::ostream* out) { *out << c.seconds << " s"; }

class DurationTexts : public ::testing::TestWithParam<DurationCase> {};

// EXPECT rather than ASSERT, so one wrong format does not hide the other four.
TEST_P(DurationTexts, WriteEachClockText) {
    const DurationCase& c = GetParam();
    EXPECT_EQ(StringUtils::ToDateFromSecondsOneLine(c.seconds), c.oneLine);
    EXPECT_EQ(StringUtils::ToDateHourMinutes_Format1(c.seconds), c.hourMinutes);
    EXPECT_EQ(StringUtils::ToDateMinutes_Format1(c.seconds), c.minutes);
    EXPECT_EQ(StringUtils::ToDateFromSecondsOneLineWithSeconds(c.seconds), c.withSeconds);
    EXPECT_EQ(StringUtils::ToDateFromSecondsTwoLines(c.seconds), c.twoLines);
}

// 3725 s is 1 h, 2 min and 5 s, and 3725 / 60 gives 62.0833333333333. 90000 s is 25 h, which
// leaves 01 once the whole day is dropped.
INSTANTIATE_TEST_SUITE_P(
    Examples, DurationTexts,
    ::testing::Values(
        DurationCase{3725.0f, "01:02", "01H:02m", "62.0833333333333 minutes", "01:02:05", "01 Hours \n 02 Minutes"},
        DurationCase{90.0f, "00:01", "00H:01m", "1.5 minutes", "00:01:30", "00 Hours \n 01 Minutes"},
        DurationCase{45.0f, "00:00", "00H:00m", "1 minute", "00:00:45", "00 Hours \n 00 Minutes"},
        DurationCase{0.0f, "00:00", "00H:00m", "0 minutes", "00:00:00", "00 Hours \n 00 Minutes"},
        DurationCase{60.0f, "00:01", "00H:01m", "1 minutes", "00:01:00", "00 Hours \n 01 Minutes"},
        // Whole days are dropped from the hours.
        DurationCase{90000.0f, "01:00", "01H:00m", "1500 minutes", "01:00:00", "01 Hours \n 00 Minutes"}));

// Seconds are first rounded to whole milliseconds, then the parts are cut: 59.9994 becomes 59,999
// ms and shows 59 s. 0.4 s shows zero in each clock part but is not zero, hence "1 minute". For
// 1e10, 115,740 whole days leave 64,000 s, which is 17:46:40.
INSTANTIATE_TEST_SUITE_P(
    Edges, DurationTexts,
    ::testing::Values(
        // 59.9996 is stored as 59.99959945...: 59,999.599 ms rounds to a whole minute.
        DurationCase{59.9996f, "00:01", "00H:01m", "1 minutes", "00:01:00", "00 Hours \n 01 Minutes"},
        DurationCase{59.9994f, "00:00", "00H:00m", "1 minute", "00:00:59", "00 Hours \n 00 Minutes"},
        DurationCase{0.4f, "00:00", "00H:00m", "1 minute", "00:00:00", "00 Hours \n 00 Minutes"},
        // 0.0005 is stored a little above a half millisecond, so it rounds to 1 ms; 0.0004 to none.
        DurationCase{0.0005f, "00:00", "00H:00m", "1 minute", "00:00:00", "00 Hours \n 00 Minutes"},
        DurationCase{0.0004f, "00:00", "00H:00m", "0 minutes", "00:00:00", "00 Hours \n 00 Minutes"},
        DurationCase{-0.0f, "00:00", "00H:00m", "0 minutes", "00:00:00", "00 Hours \n 00 Minutes"},
        // Negative durations have negative parts.
        DurationCase{-3725.0f, "-01:-02", "-01H:-02m", "-62.0833333333333 minutes", "-01:-02:-05",
                     "-01 Hours \n -02 Minutes"},
        DurationCase{-30.0f, "00:00", "00H:00m", "-0.5 minutes", "00:00:-30", "00 Hours \n 00 Minutes"},
        // Far beyond 64-bit milliseconds the parts are still exact.
        DurationCase{1e10f, "17:46", "17H:46m", "166666666.666667 minutes", "17:46:40", "17 Hours \n 46 Minutes"},
        DurationCase{1e20f, "07:04", "07H:04m", "1.66666670006813E+18 minutes", "07:04:32",
                     "07 Hours \n 04 Minutes"},
        DurationCase{std::numeric_limits<float>::max(), "06:24", "06H:24m", "5.67137244397548E+36 minutes",
                     "06:24:00", "06 Hours \n 24 Minutes"}));

// Builds the expected row for an input without a clock value: dashes replace the digits, while
// separators and units stay.
constexpr DurationCase NotADuration(float seconds) {
    return {seconds, "--:--", "--H:--m", "-- minutes", "--:--:--", "-- Hours \n -- Minutes"};
}

// Both infinities and NaN share one text, so the sign of an infinity is not shown.
INSTANTIATE_TEST_SUITE_P(NonFinite, DurationTexts,
                         ::testing::Values(NotADuration(std::numeric_limits<float>::quiet_NaN()),
                                           NotADuration(std::numeric_limits<float>::infinity()),
                                           NotADuration(-std::numeric_limits<float>::infinity())));

}  // namespace
