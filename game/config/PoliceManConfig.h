#pragma once
// Officer speeds and timings. Unlike the other records, a new one is not all zeros.
//
// Refused when loaded, naming the field: any negative speed, time or distance.

#include "engine/core/ClassDesc.h"
#include "game/config/NotNegative.h"

struct PoliceManConfig {
    float NeutralSpeed = 5;       // agent speed on patrol and after giving up
    float AgringSpeed = 10;       // agent acceleration (first frame); speed while chasing and returning
    float AgringTime = 0.1f;      // alert phase, counted in 0.2 s ticks
    float ArrestingTime = 0.1f;   // catch phase, counted in 0.2 s ticks
    float WaitingTime = 2;        // return phase, counted in 0.2 s ticks
    float ArrestingDistance = 3;  // a chase at or within this distance becomes a catch

    static const engine::ClassDesc& Desc() {
        static const engine::ClassDesc desc = [] {
            auto d = engine::ClassDesc::Record<PoliceManConfig>("PoliceManConfig");
            d.Field("NeutralSpeed", &PoliceManConfig::NeutralSpeed);
            d.Field("AgringSpeed", &PoliceManConfig::AgringSpeed);
            d.Field("AgringTime", &PoliceManConfig::AgringTime);
            d.Field("ArrestingTime", &PoliceManConfig::ArrestingTime);
            d.Field("WaitingTime", &PoliceManConfig::WaitingTime);
            d.Field("ArrestingDistance", &PoliceManConfig::ArrestingDistance);
            d.Check([](const PoliceManConfig& c, engine::RuleCheck& check) {
                RequireNotNegative(check, {{"NeutralSpeed", c.NeutralSpeed},
                                           {"AgringSpeed", c.AgringSpeed},
                                           {"AgringTime", c.AgringTime},
                                           {"ArrestingTime", c.ArrestingTime},
                                           {"WaitingTime", c.WaitingTime},
                                           {"ArrestingDistance", c.ArrestingDistance}});
            });
            return d;
        }();
        return desc;
    }
};
