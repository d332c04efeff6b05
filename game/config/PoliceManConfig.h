#pragma once
// Officer speeds and timings. Unlike the other records, a new one is not all zeros.

#include <string>

struct PoliceManConfig {
    float NeutralSpeed = 5;        // agent speed on patrol and after giving up
    float AgringSpeed = 10;        // agent acceleration (first frame); speed while chasing and returning
    float AgringTime = 0.1f;       // alert phase, counted in 0.2 s ticks
    float ArrestingTime = 0.1f;    // catch phase, counted in 0.2 s ticks
    float WaitingTime = 2;         // return phase, counted in 0.2 s ticks
    float ArrestingDistance = 3;   // a chase at or within this distance becomes a catch

    static constexpr const char* kName = "PoliceManConfig";
    template <class Visit>
    static void Describe(Visit&& f) {
        f("NeutralSpeed", &PoliceManConfig::NeutralSpeed);
        f("AgringSpeed", &PoliceManConfig::AgringSpeed);
        f("AgringTime", &PoliceManConfig::AgringTime);
        f("ArrestingTime", &PoliceManConfig::ArrestingTime);
        f("WaitingTime", &PoliceManConfig::WaitingTime);
        f("ArrestingDistance", &PoliceManConfig::ArrestingDistance);
    }
    [[nodiscard]] std::string Problem() const { return ""; }
};
