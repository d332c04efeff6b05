#pragma once
// One configured daily reward: what is granted on which day count.

#include <cstdint>

namespace Template::Scripts::Bonus {

struct DailyReward {
    std::int32_t Day = 0;        // the day count on which it is offered
    std::uint64_t Gold = 0;
    std::uint64_t Diamonds = 0;
    std::uint64_t Score = 0;

    friend bool operator==(const DailyReward&, const DailyReward&) = default;
};

}  // namespace Template::Scripts::Bonus
