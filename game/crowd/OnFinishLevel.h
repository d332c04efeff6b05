#pragma once
// Signal: the level has ended; Done is true when the crowd reached the required size.

#include <nlohmann/json.hpp>

struct OnFinishLevel {
    bool Done = false;
    [[nodiscard]] nlohmann::ordered_json Fields() const { return {{"Done", Done}}; }
};
