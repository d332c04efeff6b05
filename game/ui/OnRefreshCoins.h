#pragma once
// Signal: coins won, to be added to the player's total.

#include <nlohmann/json.hpp>

struct OnRefreshCoins {
    float CoinsToAdd = 0;
    [[nodiscard]] nlohmann::ordered_json Fields() const { return {{"CoinsToAdd", CoinsToAdd}}; }
};
