#include "game/ui/CoinTicks.h"

#include "engine/audio/Audio.h"
#include "engine/core/Time.h"

void CoinTicks::Begin() noexcept {
    _running = true;
    _ticked = false;
    _ticks = 0;
}

float CoinTicks::PitchAt(float progress) noexcept {
    if (!(progress > 0)) return kLowPitch;  // NaN too
    if (progress >= 1) return kHighPitch;
    return kLowPitch + (kHighPitch - kLowPitch) * progress;
}

void CoinTicks::Step(float progress) {
    if (!_running) return;
    const double now = engine::Time::UnscaledNow();
    // A hair of slack, so a gap of exactly kGap frames' worth of float steps still ticks.
    if (_ticked && now - _last < kGap - 1e-6) return;
    _ticked = true;
    _last = now;
    _ticks += 1;
    engine::Sound::Play("coin", kTickVolume, PitchAt(progress));
}

void CoinTicks::Finish() {
    if (!_running) return;
    _running = false;
    engine::Sound::Play("chime", kChimeVolume);
}
