#pragma once
// The daily rewards' record (content/configs/daily.json), read into the framework's
// DailyRewardConfig: {"Rewards": [{"Day": 1, "Gold": 100}, {"Day": 2, "Gold": 150}, ...]}, one
// reward a day of the row, days 1 up without a gap ("Diamonds" and "Score" may be given too; the
// game pays gold as coins).
//
//   ParseDailyRewards(json, path)   the record; a SceneError naming the file, the reward and the field
//   RegisterDailyRewardLoader()     lets scene files reference it from an AssetRef<DailyRewardConfig>

#include <string>

#include <nlohmann/json.hpp>

#include "template/bonus/DailyRewardConfig.h"

[[nodiscard]] Template::Scripts::Bonus::DailyRewardConfig ParseDailyRewards(const nlohmann::json& file, const std::string& path);
void RegisterDailyRewardLoader();
