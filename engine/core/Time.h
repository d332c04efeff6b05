#pragma once
// Frame time of the current runtime.
//
//   DeltaTime / UnscaledDeltaTime   seconds of this frame, with and without the time scale
//   Now / UnscaledNow               seconds since the runtime began, scaled and unscaled
//   TimeScale / SetTimeScale        0 freezes scaled time (second waits never end; frame waits do)
//   FrameCount                      frames run so far
//   TargetFrameRate / SetTargetFrameRate   the pace the windowed loops aim for (-1: the display's)

#include <cstdint>

namespace engine {

struct FrameClock {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    double now = 0;
    double unscaledNow = 0;
    float timeScale = 1;
    std::int64_t frameCount = 0;
    int targetFrameRate = -1;
};

struct Time {
    [[nodiscard]] static float DeltaTime();
    [[nodiscard]] static float UnscaledDeltaTime();
    [[nodiscard]] static double Now();
    [[nodiscard]] static double UnscaledNow();
    [[nodiscard]] static float TimeScale();
    static void SetTimeScale(float scale);
    [[nodiscard]] static std::int64_t FrameCount();
    [[nodiscard]] static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);
};

}  // namespace engine
