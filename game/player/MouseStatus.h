#pragma once
// The primary pointer's state in one frame. `NULL` cannot be a C++ name (it is the null-pointer
// macro), so the first value is `NULL_`.

enum class MouseStatus : int {
    NULL_ = 0,  // up, and not released this frame
    DOWN = 1,   // pressed this frame
    PRESS = 2,  // held since an earlier frame
    UP = 3,     // released this frame
};
