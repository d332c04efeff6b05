#pragma once
// Bystander speeds and timings, and the fill ring's duration.

#include <string>

struct NeutralsConfig {
    float CharacterNeutralSpeed = 0;      // agent speed on patrol, handed over on the first frame
    float CharacterIsRecruitedSpeed = 0;  // agent speed from the end of the recruiting phase on
    float RecruitTime = 0;                // fill ring: 25 steps of RecruitTime / 25 after a 0.3 s lead-in
    float CatchingTime = 0;               // recruiting phase lasts CatchingTime + 0.2; caught agent stops at CatchingTime
    float DestroyingTime = 0;             // time near an attacked car or officer before it is destroyed

    static constexpr const char* kName = "NeutralsConfig";
    template <class Visit>
    static void Describe(Visit&& f) {
        f("CharacterNeutralSpeed", &NeutralsConfig::CharacterNeutralSpeed);
        f("CharacterIsRecruitedSpeed", &NeutralsConfig::CharacterIsRecruitedSpeed);
        f("RecruitTime", &NeutralsConfig::RecruitTime);
        f("CatchingTime", &NeutralsConfig::CatchingTime);
        f("DestroyingTime", &NeutralsConfig::DestroyingTime);
    }
    [[nodiscard]] std::string Problem() const { return ""; }
};
