#pragma once
// Officer speeds and timings. Unlike the other records, a new one is not all zeros.
//
// Refused when loaded, naming the field: any negative speed, time or distance.

#include "engine/core/ClassDesc.h"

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
                check.Require(c.NeutralSpeed >= 0, "NeutralSpeed", "must not be negative");
                check.Require(c.AgringSpeed >= 0, "AgringSpeed", "must not be negative");
                check.Require(c.AgringTime >= 0, "AgringTime", "must not be negative");
                check.Require(c.ArrestingTime >= 0, "ArrestingTime", "must not be negative");
                check.Require(c.WaitingTime >= 0, "WaitingTime", "must not be negative");
                check.Require(c.ArrestingDistance >= 0, "ArrestingDistance", "must not be negative");
            });
            return d;
        }();
        return desc;
    }
};
