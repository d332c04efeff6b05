/*
 * Turns calendar parts into a count of ticks from 0001-01-01 and moves that count forward or back,
 * throwing std::out_of_range when the result would leave years 1 to 9999. AddSeconds goes through
 * AddTicks and Now through FromTicks, so they share those range checks.
 */
#include "template/time_services/DateTime.h"

#include <stdexcept>
#include <string>

namespace Template::Scripts::TimeServices {
namespace {

[[nodiscard]] bool IsLeapYear(int year) noexcept { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

[[nodiscard]] int DaysInMonth(int year, int month) noexcept {
    constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// Days from 0001-01-01 to the given date.
[[nodiscard]] std::int64_t DaysBefore(int year, int month, int day) noexcept {
    const std::int64_t y = year - 1;
    // Leap days among the y full years gone by. For 2024-03-01, y is 2023: 738395 + 505 - 20 + 5 =
    // 738885, and 31 + 29 for the months gives 738945.
    std::int64_t days = y * 365 + y / 4 - y / 100 + y / 400;
    for (int m = 1; m < month; ++m) days += DaysInMonth(year, m);
    return days + day - 1;
}

void Require(bool holds, const std::string& what) {
    if (!holds) throw std::out_of_range("no such date and time: " + what);
}

}  // namespace

DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second) {
    Require(year >= 1 && year <= 9999, "year " + std::to_string(year) + " (1 to 9999)");
    Require(month >= 1 && month <= 12, "month " + std::to_string(month) + " (1 to 12)");
    // Needs the month check above, since DaysInMonth indexes its table with month - 1.
    Require(day >= 1 && day <= DaysInMonth(year, month),
            "day " + std::to_string(day) + " of month " + std::to_string(month) + " of " + std::to_string(year));
    Require(hour >= 0 && hour <= 23, "hour " + std::to_string(hour) + " (0 to 23)");
    Require(minute >= 0 && minute <= 59, "minute " + std::to_string(minute) + " (0 to 59)");
    Require(second >= 0 && second <= 59, "second " + std::to_string(second) + " (0 to 59)");
    const std::int64_t seconds = DaysBefore(year, month, day) * 86'400 + hour * 3'600 + minute * 60 + second;
    return DateTime(seconds * TicksPerSecond);
}

DateTime DateTime::FromTicks(std::int64_t ticks) {
    Require(IsValidTicks(ticks), "ticks " + std::to_string(ticks) + " (0 to " + std::to_string(MaxTicks) + ")");
    return DateTime(ticks);
}

DateTime DateTime::AddTicks(std::int64_t ticks) const {
    // Compares with the room left on each side because adding first could overflow. With _ticks in
    // 0 to MaxTicks, neither bound can.
    Require(ticks <= MaxTicks - _ticks && ticks >= -_ticks,
            std::to_string(ticks) + " ticks from " + std::to_string(_ticks) + " leave the years 1 to 9999");
    return DateTime(_ticks + ticks);
}

DateTime DateTime::AddSeconds(std::int64_t seconds) const {
    // Caps the seconds so that the multiplication cannot overflow; AddTicks then checks the exact
    // range from this date.
    constexpr std::int64_t limit = MaxTicks / TicksPerSecond;
    Require(seconds <= limit && seconds >= -limit, std::to_string(seconds) + " seconds leave the years 1 to 9999");
    return AddTicks(seconds * TicksPerSecond);
}

DateTime DateTime::Now(const engine::Clock& clock) { return FromTicks(clock.LocalTicks()); }

}  // namespace Template::Scripts::TimeServices
