#pragma once
// What a coin count-up sounds like: a quick run of ticks whose pitch rises with the count, then one
// chime as the count is paid. However fast the count steps, ticks start at least kGap seconds
// apart on the unscaled clock (the steps in between make no tick of their own), so no more than a
// couple of them sound at once and the run reads as a run, not a buzz.
//
//   Begin()          a new count-up: the next step ticks, and it may chime again
//   Step(progress)   a step of the count, progress 0 (its first) to 1 (its last); ticks when the
//                    last tick is kGap or more behind
//   Finish()         the chime, once a count-up (a second call, or one with no Begin, is silent)
//   Ticks()          ticks of this count-up so far
//
// The ticks are the "coin" sound at kTickVolume, pitch kLowPitch at the start of the count rising
// evenly to kHighPitch at its end; the chime is the "chime" sound.

class CoinTicks {
public:
    static constexpr double kGap = 0.07;  // seconds; as far apart as the result screen's flying coins leave
    static constexpr float kTickVolume = 0.45f;
    static constexpr float kLowPitch = 1.0f;
    static constexpr float kHighPitch = 1.6f;
    static constexpr float kChimeVolume = 0.8f;

    void Begin() noexcept;
    void Step(float progress);
    void Finish();
    [[nodiscard]] int Ticks() const noexcept { return _ticks; }

    [[nodiscard]] static float PitchAt(float progress) noexcept;

private:
    bool _running = false;
    bool _ticked = false;  // a tick of this count-up has sounded (_last holds when)
    double _last = 0;
    int _ticks = 0;
};
