#pragma once
// What one second away is worth.

#include <cstdint>

namespace Template::Scripts::Bonus {

struct OfflineBonusConfig {
    std::uint64_t GoldPerMissingSeconds = 0;
    std::uint64_t DiamondPerMissingSeconds = 0;
    std::uint64_t ScorePerMissingSeconds = 0;
};

}  // namespace Template::Scripts::Bonus
