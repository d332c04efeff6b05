/*
 * Wraps the frame driver with what a run feeds it. Both frame entry points take the same path:
 * BeforeFrame puts the script's events and then the bot's choices into the runtime's input, the
 * driver runs, and AfterFrame moves the fixed wall clock and traces a changed time scale.
 * PlayScript and Autoplay may be called in either order, since each rechecks who owns the buttons.
 */
#include "apps/common/Session.h"

#include <cmath>
#include <utility>

#include <nlohmann/json.hpp>

#include "apps/common/GameSetup.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "game/rewards/RewardClock.h"

namespace app {

Session::FixedWallClock::FixedWallClock(std::optional<std::int64_t> now) {
    if (!now) return;
    _clock.emplace(*now);
    // The reward clock gets a pointer into this object, so the object must stay in place until its
    // destructor withdraws it.
    RewardClock::Use(&*_clock);
}

Session::FixedWallClock::~FixedWallClock() {
    if (_clock) RewardClock::Use(nullptr);
}

void Session::FixedWallClock::Advance(float dt) noexcept {
    // Rounds to the nearest tick; without a fixed start time there is no clock here and nothing
    // moves.
    if (_clock) _clock->Advance(std::llround(static_cast<double>(dt) * engine::TicksPerSecond));
}

Session::Session(SessionOptions options)
    : _wallClock(options.fixedNow), _runtime(std::move(options.runtime)), _driver(_runtime) {
    if (options.width > 0 && options.height > 0) _runtime.GetScreen().Set(options.width, options.height);
    InstallGame(_runtime);
}

Session::~Session() = default;

void Session::LoadContent(const std::string& contentDir, const std::string& sample) {
    if (sample.empty()) LoadBuild(_runtime, contentDir);
    else LoadSampleBuild(_runtime, contentDir, sample);
}

void Session::Start(int buildIndex) { _runtime.LoadSceneNow(buildIndex); }

void Session::DrawWith(std::function<void(engine::Scene&)> draw) {
    _drawing = _runtime.Phases().Join(engine::FramePhase::Render, "draw", std::move(draw));
}

void Session::PlayScript(std::vector<ScriptEvent> events) {
    _script = ScriptPlayer(std::move(events));
    LeaveButtonsToScript();
}

void Session::Autoplay(std::uint64_t seed, bool leaveButtons) {
    _bot.emplace(seed);
    _botLeavesButtons = leaveButtons;
    LeaveButtonsToScript();
}

void Session::LeaveButtonsToScript() {
    // Two hands on one pointer would fight over the screens' buttons: with a script they are its own.
    if (_bot && (_botLeavesButtons || !_script.Empty())) _bot->LeaveButtons();
}

void Session::BeforeFrame() {
    engine::InputState& input = _runtime.GetInput();
    // Looks one past the frames counted so far, to the one about to run: with frameCount at 9,
    // events of frame 10 play now.
    _script.BeforeFrame(_runtime.Clock().frameCount + 1, input);
    if (_bot) _bot->BeforeFrame(_runtime.HasScene() ? &_runtime.ActiveScene() : nullptr, input);
}

void Session::AfterFrame(float dt) {
    _wallClock.Advance(dt);
    if (const float scale = engine::Time::TimeScale(); scale != _timeScale) {
        _timeScale = scale;
        engine::Trace::Emit("timescale", {{"scale", engine::Trace::ShortestFloat(scale)}});
    }
}

void Session::FixedFrame(float dt) {
    BeforeFrame();
    _driver.FixedFrame(dt);
    AfterFrame(dt);
}

void Session::RealFrame(double nowSeconds) {
    BeforeFrame();
    // Kept to tell whether the driver ran a frame: if the count does not rise, AfterFrame gets a
    // step of 0.
    const std::int64_t before = _runtime.Clock().frameCount;
    const double was = _runtime.Clock().unscaledNow;
    _driver.RealFrame(nowSeconds);
    // The step the frame took, for the wall clock that moves with it.
    AfterFrame(_runtime.Clock().frameCount > before ? static_cast<float>(_runtime.Clock().unscaledNow - was) : 0.0f);
}

}  // namespace app
