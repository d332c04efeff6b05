#pragma once
// The level's recruiting goal, shown by the HUD. It does not decide the win.

#include "engine/core/ClassDesc.h"

struct LevelConfig {
    int NumberOfCharactersToRecruit = 0;  // at least 1

    static const engine::ClassDesc& Desc() {
        static const engine::ClassDesc desc = [] {
            auto d = engine::ClassDesc::Record<LevelConfig>("LevelConfig");
            d.Field("NumberOfCharactersToRecruit", &LevelConfig::NumberOfCharactersToRecruit);
            d.Check([](const LevelConfig& c, engine::RuleCheck& check) {
                check.Require(c.NumberOfCharactersToRecruit >= 1, "NumberOfCharactersToRecruit", "must be at least 1");
            });
            return d;
        }();
        return desc;
    }
};
