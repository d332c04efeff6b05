#pragma once
// The local wall clock, behind an interface so that tests can set the time.
//
//   Clock                 reads the local date and time as ticks
//   SystemClock           the device's clock with its current time-zone offset (daylight saving included)
//   TestClock             a clock that stands still until it is set or advanced
//
// A tick is 100 nanoseconds; ticks count from 00:00 on 1 January of the year 1 in the proleptic
// Gregorian calendar.

#include <atomic>
#include <cstdint>

namespace engine {

inline constexpr std::int64_t TicksPerSecond = 10'000'000;
inline constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;  // 1970-01-01 00:00

class Clock {
public:
    virtual ~Clock() = default;
    [[nodiscard]] virtual std::int64_t LocalTicks() const = 0;  // now, in local time
};

class SystemClock final : public Clock {
public:
    [[nodiscard]] std::int64_t LocalTicks() const override;
    [[nodiscard]] static const SystemClock& Instance();  // the one every default user shares
};

class TestClock final : public Clock {
public:
    explicit TestClock(std::int64_t ticks = UnixEpochTicks) noexcept : _ticks(ticks) {}

    [[nodiscard]] std::int64_t LocalTicks() const override { return _ticks.load(); }
    void Set(std::int64_t ticks) noexcept { _ticks.store(ticks); }
    void Advance(std::int64_t ticks) noexcept { _ticks.fetch_add(ticks); }

private:
    std::atomic<std::int64_t> _ticks;
};

}  // namespace engine
