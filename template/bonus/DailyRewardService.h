#pragma once
// The daily rewards: which configured rewards the current day count offers, and the moment the
// player collects, which starts the count again at 0.
//
//   GetRewards(now)   every configured reward whose Day is the current day count, in order
//   GotReward(now)    the player collected: `now` is the new reference moment

#include <cstdint>
#include <vector>

#include "template/bonus/DailyDetector.h"
#include "template/bonus/DailyRewardConfig.h"

namespace Template::Scripts::Bonus {

class DailyRewardService {
public:
    DailyRewardService(Savable::SavableAPI& savable, std::uint16_t saveId, DailyRewardConfig config)
        : _detector(savable, saveId), _config(std::move(config)) {}

    [[nodiscard]] std::vector<DailyReward> GetRewards(TimeServices::DateTime now);
    void GotReward(TimeServices::DateTime now) { _detector.SetCurrentDay(now); }

private:
    DailyDetector _detector;
    DailyRewardConfig _config;
};

}  // namespace Template::Scripts::Bonus
