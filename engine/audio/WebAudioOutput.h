#pragma once
// The page's output (web build): the page's WebAudio player plays what this sends it (apps/web:
// directly where the game runs on the page's thread, by message from the game's worker, which
// has no audio of its own). Each buffer goes to the page once; then only start, stop and level
// commands. Whether a voice still sounds is reckoned here, from its buffer's length, rate and
// pitch, so that asking never waits for the page.
//
//   Open()   the output, once the page has opened its audio inside the player's gesture

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioOutput.h"

namespace engine {

class WebAudioOutput final : public AudioOutput {
public:
    [[nodiscard]] static std::unique_ptr<WebAudioOutput> Open() { return std::unique_ptr<WebAudioOutput>(new WebAudioOutput()); }

    int AddBuffer(const std::vector<std::int16_t>& samples, int rate) override;
    void StartVoice(int voice, int buffer, float gain, float pitch, float pan) override;
    void StopVoice(int voice) override;
    [[nodiscard]] bool VoicePlaying(int voice) override;
    void StartMusic(int buffer, float gain) override;
    void SetMusicGain(float gain) override;
    void StopMusic() override;
    void SetMasterGain(float gain) override;

private:
    WebAudioOutput() = default;
    std::vector<double> _seconds;                   // each buffer's length
    std::array<double, Audio::kVoices> _endsAt{};  // when each voice falls silent, milliseconds
};

}  // namespace engine
