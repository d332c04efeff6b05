#pragma once
// The level's recruiting goal, shown by the HUD. It does not decide the win.

#include <string>

struct LevelConfig {
    int NumberOfCharactersToRecruit = 0;  // at least 1

    static constexpr const char* kName = "LevelConfig";
    template <class Visit>
    static void Describe(Visit&& f) {
        f("NumberOfCharactersToRecruit", &LevelConfig::NumberOfCharactersToRecruit);
    }
    [[nodiscard]] std::string Problem() const {
        return NumberOfCharactersToRecruit < 1 ? "LevelConfig.NumberOfCharactersToRecruit must be at least 1" : "";
    }
};
