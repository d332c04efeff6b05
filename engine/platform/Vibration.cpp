#include "engine/platform/Vibration.h"

#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
// clang-format off
// The page's navigator.vibrate (apps/web/game_link.js); from the game's worker, whether the page has it.
EM_JS(int, crowd_vibrate, (int milliseconds), {
    if (typeof Module.crowdAsk !== "function") return 0;  // no page (under Node)
    return Module.crowdAsk("vibrate", [milliseconds], Module.crowdStart && Module.crowdStart.canVibrate ? 1 : 0);
});
// clang-format on
#endif

namespace engine {
namespace {

constexpr int kPulseMilliseconds = 20;

// What the current runtime's context keeps of its vibration.
struct VibrationState {
    int pulses = 0;
};
VibrationState& State() { return EngineContext::Current().Own<VibrationState>(); }

}  // namespace

void Vibration::ShortPulse() {
    ++State().pulses;
#ifdef __EMSCRIPTEN__
    if (crowd_vibrate(kPulseMilliseconds)) return;
#endif
    Log::Info("vibration: short pulse (" + std::to_string(kPulseMilliseconds) + " ms)");
}

int Vibration::Pulses() { return State().pulses; }

}  // namespace engine
