/*
 * Renders a record by giving each layer or note its own oscillator, filter and envelope and adding
 * the results into one float buffer. The record's volume is applied to the finished mix, which is
 * then scaled down if its peak is too high. A sound gets a short fade at both ends, while a music
 * loop folds its late tails back onto its beginning. No state outlives a render and the noise
 * seeds start from fixed constants, so repeated renders of a record agree.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {
namespace {

constexpr double kTau = 6.283185307179586;
constexpr float kEdge = 0.002f;  // seconds of fade at either end of a rendered sound

// xorshift32: the noise source, seeded per layer so a sound renders the same every time.
class Noise {
public:
    // Zero is replaced because xorshift maps zero to itself, which would turn the noise into a
    // constant.
    explicit Noise(std::uint32_t seed) : _state(seed ? seed : 0x9E3779B9u) {}
    float Next() noexcept {
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        return static_cast<float>(_state) / 2147483648.0f - 1.0f;
    }

private:
    std::uint32_t _state;
};

// The band-limiting correction at a saw's or square's jump (phase and step in cycles).
float PolyBlep(double t, double dt) {
    // Just after the jump: t = 0 gives -1, and the correction fades to 0 at t = dt. The branch
    // below mirrors it, rising to +1 as t nears 1, so a saw passes through 0 at its jump instead
    // of leaping from 1 to -1.
    if (t < dt) {
        t /= dt;
        return static_cast<float>(t + t - t * t - 1.0);
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return static_cast<float>(t * t + t + t + 1.0);
    }
    return 0;
}

// One oscillator: the phase runs in cycles, 0..1.
class Oscillator {
public:
    Oscillator(Wave wave, float duty, std::uint32_t seed) : _wave(wave), _duty(duty), _noise(seed) {}
    float Next(double hz) {
        // Half a cycle a sample is the highest frequency the sample rate can carry. The cap also
        // means a single subtraction is enough to wrap the phase below.
        const double dt = std::min(0.5, hz / Synth::kSampleRate);
        const double p = _phase;
        float v = 0;
        switch (_wave) {
            case Wave::Sine: v = static_cast<float>(std::sin(kTau * p)); break;
            case Wave::Triangle: v = static_cast<float>(p < 0.5 ? 4 * p - 1 : 3 - 4 * p); break;
            case Wave::Saw: v = static_cast<float>(2 * p - 1) - PolyBlep(p, dt); break;
            case Wave::Square: {
                v = p < _duty ? 1.0f : -1.0f;
                v += PolyBlep(p, dt);
                // The falling edge sits at _duty, so the phase is measured again from there: with
                // a duty of 0.25 and p = 0.1, q is 0.85.
                double q = p - _duty;
                if (q < 0) q += 1;
                v -= PolyBlep(q, dt);
                break;
            }
            case Wave::Noise: {
                // Noise "pitched" by the frequency: a new value each cycle step, smoothed by the filters.
                _hold += dt * 8;
                // Eight values a cycle: at 1378.125 Hz _hold grows by 0.5 a sample, so a value
                // lasts two samples. _started makes the very first sample draw a value instead of
                // playing the initial 0.
                if (_hold >= 1 || !_started) {
                    _hold -= std::floor(_hold);
                    _value = _noise.Next();
                    _started = true;
                }
                v = _value;
                break;
            }
        }
        _phase += dt;
        if (_phase >= 1) _phase -= 1;
        return v;
    }

private:
    Wave _wave;
    float _duty;
    Noise _noise;
    double _phase = 0;
    double _hold = 0;
    float _value = 0;
    bool _started = false;
};

// One-pole low-pass and high-pass, corner in Hz (0: off).
class Filter {
public:
    Filter(float lowpass, float highpass) : _lp(Coefficient(lowpass)), _hp(Coefficient(highpass)) {}
    float Next(float x) {
        if (_lp > 0) {
            _low += _lp * (x - _low);
            x = _low;
        }
        if (_hp > 0) {
            // _high follows the slow part of the signal, and subtracting it leaves the fast part.
            _high += _hp * (x - _high);
            x -= _high;
        }
        return x;
    }

private:
    static float Coefficient(float hz) {
        if (hz <= 0) return 0;
        // The coefficient stays below 1, so the filter moves towards its input without
        // overshooting. Corners above 9922.5 Hz count as 9922.5.
        return static_cast<float>(1.0 - std::exp(-kTau * std::min(hz, Synth::kSampleRate * 0.45f) / Synth::kSampleRate));
    }
    float _lp, _hp;
    float _low = 0, _high = 0;
};

int Samples(double seconds) { return static_cast<int>(std::ceil(seconds * Synth::kSampleRate)); }

// Attack (eased in), hold, release (eased out), in seconds since the start.
float Envelope(double t, double attack, double hold, double release) {
    if (t < 0) return 0;
    // A zero attack or release never reaches its division, because the comparison before it skips
    // that case. Halfway through the attack the level is 0.5, halfway through the release 0.25.
    if (t < attack) {
        const double a = t / attack;
        return static_cast<float>(a * a * (3 - 2 * a));
    }
    t -= attack;
    if (t < hold) return 1;
    t -= hold;
    if (t >= release) return 0;
    const double r = 1 - t / release;
    return static_cast<float>(r * r);
}

void Limit(std::vector<float>& samples) {
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    // Quieter mixes keep their level; a peak of 1.78 is scaled by 0.5.
    if (peak > Synth::kPeak) {
        const float scale = Synth::kPeak / peak;
        for (float& s : samples) s = std::clamp(s * scale, -Synth::kPeak, Synth::kPeak);  // rounding stays under too
    }
}

}  // namespace

std::size_t Synth::SoundLength(const SoundRecord& record) noexcept {
    double length = 0;
    for (const SoundLayer& l : record.layers) length = std::max(length, double(l.delay) + l.attack + l.hold + l.release);
    // The extra kEdge leaves room for the closing fade after the last layer has ended, so the fade
    // hardly touches its release.
    return static_cast<std::size_t>(Samples(length + kEdge));
}

std::size_t Synth::MusicLength(const MusicRecord& record) noexcept {
    return static_cast<std::size_t>(Samples(record.StepSeconds() * record.Steps()));
}

std::vector<float> Synth::RenderSound(const SoundRecord& record) {
    std::vector<float> out(SoundLength(record), 0.0f);
    std::uint32_t seed = 0x2545F491u;
    for (const SoundLayer& l : record.layers) {
        // Each layer gets a new seed, so two noise layers do not play the same sequence. Unsigned
        // overflow simply wraps.
        seed = seed * 1664525u + 1013904223u;
        Oscillator osc(l.wave, l.duty, seed);
        Filter filter(l.lowpass, l.highpass);
        const double span = double(l.attack) + l.hold + l.release;
        const int first = Samples(l.delay);
        const int count = Samples(span);
        const double to = l.slideTo > 0 ? l.slideTo : l.frequency;
        // Delay and span are rounded up separately, which can come to one sample more than their
        // sum rounded up, so the bound guards the buffer's end.
        for (int i = 0; i < count && first + i < static_cast<int>(out.size()); ++i) {
            const double t = double(i) / kSampleRate;
            // A slide from 440 to 880 Hz passes about 622 Hz at u = 0.5. The start frequency must
            // be above zero, since the slide divides by it.
            const double u = t / span;
            // An exponential slide: equal steps of pitch in equal time, as the ear hears them.
            double hz = l.frequency * std::pow(to / l.frequency, u);
            if (l.vibrato > 0) hz *= std::pow(2.0, l.vibrato / 12.0 * std::sin(kTau * l.vibratoRate * t));
            const float v = filter.Next(osc.Next(hz)) * Envelope(t, l.attack, l.hold, l.release);
            out[static_cast<std::size_t>(first + i)] += v * l.volume;
        }
    }
    for (float& s : out) s *= record.volume;
    Limit(out);
    // At most half the buffer, so the two fades never overlap. Fading after Limit is fine because
    // the gains are below 1 and cannot raise the peak.
    const int edge = std::min<int>(Samples(kEdge), static_cast<int>(out.size()) / 2);
    for (int i = 0; i < edge; ++i) {
        const float g = float(i) / float(edge);
        out[static_cast<std::size_t>(i)] *= g;
        out[out.size() - 1 - static_cast<std::size_t>(i)] *= g;
    }
    return out;
}

std::vector<float> Synth::RenderMusic(const MusicRecord& record) {
    const double step = record.StepSeconds();
    const int loop = static_cast<int>(MusicLength(record));
    std::vector<float> out(static_cast<std::size_t>(loop), 0.0f);
    std::uint32_t seed = 0x6C8E9CF5u;
    for (const MusicVoice& v : record.voices) {
        for (const MusicNote& n : v.notes) {
            seed = seed * 1664525u + 1013904223u;
            Oscillator osc(v.wave, v.duty, seed);
            Filter filter(v.lowpass, 0);
            const double length = n.steps * step;
            const double attack = std::min<double>(v.attack, length * 0.5);
            // The release begins 20 ms before the note's last step ends: a note of 0.5 s with an
            // attack of 0.01 s holds for 0.47 s and falls from 0.48 s on. Very short notes hold
            // for 0.
            const double hold = std::max(0.0, length - attack - 0.02);
            const double release = v.release;
            const int first = static_cast<int>(std::lround(n.step * step * kSampleRate));
            const int count = Samples(attack + hold + release);
            for (int i = 0; i < count; ++i) {
                const double t = double(i) / kSampleRate;
                const float s = filter.Next(osc.Next(n.frequency)) * Envelope(t, attack, hold, release);
                // The modulo carries a release that runs past the loop's end to its beginning,
                // where it mixes with the notes there.
                out[static_cast<std::size_t>((first + i) % loop)] += s * v.volume;
            }
        }
    }
    for (float& s : out) s *= record.volume;
    // There is no edge fade here, as it would put a dip in the sound at every repeat.
    Limit(out);
    return out;
}

}  // namespace engine
