/*
 * Turns seconds of absence into three wallet additions, each a read, an Increment and a write
 * back.
 */
#include "template/bonus/OfflineBonusService.h"

#include <cmath>
#include <cstdint>

#include "template/bonus/RoundHalfToEven.h"

namespace Template::Scripts::Bonus {
namespace {

[[nodiscard]] std::uint64_t Increment(std::uint64_t rate, float seconds) noexcept {
    constexpr float limit = 2147483648.0f;  // 2^31
    const float product = static_cast<float>(rate) * seconds;
    if (std::isnan(product)) return 0;  // a rate of 0 for an endless absence
    // For example, a rate of 3 over 2.5 seconds gives 7.5, which rounds to 8.
    const float rounded = RoundHalfToEven(product);
    // An infinite product comes through the rounding unchanged and is capped here; the check must
    // precede the cast, because converting 2^31 or more to int32_t is undefined.
    if (rounded >= limit) return static_cast<std::uint64_t>(limit) - 1;
    return static_cast<std::uint64_t>(static_cast<std::int32_t>(rounded));
}

}  // namespace

void OfflineBonusService::OnMissing(double secondMissing) {
    if (!(secondMissing >= 0)) return;  // negative, or NaN: no absence to reward
    const float seconds = static_cast<float>(secondMissing);
    _savable.SetGold(_savable.Gold() + Increment(_config.GoldPerMissingSeconds, seconds));
    _savable.SetDiamond(_savable.Diamond() + Increment(_config.DiamondPerMissingSeconds, seconds));
    _savable.SetScore(_savable.Score() + Increment(_config.ScorePerMissingSeconds, seconds));
}

}  // namespace Template::Scripts::Bonus
