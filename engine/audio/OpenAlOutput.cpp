/*
 * Plays voices and music through OpenAL, on a real device or on a loopback one that mixes on
 * request. Either way of opening hands its device and context to the constructor, and the object
 * then owns both until its destructor. A voice number stands for the same source throughout, and a
 * buffer number is a position in _buffers. OpenAL calls act on the current context, so the methods
 * that touch sources, buffers or the listener make their own current first, which lets several
 * outputs exist side by side. The has-buffer flags record which sources were ever given something
 * to play.
 */
#include "engine/audio/OpenAlOutput.h"

#include <cmath>

#include <AL/al.h>
#include <AL/alc.h>
// Must stand before alext.h, which declares functions such as alcRenderSamplesSOFT only when it is
// set.
#define AL_ALEXT_PROTOTYPES 1  // OpenAL Soft exports its extensions
#include <AL/alext.h>

#include "engine/core/Log.h"


namespace engine {
namespace {

// The class stores plain void pointers, so its header needs no OpenAL include; these two give the
// types back.
ALCdevice* Device(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* Context(void* p) { return static_cast<ALCcontext*>(p); }

}  // namespace

OpenAlOutput::OpenAlOutput(void* device, void* context) : _device(device), _context(context) {
    alcMakeContextCurrent(Context(_context));
    alDistanceModel(AL_NONE);  // pan only: sounds keep their level wherever they are
    alGenSources(static_cast<ALsizei>(_voices.size()), _voices.data());
    alGenSources(1, &_music);
    // Positions are then measured from the listener, so the point StartVoice sets acts as a pan.
    for (unsigned s : _voices) alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcei(_music, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcei(_music, AL_LOOPING, AL_TRUE);
    // Straight ahead of the listener, so the music sits in the middle.
    alSource3f(_music, AL_POSITION, 0, 0, -1);
}

std::unique_ptr<OpenAlOutput> OpenAlOutput::OpenDevice() {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        Log::Info("sound: no audio device, the game runs silent");
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context) {
        Log::Info("sound: the audio device would not start, the game runs silent");
        // No object owns the device yet, so it has to be closed by hand.
        alcCloseDevice(device);
        return nullptr;
    }
    // The constructor is private, so make_unique could not call it.
    return std::unique_ptr<OpenAlOutput>(new OpenAlOutput(device, context));
}

std::unique_ptr<OpenAlOutput> OpenAlOutput::OpenLoopback(int rate) {
    ALCdevice* device = alcLoopbackOpenDeviceSOFT(nullptr);
    if (!device) return nullptr;
    // Key and value pairs closed by a 0. A loopback context must be told its format, and stereo
    // float here is what Render writes.
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                            ALC_FREQUENCY, rate, 0};
    ALCcontext* context = alcCreateContext(device, attrs);
    if (!context) {
        alcCloseDevice(device);
        return nullptr;
    }
    return std::unique_ptr<OpenAlOutput>(new OpenAlOutput(device, context));
}

// The caller's array must hold two floats a frame: 480 frames need 960.
void OpenAlOutput::Render(float* stereo, int frames) { alcRenderSamplesSOFT(Device(_device), stereo, frames); }

// The order matters: sources stop, let go of their buffers and are deleted, then the buffers, the
// context and last the device, each needing the ones after it.
OpenAlOutput::~OpenAlOutput() {
    alcMakeContextCurrent(Context(_context));
    for (int v = 0; v < static_cast<int>(_voices.size()); ++v) StopVoice(v);
    StopMusic();
    for (std::size_t v = 0; v < _voices.size(); ++v)
        if (_voiceHasBuffer[v]) alSourcei(_voices[v], AL_BUFFER, 0);  // an attached buffer cannot be deleted
    if (_musicHasBuffer) alSourcei(_music, AL_BUFFER, 0);
    alDeleteSources(static_cast<ALsizei>(_voices.size()), _voices.data());
    alDeleteSources(1, &_music);
    if (!_buffers.empty()) alDeleteBuffers(static_cast<ALsizei>(_buffers.size()), _buffers.data());
    // A context should not be current while it is destroyed.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(Context(_context));
    alcCloseDevice(Device(_device));
}

// OpenAL copies the samples, so the caller may free them. The size is in bytes: 1000 samples are
// 2000. Nothing leaves _buffers before the destructor, so a number once given stays valid.
int OpenAlOutput::AddBuffer(const std::vector<std::int16_t>& samples, int rate) {
    alcMakeContextCurrent(Context(_context));
    unsigned buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, samples.data(), static_cast<ALsizei>(samples.size() * sizeof(std::int16_t)),
                 rate);
    _buffers.push_back(buffer);
    return static_cast<int>(_buffers.size()) - 1;
}

void OpenAlOutput::StartVoice(int voice, int buffer, float gain, float pitch, float pan) {
    alcMakeContextCurrent(Context(_context));
    const unsigned s = _voices[static_cast<std::size_t>(voice)];
    // OpenAL refuses a new buffer on a source that is still playing.
    if (_voiceHasBuffer[static_cast<std::size_t>(voice)]) alSourceStop(s);
    alSourcei(s, AL_BUFFER, static_cast<ALint>(_buffers[static_cast<std::size_t>(buffer)]));
    _voiceHasBuffer[static_cast<std::size_t>(voice)] = true;
    alSourcef(s, AL_GAIN, gain);
    alSourcef(s, AL_PITCH, pitch);
    // Puts the source on a unit circle in front of the listener, so its distance is the same for
    // every pan: 0.45 gives z of about -0.893. A pan outside -1..1 would take the root of a
    // negative number.
    alSource3f(s, AL_POSITION, pan, 0, -std::sqrt(1 - pan * pan));
    alSourcePlay(s);
}

// Only a source that has had a buffer is stopped (stopping one that never had any is no help).
void OpenAlOutput::StopVoice(int voice) {
    if (!_voiceHasBuffer[static_cast<std::size_t>(voice)]) return;
    alcMakeContextCurrent(Context(_context));
    alSourceStop(_voices[static_cast<std::size_t>(voice)]);
}

bool OpenAlOutput::VoicePlaying(int voice) {
    alcMakeContextCurrent(Context(_context));
    // Preset, so a query that fails reads as not playing.
    ALint state = AL_STOPPED;
    alGetSourcei(_voices[static_cast<std::size_t>(voice)], AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

int OpenAlOutput::SourcesPlaying() {
    int n = 0;
    for (int v = 0; v < static_cast<int>(_voices.size()); ++v) n += VoicePlaying(v);
    return n;
}

// Looping was set once in the constructor and holds for each buffer attached here.
void OpenAlOutput::StartMusic(int buffer, float gain) {
    alcMakeContextCurrent(Context(_context));
    if (_musicHasBuffer) alSourceStop(_music);
    alSourcei(_music, AL_BUFFER, static_cast<ALint>(_buffers[static_cast<std::size_t>(buffer)]));
    _musicHasBuffer = true;
    alSourcef(_music, AL_GAIN, gain);
    alSourcePlay(_music);
}

void OpenAlOutput::SetMusicGain(float gain) {
    alcMakeContextCurrent(Context(_context));
    alSourcef(_music, AL_GAIN, gain);
}

void OpenAlOutput::StopMusic() {
    if (!_musicHasBuffer) return;
    alcMakeContextCurrent(Context(_context));
    alSourceStop(_music);
}

// The listener's gain scales all sources of this context, so the voices' own gains stay as they
// were set.
void OpenAlOutput::SetMasterGain(float gain) {
    alcMakeContextCurrent(Context(_context));
    alListenerf(AL_GAIN, gain);
}

}  // namespace engine
