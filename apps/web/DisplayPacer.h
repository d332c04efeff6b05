#pragma once
// Which of the display's frame callbacks start a game frame. The page's loop runs from every
// callback the browser gives (one per frame the display presents); a target rate below the
// display's skips callbacks instead of running a timer of its own, so no more frames are started
// than the display shows (60 on a 120 Hz screen: every second callback).
//
//   OnDisplayFrame(now, fps)  one display callback at `now` (milliseconds); true if a game frame
//                             starts in it. fps <= 0: every callback (the display's own rate).
//   Resume                    after a pause: the next callback starts a frame
//   DisplayCallbacks, FramesStarted   what the page's test hook reports
//   DisplayInterval           the display's frame interval as measured so far, milliseconds

#include <cstdint>

namespace app {

class DisplayPacer {
public:
    [[nodiscard]] bool OnDisplayFrame(double nowMilliseconds, int targetFps) noexcept;
    void Resume() noexcept { _hasFrame = false; }

    [[nodiscard]] std::int64_t DisplayCallbacks() const noexcept { return _callbacks; }
    [[nodiscard]] std::int64_t FramesStarted() const noexcept { return _started; }
    [[nodiscard]] double DisplayInterval() const noexcept { return _interval; }

private:
    std::int64_t _callbacks = 0;
    std::int64_t _started = 0;
    double _lastCallback = 0;
    bool _hasCallback = false;
    double _lastFrame = 0;  // when the previous game frame started
    bool _hasFrame = false;
    double _interval = 1000.0 / 60.0;  // a running mean of the callbacks' spacing
};

}  // namespace app
