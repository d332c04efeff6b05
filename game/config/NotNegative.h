#pragma once
// The rule most tuning numbers share: a speed, a time or a distance is never below 0. Each pair is
// a field's name and its value; the first negative one is what the check reports.

#include <initializer_list>
#include <string_view>
#include <utility>

#include "engine/core/ClassDesc.h"

inline void RequireNotNegative(engine::RuleCheck& check, std::initializer_list<std::pair<std::string_view, float>> fields) {
    for (const auto& [name, value] : fields) check.Require(value >= 0, name, "must not be negative");
}
