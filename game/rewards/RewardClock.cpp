/*
 * Keeps the replacement clock in an atomic pointer; while that is null, the system clock is used.
 */
#include "game/rewards/RewardClock.h"

#include <atomic>

namespace {
std::atomic<const engine::Clock*> inUse{nullptr};
}

const engine::Clock& RewardClock::Current() noexcept {
    const engine::Clock* c = inUse.load();
    return c ? *c : engine::SystemClock::Instance();
}

void RewardClock::Use(const engine::Clock* clock) noexcept { inUse.store(clock); }
