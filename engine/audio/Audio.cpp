/*
 * Keeps sounds and music tracks in two name-sorted lists and decides by the clock alone which
 * voice plays what. A record becomes a Clip through AddSound or AddMusic; Make renders its samples
 * and Upload gives them to the output, if there is one. PlayAt finds the clip, picks a voice,
 * books it until its end time and only then tells the output, so the bookkeeping is the same with
 * no device. The wanted track is held apart from what is heard, as _track and _trackOn, so that
 * StartTrack can bring it back after unmuting or a change of output.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/audio/Synth.h"
#include "engine/core/EngineContext.h"
#include "engine/core/FilePath.h"
#include "engine/core/FileText.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace engine {
namespace {

// The audio a context's sound facade plays through: the one made last in it that still lives.
struct CurrentAudio {
    // Not owned: an Audio puts itself here when made and its destructor puts the earlier one back.
    Audio* audio = nullptr;
};
constexpr float kPanWidth = 12.0f;  // scene units to one side for the fullest pan
constexpr float kPanMost = 0.45f;   // a gentle pan: never wholly in one ear

std::vector<std::int16_t> ToPcm(const std::vector<float>& samples) {
    std::vector<std::int16_t> pcm(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        pcm[i] = static_cast<std::int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    return pcm;
}

std::string ReadText(const std::string& path) {
    std::optional<std::string> text = ReadFileText(path);
    if (!text) throw SoundError(path + ": cannot be read");
    return std::move(*text);
}

// NAME.json files of a folder, sorted so every machine loads them in the same order.
std::vector<std::string> Records(const std::string& folder) {
    std::vector<std::string> files;
    // Tested before listing, so content may have one of the two folders and lack the other.
    if (KindOfFile(folder) != FileKind::Folder) return files;
    for (const std::string& name : FolderEntries(folder))
        if (PathExtension(name) == ".json") files.push_back(JoinPath(folder, name));
    return files;
}

// SoundSamples and MusicSamples return references, so their empty answer must outlive the call.
const std::vector<std::int16_t> kNoSamples;

}  // namespace

Audio::Audio() : _context(EngineContext::HasCurrent() ? &EngineContext::Current() : nullptr) {
    if (!_context) return;
    Audio*& current = _context->Own<CurrentAudio>().audio;
    _previous = std::exchange(current, this);
}

// The voices are stopped while the output still exists. The context is used once more after that,
// so it must outlive the Audio.
Audio::~Audio() {
    StopAll();
    _output.reset();
    if (!_context) return;
    Audio*& current = _context->Own<CurrentAudio>().audio;
    if (current == this) current = _previous;
}

Audio* Audio::Current() {
    return EngineContext::HasCurrent() ? EngineContext::Current().Own<CurrentAudio>().audio : nullptr;
}

// With no context, time stands at 0: a voice that was started then counts as sounding until it is
// stopped or stolen.
double Audio::Now() noexcept {
    return EngineContext::HasCurrent() ? EngineContext::Current().clock.unscaledNow : 0.0;
}

// Binary search, right only while the list is sorted by name. lower_bound gives the first name not
// below the one asked for, hence the second test for equality.
int Audio::Find(const std::vector<Clip>& clips, std::string_view name) noexcept {
    const auto it = std::lower_bound(clips.begin(), clips.end(), name,
                                     [](const Clip& c, std::string_view n) { return std::string_view(c.name) < n; });
    return it != clips.end() && it->name == name ? static_cast<int>(it - clips.begin()) : -1;
}

// A clip of the same name is replaced in its place; a new one goes where the order stays sorted,
// which moves the later clips up by one position.
void Audio::Insert(std::vector<Clip>& clips, Clip clip) {
    const auto it = std::lower_bound(clips.begin(), clips.end(), clip.name,
                                     [](const Clip& c, const std::string& n) { return c.name < n; });
    if (it != clips.end() && it->name == clip.name) *it = std::move(clip);
    else clips.insert(it, std::move(clip));
}

// A bad record throws out of the loop: clips added before it stay and _loadMs keeps its old value.
// With an output set, the time also covers rendering and uploading, as the Add calls do both at
// once.
void Audio::LoadFolder(const std::string& contentDir) {
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& file : Records(JoinPath(contentDir, "sounds")))
        AddSound(PathStem(file), ParseSoundRecord(file, ReadText(file)));
    for (const std::string& file : Records(JoinPath(contentDir, "music")))
        AddMusic(PathStem(file), ParseMusicRecord(file, ReadText(file)));
    _loadMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void Audio::AddSound(const std::string& name, const SoundRecord& record) {
    StopAll();  // voices point into the list by position
    Clip clip{name, record, Synth::SoundLength(record), {}, false, -1};
    Upload(clip);
    Insert(_sounds, std::move(clip));
}

// The track is remembered by name, not position, so the insertion cannot make it point at another
// clip. The music is stopped first, as the clip added may be the one playing, and then started
// again.
void Audio::AddMusic(const std::string& name, const MusicRecord& record) {
    if (_trackOn && _output) _output->StopMusic();
    Clip clip{name, record, Synth::MusicLength(record), {}, false, -1};
    Upload(clip);
    Insert(_music, std::move(clip));
    if (_trackOn) StartTrack();
}

// The flag is kept apart from the samples, so a clip that renders to nothing is still made only
// once and PrepareNext can come to an end.
void Audio::Make(Clip& clip) {
    if (clip.made) return;
    clip.samples = ToPcm(std::holds_alternative<SoundRecord>(clip.record)
                             ? Synth::RenderSound(std::get<SoundRecord>(clip.record))
                             : Synth::RenderMusic(std::get<MusicRecord>(clip.record)));
    clip.made = true;
}

// An empty clip keeps buffer -1, which PlayAt and StartTrack take as nothing to send to the
// output.
void Audio::Upload(Clip& clip) {
    if (!_output || clip.length == 0) return;
    Make(clip);
    clip.buffer = _output->AddBuffer(clip.samples, Synth::kSampleRate);
}

// Only renders, sounds before music, one clip a call. A later UseOutput finds the samples made and
// has just the upload left.
bool Audio::PrepareNext() {
    for (std::vector<Clip>* clips : {&_sounds, &_music})
        for (Clip& c : *clips)
            if (!c.made) {
                Make(c);
                return true;
            }
    return false;
}

int Audio::ClipsPrepared() const noexcept {
    int n = 0;
    for (const std::vector<Clip>* clips : {&_sounds, &_music})
        for (const Clip& c : *clips) n += c.made;
    return n;
}

// The old output is silenced before it is replaced. StopAll leaves _trackOn as it was, so the
// track starts again on the new device.
void Audio::UseOutput(std::unique_ptr<AudioOutput> output) {
    StopAll();
    _output = std::move(output);
    // Buffer numbers belong to the old device. They are cleared here because Upload returns early
    // for no output or an empty clip and would leave the old number standing.
    for (Clip& c : _sounds) c.buffer = -1, Upload(c);
    for (Clip& c : _music) c.buffer = -1, Upload(c);
    if (_output) _output->SetMasterGain(_muted ? 0.0f : _master);
    if (_trackOn) StartTrack();
}

// The first free voice wins at once, even if a quieter busy one came before it. With all busy and
// gains 0.5, 0.2, 0.2 under serials 7, 9, 8, the pick moves from voice 0 to 1 for its gain, then
// to 2 for its lower serial.
int Audio::PickVoice(double now) const noexcept {
    int pick = 0;
    for (int i = 0; i < kVoices; ++i) {
        const Voice& v = _voices[static_cast<std::size_t>(i)];
        if (v.clip < 0 || v.endsAt <= now) return i;
        const Voice& p = _voices[static_cast<std::size_t>(pick)];
        if (v.gain < p.gain || (v.gain == p.gain && v.serial < p.serial)) pick = i;
    }
    return pick;
}

// A voice that has run out keeps its clip until it is reused, so the end time must be checked too.
int Audio::VoicesPlaying() const noexcept {
    const double now = Now();
    int n = 0;
    for (const Voice& v : _voices) n += v.clip >= 0 && v.endsAt > now;
    return n;
}

// Placed at the listener itself, the sound has no sideways offset and so a pan of 0.
int Audio::Play(std::string_view name, float volume, float pitch) { return PlayAt(name, _listener, volume, pitch); }

int Audio::PlayAt(std::string_view name, Vec3 position, float volume, float pitch) {
    // Comes before the lookup, so a wrong name is not logged while muted.
    if (_muted) return -1;
    const int clip = Find(_sounds, name);
    if (clip < 0) {
        // Content without any sound (a test's scene, a look-book) is quiet; a name missing among
        // sounds that exist is a mistake worth a line.
        if (!_sounds.empty())
            Log::Error("sound: there is no sound \"" + std::string(name) + "\" (content/sounds/" + std::string(name) + ".json)");
        return -1;
    }
    // Non-finite values are replaced first, since clamp would let a NaN through. The lower limit
    // on pitch also keeps the division for endsAt away from zero.
    volume = std::clamp(std::isfinite(volume) ? volume : 0.0f, 0.0f, 1.0f);
    pitch = std::clamp(std::isfinite(pitch) ? pitch : 1.0f, 0.25f, 4.0f);
    if (Trace::Enabled())
        Trace::Emit("sound", {{"name", name},
                              {"volume", Trace::ShortestFloat(volume)},
                              {"pitch", Trace::ShortestFloat(pitch)}});
    const double now = Now();
    const int index = PickVoice(now);
    Voice& v = _voices[static_cast<std::size_t>(index)];
    if (v.clip >= 0 && v.endsAt > now) ++_stolen;
    const Clip& c = _sounds[static_cast<std::size_t>(clip)];
    v.clip = clip;
    v.gain = volume;
    v.serial = ++_serial;
    // Pitch changes the playing time: a clip of 2 seconds at pitch 2 ends 1 second from now.
    v.endsAt = now + static_cast<double>(c.length) / Synth::kSampleRate / pitch;
    if (_output && c.buffer >= 0) {
        // _right has unit length, so the dot product is the distance to the side. 6 units to the
        // right give 0.5 and a pan of 0.225; from 12 units on it stays at 0.45.
        const float side = Dot(position - _listener, _right) / kPanWidth;
        _output->StartVoice(index, c.buffer, volume, pitch, std::clamp(side, -1.0f, 1.0f) * kPanMost);
    }
    return index;
}

// Applies to sounds started from now on, since PlayAt works out the pan once. A right vector
// without usable length, NaN included, falls back to the x axis.
void Audio::SetListener(Vec3 position, Vec3 right) noexcept {
    _listener = position;
    const Vec3 r = right.Normalized();
    _right = r.SqrLength() > 0 ? r : Vec3{1, 0, 0};
}

float Audio::MusicGain() const noexcept {
    const int m = Find(_music, _track);
    return m < 0 ? 0.0f : _musicLevel;
}

// Does nothing when muted, without an output or without a buffer. That loses nothing, as SetMuted
// and UseOutput call it again while _trackOn is set.
void Audio::StartTrack() {
    if (_muted || !_output) return;
    const int m = Find(_music, _track);
    if (m >= 0 && _music[static_cast<std::size_t>(m)].buffer >= 0)
        _output->StartMusic(_music[static_cast<std::size_t>(m)].buffer, MusicGain());
}

// An unknown name leaves the track that is on playing.
void Audio::PlayMusic(std::string_view name) {
    if (_trackOn && _track == name) return;
    if (Find(_music, name) < 0) {
        if (!_music.empty())
            Log::Error("sound: there is no music \"" + std::string(name) + "\" (content/music/" + std::string(name) + ".json)");
        return;
    }
    // Needed because StartTrack does nothing for a track without a buffer, and the old one would
    // then play on.
    if (_trackOn && _output) _output->StopMusic();
    _track = std::string(name);
    _trackOn = true;
    // The choice is already stored; SetMuted writes the trace line and starts the track when sound
    // comes back.
    if (_muted) return;
    if (Trace::Enabled()) Trace::Emit("music", {{"name", name}});
    StartTrack();
}

void Audio::StopMusic() {
    _trackOn = false;
    if (_output) _output->StopMusic();
}

void Audio::SetMusicLevel(float level) {
    _musicLevel = std::clamp(std::isfinite(level) ? level : 1.0f, 0.0f, 1.0f);
    if (_trackOn && _output && !_muted) _output->SetMusicGain(MusicGain());
}

void Audio::SetMasterVolume(float volume) {
    _master = std::clamp(std::isfinite(volume) ? volume : 1.0f, 0.0f, 1.0f);
    if (_output) _output->SetMasterGain(_muted ? 0.0f : _master);
}

// Muting ends the voices for good, while the track keeps _trackOn and is started again on
// unmuting.
void Audio::SetMuted(bool muted) {
    if (muted == _muted) return;
    _muted = muted;
    if (_muted) {
        for (int i = 0; i < kVoices; ++i) {
            if (_output) _output->StopVoice(i);
            _voices[static_cast<std::size_t>(i)] = Voice{};
        }
        if (_output) _output->StopMusic();
    } else if (_trackOn) {
        if (Trace::Enabled()) Trace::Emit("music", {{"name", _track}});
        StartTrack();
    }
    if (_output) _output->SetMasterGain(_muted ? 0.0f : _master);
}

// Stops the music on the output but leaves _trackOn alone, which UseOutput relies on.
void Audio::StopAll() {
    for (int i = 0; i < kVoices; ++i) {
        if (_output && _voices[static_cast<std::size_t>(i)].clip >= 0) _output->StopVoice(i);
        _voices[static_cast<std::size_t>(i)] = Voice{};
    }
    if (_output) _output->StopMusic();
}

// The reference points into the list, so it is good until the next clip is added.
const std::vector<std::int16_t>& Audio::SoundSamples(std::string_view name) {
    const int i = Find(_sounds, name);
    if (i < 0) return kNoSamples;
    Clip& c = _sounds[static_cast<std::size_t>(i)];
    Make(c);
    return c.samples;
}

const std::vector<std::int16_t>& Audio::MusicSamples(std::string_view name) {
    const int i = Find(_music, name);
    if (i < 0) return kNoSamples;
    Clip& c = _music[static_cast<std::size_t>(i)];
    Make(c);
    return c.samples;
}

// The live Audio is looked up at each call, so the facade holds no pointer that could outlast it.
void Sound::Play(std::string_view name, float volume, float pitch) {
    if (Audio* a = Audio::Current()) a->Play(name, volume, pitch);
}
void Sound::PlayAt(std::string_view name, Vec3 position, float volume, float pitch) {
    if (Audio* a = Audio::Current()) a->PlayAt(name, position, volume, pitch);
}
void Sound::PlayMusic(std::string_view name) {
    if (Audio* a = Audio::Current()) a->PlayMusic(name);
}
void Sound::SetMusicLevel(float level) {
    if (Audio* a = Audio::Current()) a->SetMusicLevel(level);
}
void Sound::SetMuted(bool muted) {
    if (Audio* a = Audio::Current()) a->SetMuted(muted);
}

}  // namespace engine
