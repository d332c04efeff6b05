#pragma once
// The leader's drag-to-speed mapping.

#include <string>

struct MainCharacterConfig {
    float SpeedDivisionCoefficient = 0;  // divisor of the speed; never 0
    float MinLenght = 0;                 // dead zone of the drag in pixels (a drag this long still stands)
    float MaxLenght = 0;                 // speed numerator of every longer drag

    static constexpr const char* kName = "MainCharacterConfig";
    template <class Visit>
    static void Describe(Visit&& f) {
        f("SpeedDivisionCoefficient", &MainCharacterConfig::SpeedDivisionCoefficient);
        f("MinLenght", &MainCharacterConfig::MinLenght);
        f("MaxLenght", &MainCharacterConfig::MaxLenght);
    }
    [[nodiscard]] std::string Problem() const {
        return SpeedDivisionCoefficient == 0 ? "MainCharacterConfig.SpeedDivisionCoefficient must not be 0" : "";
    }
};
