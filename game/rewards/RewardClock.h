#pragma once
// The wall clock that the daily reward and the offline bonus read: the device's own, unless the
// program puts another in its place (the headless runner's, which starts at --now and moves with
// the simulated time, so that a run is the same every time and tests can walk through days).
//
//   Current()   the clock in use
//   Use(clock)  puts `clock` in place (nullptr: the device's clock again); the caller keeps it alive

#include "engine/platform/Clock.h"

class RewardClock {
public:
    [[nodiscard]] static const engine::Clock& Current() noexcept;
    static void Use(const engine::Clock* clock) noexcept;
};
