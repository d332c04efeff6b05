#pragma once
// What a sound and a music loop are made of: small records read from content/sounds/NAME.json and
// content/music/NAME.json, which the synthesiser (Synth.h) turns into samples.
//
// A sound is a few layers played together:
//   {"volume": 0.8,
//    "layers": [{"wave": "sine", "frequency": 520, "slideTo": 880, "attack": 0.004, "hold": 0.03,
//                "release": 0.12, "volume": 1, "delay": 0, "lowpass": 6000, "highpass": 0,
//                "vibrato": 0, "vibratoRate": 6, "duty": 0.5}]}
//   wave        "sine", "triangle", "square", "saw" or "noise"
//   frequency   Hz at the start (20..12000); slideTo: Hz at the end of the layer (default: no slide)
//   attack, hold, release   seconds of the envelope: rise, full level, fall (attack at least 0.002 s,
//                           so no layer starts with a click)
//   volume      0..1 of the layer; delay: seconds after the sound's start
//   lowpass / highpass      one-pole filter corners in Hz (0: none)
//   vibrato     depth in semitones, vibratoRate in Hz; duty: the square's high part (0.05..0.95)
// Every key but "layers" (and, in a layer, "wave" and "frequency") is optional. A key the record
// does not know, a value of the wrong kind or outside its range is refused with a SoundError whose
// text names the file and the field ("content/sounds/join.json: layers[0].wave: ...").
//
// A music loop is a few voices stepping through the same grid:
//   {"tempo": 112, "bars": 4, "beatsPerBar": 4, "stepsPerBeat": 2, "volume": 0.5,
//    "voices": [{"wave": "triangle", "volume": 0.5, "attack": 0.01, "release": 0.2, "lowpass": 3000,
//                "notes": "C4 - E4 . G4 - . ."}]}
//   notes       one token a step: a note name (C4, F#3, Bb5), "-" holds the note before, "." is a rest;
//               at most bars × beatsPerBar × stepsPerBeat tokens; the loop wraps seamlessly

#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

class SoundError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class Wave { Sine, Triangle, Square, Saw, Noise };

struct SoundLayer {
    Wave wave = Wave::Sine;
    float frequency = 440;
    float slideTo = 0;  // 0: the frequency stays
    float attack = 0.005f;
    float hold = 0.05f;
    float release = 0.1f;
    float volume = 1;
    float delay = 0;
    float lowpass = 0;
    float highpass = 0;
    float vibrato = 0;
    float vibratoRate = 6;
    float duty = 0.5f;
};

struct SoundRecord {
    float volume = 0.8f;
    std::vector<SoundLayer> layers;
};

struct MusicNote {
    int step = 0;        // where it starts
    int steps = 1;       // how long it lasts
    float frequency = 0; // Hz
};

struct MusicVoice {
    Wave wave = Wave::Triangle;
    float volume = 0.5f;
    float attack = 0.01f;
    float release = 0.15f;
    float lowpass = 0;
    float duty = 0.5f;
    std::vector<MusicNote> notes;
};

struct MusicRecord {
    float tempo = 112;  // beats a minute
    int bars = 4;
    int beatsPerBar = 4;
    int stepsPerBeat = 2;
    float volume = 0.5f;
    std::vector<MusicVoice> voices;
    [[nodiscard]] int Steps() const noexcept { return bars * beatsPerBar * stepsPerBeat; }
    [[nodiscard]] double StepSeconds() const noexcept { return 60.0 / tempo / stepsPerBeat; }
};

// `file` is the path used in the messages; `text` the file's content.
[[nodiscard]] SoundRecord ParseSoundRecord(const std::string& file, const std::string& text);
[[nodiscard]] MusicRecord ParseMusicRecord(const std::string& file, const std::string& text);
// "A4" → 440 Hz, "C#5", "Db3"; octaves 0..8. False for anything else.
[[nodiscard]] bool NoteFrequency(const std::string& name, float& hz);

}  // namespace engine
