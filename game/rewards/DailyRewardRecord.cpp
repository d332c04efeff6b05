/*
 * Turns the daily rewards JSON into a DailyRewardConfig and refuses the whole file at its first
 * error. ParseDailyRewards checks the list and its rows, Amount reads the optional sums, and both
 * report through Refuse, which throws. RegisterDailyRewardLoader hands the same parser to the
 * asset library.
 */
#include "game/rewards/DailyRewardRecord.h"

#include <memory>

#include "engine/scene_io/AssetLibrary.h"
#include "engine/scene_io/JsonFile.h"

using Template::Scripts::Bonus::DailyReward;
using Template::Scripts::Bonus::DailyRewardConfig;

namespace {

[[noreturn]] void Refuse(const std::string& path, const std::string& where, const std::string& what) {
    throw engine::SceneError(path + ": " + where + ": " + what);
}

// A missing key counts as 0, but a key that is present must hold an integer, so null and 5.0 are
// refused. The type test comes before the conversions.
std::uint64_t Amount(const nlohmann::json& r, const char* key, const std::string& path, const std::string& where) {
    if (!r.contains(key)) return 0;
    if (!r[key].is_number_integer() || r[key].get<long long>() < 0 || r[key].get<long long>() > 1'000'000'000)
        Refuse(path, where + "." + key, "expected a whole number from 0 to 1000000000");
    return r[key].get<std::uint64_t>();
}

}  // namespace

DailyRewardConfig ParseDailyRewards(const nlohmann::json& file, const std::string& path) {
    if (!file.is_object() || !file.contains("Rewards") || !file["Rewards"].is_array() || file["Rewards"].empty())
        Refuse(path, "DailyRewardConfig", "expected an object with a \"Rewards\" list of one reward or more");
    DailyRewardConfig config;
    for (std::size_t i = 0; i < file["Rewards"].size(); ++i) {
        const nlohmann::json& r = file["Rewards"][i];
        const std::string where = "Rewards[" + std::to_string(i) + "]";
        if (!r.is_object()) Refuse(path, where, "expected an object");
        const long long day = static_cast<long long>(i) + 1;
        // Rewards[0] must be day 1 and Rewards[1] day 2, so later code can use day minus one as
        // the index.
        if (!r.contains("Day") || !r["Day"].is_number_integer() || r["Day"].get<long long>() != day)
            Refuse(path, where + ".Day", "expected " + std::to_string(day) + ": the row's days run from 1 up, one reward each");
        DailyReward reward;
        reward.Day = static_cast<std::int32_t>(day);
        reward.Gold = Amount(r, "Gold", path, where);
        reward.Diamonds = Amount(r, "Diamonds", path, where);
        reward.Score = Amount(r, "Score", path, where);
        config.Rewards.push_back(reward);
    }
    return config;
}

void RegisterDailyRewardLoader() {
    engine::AssetLibrary::Shared().AddLoader(typeid(DailyRewardConfig), [](const nlohmann::json& file, const std::string& path) {
        // The untyped pointer shares ownership with the typed one, so the record is still
        // destroyed as a DailyRewardConfig.
        return std::static_pointer_cast<const void>(std::make_shared<const DailyRewardConfig>(ParseDailyRewards(file, path)));
    });
}
