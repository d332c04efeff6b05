#pragma once
// Tuning of the camera rig: the band of crowd counts that lengthens the follow offset, its growth,
// and the speeds of the opening flight and the closing sweep.

#include <string>

struct CameraConfig {
    int MinValue = 0;                // lowest crowd count (inclusive) that lengthens the offset
    int MaxValue = 0;                // highest crowd count (inclusive) that lengthens the offset
    float Coefficient = 0;           // growth numerator
    float DivisionCoefficient = 0;   // growth divisor; never 0
    float StartingSpeed = 0;         // opening flight, units per second
    float AnimationSpeed = 0;        // closing sweep, units per second

    static constexpr const char* kName = "CameraConfig";
    template <class Visit>
    static void Describe(Visit&& f) {
        f("MinValue", &CameraConfig::MinValue);
        f("MaxValue", &CameraConfig::MaxValue);
        f("Coefficient", &CameraConfig::Coefficient);
        f("DivisionCoefficient", &CameraConfig::DivisionCoefficient);
        f("StartingSpeed", &CameraConfig::StartingSpeed);
        f("AnimationSpeed", &CameraConfig::AnimationSpeed);
    }
    // What makes the record unusable, or empty.
    [[nodiscard]] std::string Problem() const {
        return DivisionCoefficient == 0 ? "CameraConfig.DivisionCoefficient must not be 0" : "";
    }
};
