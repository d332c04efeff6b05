#pragma once
// The scene's resolution scale, steered by how long frames take: a slow GPU gets fewer pixels, a
// fast one its full picture. Frames are judged in windows (a hitch of one frame moves nothing):
//
//   Update(frameSeconds)  one frame's time (start to start); returns the scale for the next frame
//   Scale()               the scale, from kFloor to 1 (1: the full picture)
//   SetTargetFrameTime    the time a frame may take (default 1/60 s)
//
// A window whose median frame is more than kLate × the target steps down by kStep, at once. The
// way back up is a probe: after kCalmWindows windows on time in a row it steps up; when that step
// makes frames late again within kProbeWindows windows, it steps back down and waits twice as
// long before the next probe (up to kMaxWait windows). A load that fits between two steps so
// settles on the lower one instead of swinging between them. A step down that does not make the
// frames at least kGain faster (the CPU, not the pixels, holds them up) is taken back, and no step
// down is tried for a while (kCalmWindows windows, twice as long after each such try): a picture
// made coarser for nothing is only worse.

#include <array>
#include <cstddef>

namespace engine {

class ResolutionController {
public:
    static constexpr float kFloor = 0.5f;
    static constexpr float kStep = 0.125f;
    static constexpr std::size_t kWindow = 20;      // frames judged together
    static constexpr double kLate = 1.2;            // a window's median over this × target: late
    static constexpr int kCalmWindows = 4;          // windows on time before the first probe up
    static constexpr int kProbeWindows = 3;         // a probe that turns late this soon failed
    static constexpr int kMaxWait = 64;             // longest wait between probes, in windows
    static constexpr double kGain = 0.95;           // a step down must bring the median below this × before

    float Update(double frameSeconds) noexcept;
    [[nodiscard]] float Scale() const noexcept { return _scale; }
    void SetTargetFrameTime(double seconds) noexcept { _target = seconds > 0 ? seconds : 1.0 / 60; }
    [[nodiscard]] double TargetFrameTime() const noexcept { return _target; }

private:
    void Judge(double median) noexcept;

    std::array<double, kWindow> _frames{};
    std::size_t _count = 0;
    double _target = 1.0 / 60;
    float _scale = 1;
    int _calm = 0;                 // windows on time since the last change
    int _wait = kCalmWindows;      // windows on time needed before the next probe
    int _sinceProbe = -1;          // windows since a probe up; -1: none in the balance
    double _beforeDown = 0;        // the late median that made the last step down; 0: none in the balance
    int _hold = 0;                 // windows left without a step down
    int _holdNext = kCalmWindows;  // how long the next hold lasts
};

}  // namespace engine
