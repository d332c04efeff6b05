#pragma once
// The OpenAL output (OpenAL Soft): the desktop's. The page has its own (WebAudioOutput).
//
//   OpenDevice()        the default device, or nullptr when the machine has none (a CI box, Xvfb):
//                       the game then runs silent, which is logged at info level and is no error.
//   OpenLoopback(rate)  (desktop) a device that mixes only when asked: Render() gives the next
//                       frames of stereo float samples. For tests, benchmarks and tools.
// The sources are made once, at opening: kVoices for the sounds and one for the music.

#include <array>
#include <memory>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioOutput.h"

namespace engine {

class OpenAlOutput final : public AudioOutput {
public:
    [[nodiscard]] static std::unique_ptr<OpenAlOutput> OpenDevice();
    [[nodiscard]] static std::unique_ptr<OpenAlOutput> OpenLoopback(int rate);
    void Render(float* stereo, int frames);
    ~OpenAlOutput() override;
    OpenAlOutput(const OpenAlOutput&) = delete;
    OpenAlOutput& operator=(const OpenAlOutput&) = delete;

    int AddBuffer(const std::vector<std::int16_t>& samples, int rate) override;
    void StartVoice(int voice, int buffer, float gain, float pitch, float pan) override;
    void StopVoice(int voice) override;
    [[nodiscard]] bool VoicePlaying(int voice) override;
    void StartMusic(int buffer, float gain) override;
    void SetMusicGain(float gain) override;
    void StopMusic() override;
    void SetMasterGain(float gain) override;

    [[nodiscard]] int SourcesPlaying();  // sound sources the device reports as playing

private:
    OpenAlOutput(void* device, void* context);
    void* _device;   // ALCdevice
    void* _context;  // ALCcontext
    std::array<unsigned, Audio::kVoices> _voices{};
    unsigned _music = 0;
    std::array<bool, Audio::kVoices> _voiceHasBuffer{};
    bool _musicHasBuffer = false;
    std::vector<unsigned> _buffers;
};

}  // namespace engine
