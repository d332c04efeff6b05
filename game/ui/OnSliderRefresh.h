#pragma once
// Signal: the crowd progress counter changes by Multiplier members (+1 or -1).

#include <nlohmann/json.hpp>

struct OnSliderRefresh {
    int Multiplier = 0;
    [[nodiscard]] nlohmann::ordered_json Fields() const { return {{"Multiplier", Multiplier}}; }
};
