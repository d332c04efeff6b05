#pragma once
// Bystander speeds and timings, and the fill ring's duration.
//
// Refused when loaded, naming the field: any negative speed or time.

#include "engine/core/ClassDesc.h"
#include "game/config/NotNegative.h"

struct NeutralsConfig {
    float CharacterNeutralSpeed = 0;      // agent speed on patrol, handed over on the first frame
    float CharacterIsRecruitedSpeed = 0;  // agent speed from the end of the recruiting phase on
    float RecruitTime = 0;                // fill ring: 25 steps of RecruitTime / 25 after a 0.3 s lead-in
    float CatchingTime = 0;               // recruiting phase lasts CatchingTime + 0.2; a caught agent stops at CatchingTime
    float DestroyingTime = 0;             // time near an attacked car or officer before it is destroyed

    static const engine::ClassDesc& Desc() {
        static const engine::ClassDesc desc = [] {
            auto d = engine::ClassDesc::Record<NeutralsConfig>("NeutralsConfig");
            d.Field("CharacterNeutralSpeed", &NeutralsConfig::CharacterNeutralSpeed);
            d.Field("CharacterIsRecruitedSpeed", &NeutralsConfig::CharacterIsRecruitedSpeed);
            d.Field("RecruitTime", &NeutralsConfig::RecruitTime);
            d.Field("CatchingTime", &NeutralsConfig::CatchingTime);
            d.Field("DestroyingTime", &NeutralsConfig::DestroyingTime);
            d.Check([](const NeutralsConfig& c, engine::RuleCheck& check) {
                RequireNotNegative(check, {{"CharacterNeutralSpeed", c.CharacterNeutralSpeed},
                                           {"CharacterIsRecruitedSpeed", c.CharacterIsRecruitedSpeed},
                                           {"RecruitTime", c.RecruitTime},
                                           {"CatchingTime", c.CatchingTime},
                                           {"DestroyingTime", c.DestroyingTime}});
            });
            return d;
        }();
        return desc;
    }
};
