#pragma once
// Signal: whether the leader's model may turn toward its movement.

#include <nlohmann/json.hpp>

struct OnAllowRotation {
    bool CanRotate = false;
    [[nodiscard]] nlohmann::ordered_json Fields() const { return {{"CanRotate", CanRotate}}; }
};
