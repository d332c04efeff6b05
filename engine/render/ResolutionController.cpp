#include "engine/render/ResolutionController.h"

#include <algorithm>

namespace engine {

float ResolutionController::Update(double frameSeconds) noexcept {
    _frames[_count++] = frameSeconds;
    if (_count < kWindow) return _scale;
    _count = 0;
    // The median: a frame held up by a page switch or a garbage collection says nothing of the GPU.
    std::nth_element(_frames.begin(), _frames.begin() + kWindow / 2, _frames.end());
    Judge(_frames[kWindow / 2]);
    return _scale;
}

void ResolutionController::Judge(double median) noexcept {
    const bool late = median > _target * kLate;
    if (_sinceProbe >= 0) ++_sinceProbe;
    if (_hold > 0) --_hold;
    const double beforeDown = _beforeDown;
    _beforeDown = 0;
    if (late) {
        if (_sinceProbe >= 0 && _sinceProbe <= kProbeWindows) _wait = std::min(_wait * 2, kMaxWait);  // the probe failed
        _sinceProbe = -1;
        _calm = 0;
        if (beforeDown > 0 && median > beforeDown * kGain) {
            // The last step down bought nothing: take it back, and hold off.
            _scale = std::min(1.0f, _scale + kStep);
            _hold = _holdNext;
            _holdNext = std::min(_holdNext * 2, kMaxWait);
            return;
        }
        if (_hold > 0 || _scale <= kFloor) return;
        _scale = std::max(kFloor, _scale - kStep);
        _beforeDown = median;
        return;
    }
    if (beforeDown > 0) _holdNext = kCalmWindows;  // the step down helped: pixels are what cost
    if (_sinceProbe > kProbeWindows) _sinceProbe = -1;  // the probe held: the next one waits as long
    if (_scale >= 1) return;
    if (++_calm < _wait) return;
    _calm = 0;
    _scale = std::min(1.0f, _scale + kStep);
    _sinceProbe = 0;
}

}  // namespace engine
