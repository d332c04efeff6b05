/*
 * Forwards audio commands to the page as messages and keeps just enough state to answer questions
 * without asking back. A buffer must be added before a voice or the music can name it, since its
 * id is its index in _seconds. Starting a voice combines that stored length with the clock to
 * predict when the voice ends.
 */
#include "engine/audio/WebAudioOutput.h"

#include <emscripten/emscripten.h>

// clang-format off
// A buffer's samples are copied out of the module's memory and handed over whole.
EM_JS(void, crowd_audio_buffer, (int id, const std::int16_t* samples, int count, int rate), {
    var copy = HEAP16.slice(samples >> 1, (samples >> 1) + count);
    Module.crowdToPage({ type: "audio", op: "buffer", id: id, samples: copy, rate: rate }, [copy.buffer]);
});
EM_JS(void, crowd_audio_voice, (int voice, int buffer, float gain, float pitch, float pan), {
    Module.crowdToPage({ type: "audio", op: "voice", voice: voice, buffer: buffer, gain: gain, pitch: pitch, pan: pan });
});
EM_JS(void, crowd_audio_command, (const char* op, int voice, int buffer, float gain), {
    Module.crowdToPage({ type: "audio", op: UTF8ToString(op), voice: voice, buffer: buffer, gain: gain });
});
// clang-format on

namespace engine {

int WebAudioOutput::AddBuffer(const std::vector<std::int16_t>& samples, int rate) {
    const int id = static_cast<int>(_seconds.size());
    _seconds.push_back(rate > 0 ? static_cast<double>(samples.size()) / rate : 0);
    crowd_audio_buffer(id, samples.data(), static_cast<int>(samples.size()), rate);
    return id;
}

void WebAudioOutput::StartVoice(int voice, int buffer, float gain, float pitch, float pan) {
    // A one-second buffer at pitch 2 ends after 500 ms. A pitch of zero or less is reckoned as 1
    // here, though the page still receives the value given.
    const double seconds = _seconds[static_cast<std::size_t>(buffer)] / (pitch > 0 ? pitch : 1);
    _endsAt[static_cast<std::size_t>(voice)] = emscripten_get_now() + seconds * 1000;
    crowd_audio_voice(voice, buffer, gain, pitch, pan);
}

void WebAudioOutput::StopVoice(int voice) {
    // Zero lies before the current time, so VoicePlaying answers false at once.
    _endsAt[static_cast<std::size_t>(voice)] = 0;
    crowd_audio_command("stop-voice", voice, 0, 0);
}

bool WebAudioOutput::VoicePlaying(int voice) { return _endsAt[static_cast<std::size_t>(voice)] > emscripten_get_now(); }

void WebAudioOutput::StartMusic(int buffer, float gain) { crowd_audio_command("music", 0, buffer, gain); }

void WebAudioOutput::SetMusicGain(float gain) { crowd_audio_command("music-gain", 0, 0, gain); }

void WebAudioOutput::StopMusic() { crowd_audio_command("stop-music", 0, 0, 0); }

void WebAudioOutput::SetMasterGain(float gain) { crowd_audio_command("master", 0, 0, gain); }

}  // namespace engine
