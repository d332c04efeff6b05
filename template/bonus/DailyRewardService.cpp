/*
 * Asks the detector for the current day count and copies out the configured rewards matching it,
 * possibly none.
 */
#include "template/bonus/DailyRewardService.h"

namespace Template::Scripts::Bonus {

std::vector<DailyReward> DailyRewardService::GetRewards(TimeServices::DateTime now) {
    const std::int32_t day = _detector.GetCurrentDay(now);
    std::vector<DailyReward> rewards;
    for (const DailyReward& reward : _config.Rewards)
        if (reward.Day == day) rewards.push_back(reward);
    return rewards;
}

}  // namespace Template::Scripts::Bonus
