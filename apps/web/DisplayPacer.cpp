#include "apps/web/DisplayPacer.h"

#include <algorithm>

namespace app {
namespace {

// Spacings outside this are no display's rate (a stall, a hidden page, two callbacks at once).
constexpr double kShortestInterval = 1000.0 / 250.0;
constexpr double kLongestInterval = 1000.0 / 20.0;

}  // namespace

bool DisplayPacer::OnDisplayFrame(double nowMilliseconds, int targetFps) noexcept {
    ++_callbacks;
    if (_hasCallback) {
        const double spacing = nowMilliseconds - _lastCallback;
        if (spacing >= kShortestInterval && spacing <= kLongestInterval) _interval += (spacing - _interval) * 0.1;
    }
    _lastCallback = nowMilliseconds;
    _hasCallback = true;

    bool start = !_hasFrame || targetFps <= 0;
    if (!start) {
        // Half a display frame of slack: a callback that comes a little early still starts the
        // frame it is due for, so 60 on a 60 Hz display runs every callback despite jitter.
        const double due = 1000.0 / targetFps;
        start = nowMilliseconds - _lastFrame >= due - _interval / 2;
    }
    if (!start) return false;
    // The next frame is due one target interval after this one was; after a long gap (a stall)
    // pacing starts again from now instead of catching up with a burst.
    const double due = targetFps > 0 ? 1000.0 / targetFps : 0;
    if (_hasFrame && due > 0 && nowMilliseconds - _lastFrame < 2 * due) _lastFrame += due;
    else _lastFrame = nowMilliseconds;
    _lastFrame = std::max(_lastFrame, nowMilliseconds - _interval / 2);
    _hasFrame = true;
    ++_started;
    return true;
}

}  // namespace app
