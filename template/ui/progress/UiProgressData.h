#pragma once
// What the level-progress view shows, as one value record.
//
//   IsActiveView   the panel is shown
//   ProgressProc   filled fraction of the bar: 0 empty, 1 full (not clamped)
//   CurrentLevel, NextLevel   the two numbers beside the bar

#include <cstdint>

namespace Template::Scripts::UI::Progress {

struct UiProgressData {
    bool IsActiveView = false;
    float ProgressProc = 0;
    std::int32_t CurrentLevel = 0;
    std::int32_t NextLevel = 0;
};

}  // namespace Template::Scripts::UI::Progress
