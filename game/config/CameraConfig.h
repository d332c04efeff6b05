#pragma once
// Tuning of the camera rig: the band of crowd counts that lengthens the follow offset, its growth,
// and the speeds of the opening flight and the closing sweep. An asset under content/configs/.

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
                check.Require(c.DivisionCoefficient != 0, "DivisionCoefficient", "must not be 0");
            });
            return d;
        }();
        return desc;
    }
};
