#include "apps/common/FrameDriver.h"

#include <algorithm>

#include "template/savable/SavableThread.h"

namespace app {

FrameDriver::FrameDriver(engine::Runtime& runtime)
    : _runtime(runtime),
      // A store whose loop runs on its own thread ignores the pump: one driver serves every build.
      _autosaveTask(runtime.AddFrameTask([] { Template::Scripts::Savable::SavableThread::PumpAll(); }, "autosave")),
      _saveNotice(runtime) {}

FrameDriver::~FrameDriver() = default;

float FrameDriver::RealStep(std::optional<double> previousSeconds, double nowSeconds) noexcept {
    if (!previousSeconds) return static_cast<float>(kFirstFrame);
    // A clock that went back (or did not move) gives a frame of no time, never a negative one.
    return static_cast<float>(std::clamp(nowSeconds - *previousSeconds, 0.0, kLongestFrame));
}

void FrameDriver::RealFrame(double nowSeconds) {
    const float dt = RealStep(_lastReal, nowSeconds);
    _lastReal = nowSeconds;
    FixedFrame(dt);
}

void FrameDriver::FixedFrame(float dt) {
    _runtime.RunFrame(dt);
    ++_frames;
}

void FrameDriver::Finish() { _runtime.Quit(); }

}  // namespace app
