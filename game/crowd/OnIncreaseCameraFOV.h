#pragma once
// Signal: a bystander has begun to join the crowd; CrowdNumber counts it already.

#include <nlohmann/json.hpp>

struct OnIncreaseCameraFOV {
    int CrowdNumber = 0;
    [[nodiscard]] nlohmann::ordered_json Fields() const { return {{"CrowdNumber", CrowdNumber}}; }
};
