/*
 * Turns the JSON text of a sound or music record into a checked struct, and note names into
 * frequencies. Both parsers wrap each JSON object in a FieldReader, which first refuses unknown
 * field names and then copies values out through range checks. An optional field that is absent
 * leaves the struct's default in place. The first fault throws SoundError, so a caller gets a
 * complete record or none.
 */
#include "engine/audio/SoundRecord.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {
namespace {

using Json = nlohmann::json;

// A bound as a message shows it: six significant digits, as printf's %g writes them.
std::string BoundText(double value) {
    char text[32];
    // Shows 0.002 as it is, where std::to_string would give 0.002000. The longest result, such as
    // -1.23457e-308, has 13 characters and fits easily.
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// The words of a text, split at white space.
std::vector<std::string> Words(std::string_view text) {
    constexpr std::string_view kSpace = " \t\n\v\f\r";
    std::vector<std::string> words;
    for (std::size_t at = text.find_first_not_of(kSpace); at != std::string_view::npos;) {
        // After the last word the search finds nothing and gives npos; min turns that into the
        // text's end, from where the next search also finds nothing and the loop stops.
        const std::size_t end = std::min(text.find_first_of(kSpace, at), text.size());
        words.emplace_back(text.substr(at, end - at));
        at = text.find_first_not_of(kSpace, end);
    }
    return words;
}

// Reads the fields of one JSON object, refusing what it does not know; every message names the
// file and the field's path.
class FieldReader {
public:
    FieldReader(const std::string& file, std::string path, const Json& object,
                std::initializer_list<const char*> known)
        : _file(file), _path(std::move(path)), _object(object) {
        // Comes first because the loop below asks for keys, which only an object has.
        if (!object.is_object()) Fail(_path.empty() ? "the record" : _path, "must be an object");
        // Without this check a misspelt "volum" would pass unnoticed and the default would be
        // used.
        for (auto it = object.begin(); it != object.end(); ++it) {
            bool found = false;
            for (const char* k : known) found = found || it.key() == k;
            if (!found) {
                std::string list;
                for (const char* k : known) list += std::string(list.empty() ? "" : ", ") + k;
                Fail(Name(it.key()), "is not a field here (the fields are " + list + ")");
            }
        }
    }

    // Does not return, so callers need no branch for what follows a fault.
    [[noreturn]] void Fail(const std::string& field, const std::string& what) const {
        throw SoundError(_file + ": " + field + ": " + what);
    }
    // A field of the record itself is named alone, as "volume"; one further in gets its path, as
    // "layers[2].attack".
    [[nodiscard]] std::string Name(const std::string& key) const { return _path.empty() ? key : _path + "." + key; }
    [[nodiscard]] bool Has(const char* key) const { return _object.contains(key); }
    [[nodiscard]] const Json& At(const char* key) const { return _object.at(key); }

    // Both bounds are allowed values. When the field is absent and not required, out is left
    // untouched.
    void Number(const char* key, float& out, double lo, double hi, bool required = false) const {
        if (!Has(key)) {
            if (required) Fail(Name(key), "is missing");
            return;
        }
        const Json& v = At(key);
        if (!v.is_number()) Fail(Name(key), "must be a number");
        // Compared as a double and narrowed afterwards: as a float, 0.005 lies just below the
        // bound 0.005 and would be refused.
        const double d = v.get<double>();
        if (!std::isfinite(d) || d < lo || d > hi) {
            Fail(Name(key), "must be from " + BoundText(lo) + " to " + BoundText(hi) + ", not " + v.dump());
        }
        out = static_cast<float>(d);
    }
    // A number written 4.0 is refused, as JSON reads it as a float. The bounds are checked as long
    // long because 4294967300 cut down to an int would come out as 4.
    void Whole(const char* key, int& out, int lo, int hi) const {
        if (!Has(key)) return;
        const Json& v = At(key);
        if (!v.is_number_integer() || v.get<long long>() < lo || v.get<long long>() > hi)
            Fail(Name(key), "must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
                                ", not " + v.dump());
        out = v.get<int>();
    }
    // A value that is no string ends in the same message as an unknown name. Names must match
    // exactly, in lower case.
    void WaveField(const char* key, Wave& out, bool required) const {
        if (!Has(key)) {
            if (required) Fail(Name(key), "is missing");
            return;
        }
        const Json& v = At(key);
        static constexpr std::pair<const char*, Wave> kWaves[] = {
            {"sine", Wave::Sine}, {"triangle", Wave::Triangle}, {"square", Wave::Square}, {"saw", Wave::Saw},
            {"noise", Wave::Noise}};
        if (v.is_string())
            for (const auto& [name, wave] : kWaves)
                if (v.get<std::string>() == name) {
                    out = wave;
                    return;
                }
        Fail(Name(key), v.dump() + " is not one of sine, triangle, square, saw, noise");
    }

private:
    // The file name and the object are referenced, not copied, so both must outlive the reader;
    // the path is its own copy, as callers may pass a temporary.
    const std::string& _file;
    std::string _path;
    const Json& _object;
};

// Parsing runs with exceptions off and marks bad text as discarded, so callers see a SoundError
// here too and not the library's own type.
Json ParseJson(const std::string& file, const std::string& text) {
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) throw SoundError(file + ": not valid JSON");
    return j;
}

}  // namespace

// Counts semitones from C and goes through the MIDI number, where A4 is 69 and 440 Hz. "F#3" gives
// 5 + 1 = 6, then 12 * 4 + 6 = 54, which is 15 semitones below A4, about 185 Hz. On false, hz is
// left as it was.
bool NoteFrequency(const std::string& name, float& hz) {
    // Also guarantees that the characters read below exist.
    if (name.size() < 2 || name.size() > 3) return false;
    static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    const char letter = name[0];
    if (letter < 'A' || letter > 'G') return false;
    int semitone = kSemitone[letter - 'A'];
    std::size_t i = 1;
    if (name.size() == 3) {
        if (name[1] == '#') semitone += 1;
        else if (name[1] == 'b') semitone -= 1;
        else return false;
        i = 2;
    }
    const char octave = name[i];
    if (octave < '0' || octave > '8') return false;
    const int midi = 12 * (octave - '0' + 1) + semitone;
    hz = static_cast<float>(440.0 * std::pow(2.0, (midi - 69) / 12.0));
    return true;
}

SoundRecord ParseSoundRecord(const std::string& file, const std::string& text) {
    const Json j = ParseJson(file, text);
    const FieldReader top(file, "", j, {"volume", "layers"});
    SoundRecord record;
    top.Number("volume", record.volume, 0, 1);
    if (!top.Has("layers")) top.Fail("layers", "is missing");
    const Json& layers = top.At("layers");
    if (!layers.is_array() || layers.empty() || layers.size() > 8)
        top.Fail("layers", "must be a list of 1 to 8 layers");
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const FieldReader r(file, "layers[" + std::to_string(i) + "]", layers[i],
                            {"wave", "frequency", "slideTo", "attack", "hold", "release", "volume", "delay", "lowpass",
                             "highpass", "vibrato", "vibratoRate", "duty"});
        // A new layer each time round, so fields left out get the defaults and not the values of
        // the layer before.
        SoundLayer l;
        // The wave and the frequency are the two fields a layer must give.
        r.WaveField("wave", l.wave, true);
        r.Number("frequency", l.frequency, 20, 12000, true);
        r.Number("slideTo", l.slideTo, 20, 12000);
        r.Number("attack", l.attack, 0.002, 2);
        r.Number("hold", l.hold, 0, 4);
        r.Number("release", l.release, 0.005, 4);
        r.Number("volume", l.volume, 0, 1);
        r.Number("delay", l.delay, 0, 4);
        r.Number("lowpass", l.lowpass, 0, 20000);
        r.Number("highpass", l.highpass, 0, 20000);
        r.Number("vibrato", l.vibrato, 0, 12);
        r.Number("vibratoRate", l.vibratoRate, 0, 40);
        r.Number("duty", l.duty, 0.05, 0.95);
        record.layers.push_back(l);
    }
    return record;
}

MusicRecord ParseMusicRecord(const std::string& file, const std::string& text) {
    const Json j = ParseJson(file, text);
    const FieldReader top(file, "", j, {"tempo", "bars", "beatsPerBar", "stepsPerBeat", "volume", "voices"});
    MusicRecord m;
    top.Number("tempo", m.tempo, 40, 240);
    // These are read before the voices because m.Steps() sets the limit for their notes.
    top.Whole("bars", m.bars, 1, 16);
    top.Whole("beatsPerBar", m.beatsPerBar, 1, 12);
    top.Whole("stepsPerBeat", m.stepsPerBeat, 1, 8);
    top.Number("volume", m.volume, 0, 1);
    if (!top.Has("voices")) top.Fail("voices", "is missing");
    const Json& voices = top.At("voices");
    if (!voices.is_array() || voices.empty() || voices.size() > 4) top.Fail("voices", "must be a list of 1 to 4 voices");
    for (std::size_t i = 0; i < voices.size(); ++i) {
        const std::string path = "voices[" + std::to_string(i) + "]";
        const FieldReader r(file, path, voices[i], {"wave", "volume", "attack", "release", "lowpass", "duty", "notes"});
        MusicVoice v;
        // Optional here, unlike in a sound's layer.
        r.WaveField("wave", v.wave, false);
        r.Number("volume", v.volume, 0, 1);
        r.Number("attack", v.attack, 0.002, 2);
        r.Number("release", v.release, 0.005, 4);
        r.Number("lowpass", v.lowpass, 0, 20000);
        r.Number("duty", v.duty, 0.05, 0.95);
        if (!r.Has("notes") || !r.At("notes").is_string()) r.Fail(r.Name("notes"), "must be a text of notes");
        // Each word takes one step, rests and holds included, so this is also the position at
        // which a note starts.
        int step = 0;
        for (const std::string& token : Words(r.At("notes").get<std::string>())) {
            // Tested before the word is used, so a loop of 16 steps takes 16 words and fails on
            // the 17th. Fewer words are accepted, and the steps left over get no note.
            if (step >= m.Steps())
                r.Fail(r.Name("notes"), "has more than the loop's " + std::to_string(m.Steps()) + " steps");
            if (token == "-") {
                // Lengthens the last note only if that note ends exactly here; after a rest it
                // does nothing. "C4 - . - E4" gives C4 at step 0 for 2 steps and E4 at step 4 for
                // 1.
                if (!v.notes.empty() && v.notes.back().step + v.notes.back().steps == step) v.notes.back().steps += 1;
            } else if (token != ".") {
                float hz = 0;
                // The message counts steps from 1, while the stored step counts from 0.
                if (!NoteFrequency(token, hz))
                    r.Fail(r.Name("notes"), "step " + std::to_string(step + 1) + ": \"" + token +
                                                "\" is not a note (C4, F#3, Bb5), \"-\" or \".\"");
                v.notes.push_back({step, 1, hz});
            }
            ++step;
        }
        m.voices.push_back(std::move(v));
    }
    return m;
}

}  // namespace engine
