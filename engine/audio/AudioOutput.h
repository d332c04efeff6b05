#pragma once
// Where Audio's sounds are heard: a device behind a small interface, so the same voices run with a
// real output (OpenAlOutput, desktop and page) and with none (headless runs, tests).
//
// Voices are numbered 0 .. Audio::kVoices − 1, each one source of the device; the music has its own.
//   AddBuffer      keeps mono 16-bit samples at `rate` Hz on the device; returns its number (0, 1, ...)
//   StartVoice     plays a buffer on a voice, cutting what the voice played; gain 0..1, pitch as a
//                  playback-rate factor, pan −1 (left) .. 1 (right)
//   StopVoice / VoicePlaying
//   StartMusic     loops a buffer on the music source; SetMusicGain changes its level while it plays
//   StopMusic
//   SetMasterGain  the level of everything heard

#include <cstdint>
#include <vector>

namespace engine {

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual int AddBuffer(const std::vector<std::int16_t>& samples, int rate) = 0;
    virtual void StartVoice(int voice, int buffer, float gain, float pitch, float pan) = 0;
    virtual void StopVoice(int voice) = 0;
    [[nodiscard]] virtual bool VoicePlaying(int voice) = 0;
    virtual void StartMusic(int buffer, float gain) = 0;
    virtual void SetMusicGain(float gain) = 0;
    virtual void StopMusic() = 0;
    virtual void SetMasterGain(float gain) = 0;
};

}  // namespace engine
