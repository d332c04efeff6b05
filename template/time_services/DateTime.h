#pragma once
// A date and time as a count of 100-nanosecond ticks since 00:00 on 1 January of the year 1
// (proleptic Gregorian calendar), the form in which the time services store moments.
//
//   DateTime::FromParts(y, m, d, h, mi, s)   a moment from its calendar parts (years 1 to 9999)
//   DateTime::FromTicks(ticks)               a moment from stored ticks; refuses what is no date
//   DateTime::Now(clock)                     the clock's local date and time
//   IsValidTicks                             whether ticks name a moment from year 1 to year 9999
//   Ticks / AddTicks / AddSeconds            the count, and moments after (or before) this one

#include <compare>
#include <cstdint>

#include "engine/platform/Clock.h"

namespace Template::Scripts::TimeServices {

class DateTime {
public:
    static constexpr std::int64_t TicksPerSecond = engine::TicksPerSecond;
    static constexpr std::int64_t TicksPerDay = 86'400 * TicksPerSecond;
    static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999

    constexpr DateTime() noexcept = default;  // 0001-01-01 00:00

    // Throw std::out_of_range naming the part, or the ticks, that make no date.
    [[nodiscard]] static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    [[nodiscard]] static DateTime FromTicks(std::int64_t ticks);
    [[nodiscard]] static DateTime Now(const engine::Clock& clock = engine::SystemClock::Instance());

    [[nodiscard]] static constexpr bool IsValidTicks(std::int64_t ticks) noexcept { return ticks >= 0 && ticks <= MaxTicks; }

    [[nodiscard]] constexpr std::int64_t Ticks() const noexcept { return _ticks; }
    [[nodiscard]] DateTime AddTicks(std::int64_t ticks) const;  // std::out_of_range past either end
    [[nodiscard]] DateTime AddSeconds(std::int64_t seconds) const;

    constexpr auto operator<=>(const DateTime&) const noexcept = default;

private:
    constexpr explicit DateTime(std::int64_t ticks) noexcept : _ticks(ticks) {}

    std::int64_t _ticks = 0;
};

}  // namespace Template::Scripts::TimeServices
