#pragma once
// Tuning of the camera rig: the band of crowd counts that lengthens the follow offset, its growth,
// and the speeds of the opening flight and the closing sweep. An asset under content/configs/.
//
// Refused when loaded, naming the field: MinValue above MaxValue; a DivisionCoefficient of 0 or
// below (it divides, and a negative one turns the offset round); a negative Coefficient (the
// offset never shrinks); a StartingSpeed or AnimationSpeed of 0 or below (the flight would never
// end, and the leader waits for its end). A field a file leaves out is refused as missing when
// its default (0) is one of these.

#include <string>

#include "engine/core/ClassDesc.h"

struct CameraConfig {
    int MinValue = 0;               // lowest crowd count (inclusive) that lengthens the offset
    int MaxValue = 0;               // highest crowd count (inclusive) that lengthens the offset
    float Coefficient = 0;          // growth numerator
    float DivisionCoefficient = 0;  // growth divisor; never 0
    float StartingSpeed = 0;        // opening flight, units per second
    float AnimationSpeed = 0;       // closing sweep, units per second

    static const engine::ClassDesc& Desc() {
        static const engine::ClassDesc desc = [] {
            auto d = engine::ClassDesc::Record<CameraConfig>("CameraConfig");
            d.Field("MinValue", &CameraConfig::MinValue);
            d.Field("MaxValue", &CameraConfig::MaxValue);
            d.Field("Coefficient", &CameraConfig::Coefficient);
            d.Field("DivisionCoefficient", &CameraConfig::DivisionCoefficient);
            d.Field("StartingSpeed", &CameraConfig::StartingSpeed);
            d.Field("AnimationSpeed", &CameraConfig::AnimationSpeed);
            d.Check([](const CameraConfig& c, engine::RuleCheck& check) {
                check.Require(c.MinValue <= c.MaxValue, "MinValue",
                              "must not be above MaxValue (" + std::to_string(c.MaxValue) + ")");
                check.Require(c.DivisionCoefficient != 0, "DivisionCoefficient", "must not be 0");
                check.Require(c.DivisionCoefficient > 0, "DivisionCoefficient", "must not be negative");
                check.Require(c.Coefficient >= 0, "Coefficient", "must not be negative");
                check.Require(c.StartingSpeed > 0, "StartingSpeed", "must be above 0");
                check.Require(c.AnimationSpeed > 0, "AnimationSpeed", "must be above 0");
            });
            return d;
        }();
        return desc;
    }
};
