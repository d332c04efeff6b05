#include "engine/platform/Clock.h"

#include <chrono>
#include <ctime>

namespace engine {

std::int64_t SystemClock::LocalTicks() const {
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, TicksPerSecond>>;
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // The offset of the moment itself, so a daylight-saving change takes effect at once.
    std::tm local{};
    const long offsetSeconds = ::localtime_r(&seconds, &local) ? local.tm_gmtoff : 0;
    const auto sinceEpoch = std::chrono::floor<Ticks>(now.time_since_epoch()).count();
    return UnixEpochTicks + sinceEpoch + static_cast<std::int64_t>(offsetSeconds) * TicksPerSecond;
}

const SystemClock& SystemClock::Instance() {
    static const SystemClock clock;
    return clock;
}

}  // namespace engine
