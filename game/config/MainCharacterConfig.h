#pragma once
// The leader's drag-to-speed mapping.
//
// Refused when loaded, naming the field: a SpeedDivisionCoefficient of 0 or below (it divides; a
// negative one walks the leader backwards), a negative MinLenght or MaxLenght.

#include "engine/core/ClassDesc.h"
#include "game/config/NotNegative.h"

struct MainCharacterConfig {
    float SpeedDivisionCoefficient = 0;  // divisor of the speed; never 0
    float MinLenght = 0;                 // dead zone of the drag in pixels (a drag this long still stands)
    float MaxLenght = 0;                 // speed numerator of every longer drag

    static const engine::ClassDesc& Desc() {
        static const engine::ClassDesc desc = [] {
            auto d = engine::ClassDesc::Record<MainCharacterConfig>("MainCharacterConfig");
            d.Field("SpeedDivisionCoefficient", &MainCharacterConfig::SpeedDivisionCoefficient);
            d.Field("MinLenght", &MainCharacterConfig::MinLenght);
            d.Field("MaxLenght", &MainCharacterConfig::MaxLenght);
            d.Check([](const MainCharacterConfig& c, engine::RuleCheck& check) {
                check.Require(c.SpeedDivisionCoefficient != 0, "SpeedDivisionCoefficient", "must not be 0");
                check.Require(c.SpeedDivisionCoefficient > 0, "SpeedDivisionCoefficient", "must not be negative");
                RequireNotNegative(check, {{"MinLenght", c.MinLenght}, {"MaxLenght", c.MaxLenght}});
            });
            return d;
        }();
        return desc;
    }
};
