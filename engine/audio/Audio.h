#pragma once
// Sound: named sounds made from their records (SoundRecord.h), a fixed set of voices, one
// looping music track, a master volume and mute. The runtime owns one (Runtime::GetAudio()); the
// game reaches the live one through the Sound facade below.
//
//   Audio                  becomes the current one of the current runtime's EngineContext while it
//                          lives (the one before it is current again after); one made with no
//                          context is never current
//   LoadFolder(content)    reads every content/sounds/NAME.json and content/music/NAME.json; throws
//                          SoundError naming the file and field of a bad record; a missing folder is no sound
//   AddSound / AddMusic    one record under a name (tests, tools)
//   UseOutput(output)      hears everything through a device from now on (nullptr: none again)
//   PrepareNext()          makes the samples of one sound or track not made yet; false when none was left
//
// A record's samples are made when first needed: when a device is given (UseOutput) or added to,
// when asked for (SoundSamples), or one at a time by PrepareNext (the page spreads them over its
// first frames, so its first picture does not wait for them). A sound's length is known from its
// record, so a run with no device (headless) keeps the same voices and never makes a sample.
//   Play(name, volume, pitch)        starts a sound on a voice; returns the voice, or −1 when muted or
//                                    unknown (an unknown name is logged at error level, unless no
//                                    sound is loaded at all: content without sounds is quiet)
//   PlayAt(name, position, ...)      the same, panned gently after the position's side of the listener
//   SetListener(position, right)     where the sounds are heard from (the camera) and its right-hand side
//   PlayMusic(name) / StopMusic      loops a music track; playing the track already on leaves it as it is
//   SetMusicLevel(level)             0..1 on top of the track's own volume: 1 in play, lower under screens
//   SetMasterVolume / SetMuted       everything heard; muted, no sound starts and the music stops
//                                    (and comes back when unmuted)
//   VoicesPlaying()        voices still sounding now; StolenVoices(): voices cut short to free a voice
//   LoadMilliseconds()     what reading the last LoadFolder took
//
// Voices: kVoices of them. A sound takes a free voice; when every voice sounds, the quietest is
// stolen, of equally quiet ones the oldest. A voice is free once its sound's length (over its pitch)
// has passed on the unscaled clock, so headless runs keep the same voices as a device would.
// Once the sounds are loaded, playing one allocates nothing (its trace line aside).
//
// Trace: each sound started is a line {"event":"sound","name":...,"volume":...,"pitch":...}; a track
// started is {"event":"music","name":...}.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/audio/AudioOutput.h"
#include "engine/audio/SoundRecord.h"
#include "engine/core/Math.h"

namespace engine {

class EngineContext;

class Audio {
public:
    static constexpr int kVoices = 16;

    Audio();
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    [[nodiscard]] static Audio* Current();  // the current context's; nullptr when there is none

    void LoadFolder(const std::string& contentDir);
    void AddSound(const std::string& name, const SoundRecord& record);
    void AddMusic(const std::string& name, const MusicRecord& record);
    void UseOutput(std::unique_ptr<AudioOutput> output);
    [[nodiscard]] AudioOutput* Output() const noexcept { return _output.get(); }

    int Play(std::string_view name, float volume = 1, float pitch = 1);
    int PlayAt(std::string_view name, Vec3 position, float volume = 1, float pitch = 1);
    void SetListener(Vec3 position, Vec3 right) noexcept;
    void PlayMusic(std::string_view name);
    void StopMusic();
    void SetMusicLevel(float level);
    void SetMasterVolume(float volume);
    void SetMuted(bool muted);
    void StopAll();

    [[nodiscard]] bool HasSound(std::string_view name) const noexcept { return Find(_sounds, name) >= 0; }
    [[nodiscard]] bool HasMusic(std::string_view name) const noexcept { return Find(_music, name) >= 0; }
    [[nodiscard]] float MasterVolume() const noexcept { return _master; }
    [[nodiscard]] bool Muted() const noexcept { return _muted; }
    [[nodiscard]] float MusicLevel() const noexcept { return _musicLevel; }
    [[nodiscard]] const std::string& MusicTrack() const noexcept { return _track; }
    [[nodiscard]] int VoicesPlaying() const noexcept;
    [[nodiscard]] std::int64_t StolenVoices() const noexcept { return _stolen; }
    [[nodiscard]] double LoadMilliseconds() const noexcept { return _loadMs; }
    // The samples of a sound or a track (tests, tools), made now if not yet; empty when there is
    // none of that name.
    [[nodiscard]] const std::vector<std::int16_t>& SoundSamples(std::string_view name);
    [[nodiscard]] const std::vector<std::int16_t>& MusicSamples(std::string_view name);
    bool PrepareNext();
    [[nodiscard]] int ClipsPrepared() const noexcept;  // sounds and tracks whose samples are made

private:
    struct Clip {
        std::string name;
        std::variant<SoundRecord, MusicRecord> record;  // what the samples are made from
        std::size_t length = 0;                         // in samples, known before they are made
        std::vector<std::int16_t> samples;              // empty until made
        bool made = false;
        int buffer = -1;  // on the output
    };
    struct Voice {
        int clip = -1;
        float gain = 0;
        double endsAt = 0;
        std::uint64_t serial = 0;  // the order voices were started in
    };

    [[nodiscard]] static int Find(const std::vector<Clip>& clips, std::string_view name) noexcept;
    static void Insert(std::vector<Clip>& clips, Clip clip);
    static void Make(Clip& clip);
    void Upload(Clip& clip);
    [[nodiscard]] int PickVoice(double now) const noexcept;
    [[nodiscard]] static double Now() noexcept;
    [[nodiscard]] float MusicGain() const noexcept;
    void StartTrack();

    EngineContext* _context;    // the one this audio is current in, if any
    Audio* _previous = nullptr;  // the one current in it before
    std::unique_ptr<AudioOutput> _output;
    std::vector<Clip> _sounds;  // sorted by name
    std::vector<Clip> _music;   // sorted by name
    std::array<Voice, kVoices> _voices{};
    std::uint64_t _serial = 0;
    std::int64_t _stolen = 0;
    std::string _track;
    bool _trackOn = false;
    float _master = 1;
    float _musicLevel = 1;
    bool _muted = false;
    Vec3 _listener{};
    Vec3 _right{1, 0, 0};
    double _loadMs = 0;
};

// The live Audio's calls, doing nothing when there is none (a component tested without a runtime).
struct Sound {
    static void Play(std::string_view name, float volume = 1, float pitch = 1);
    static void PlayAt(std::string_view name, Vec3 position, float volume = 1, float pitch = 1);
    static void PlayMusic(std::string_view name);
    static void SetMusicLevel(float level);
    static void SetMuted(bool muted);
};

}  // namespace engine
