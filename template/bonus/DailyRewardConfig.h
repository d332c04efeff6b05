#pragma once
// The daily rewards in configuration order; several may share one day.

#include <vector>

#include "template/bonus/DailyReward.h"

namespace Template::Scripts::Bonus {

struct DailyRewardConfig {
    std::vector<DailyReward> Rewards;
};

}  // namespace Template::Scripts::Bonus
