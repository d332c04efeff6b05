// The synthesiser on the shipped records and on records made to break it: in range, silent at the
// ends, the same every time, and a loop of the exact length that wraps without a seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/audio/SoundRecord.h"
#include "engine/audio/Synth.h"

namespace {

namespace fs = std::filesystem;
using engine::Synth;

const fs::path kContent = fs::path(CROWD_SOURCE_DIR) / "content";

std::string Read(const fs::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

float Peak(const std::vector<float>& v) {
    float p = 0;
    for (float s : v) p = std::max(p, std::fabs(s));
    return p;
}

std::vector<fs::path> Files(const char* folder) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(kContent / folder)) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(Synth, ShippedSoundsAreShortAudibleUnclippedAndStartAndEndSilent) {
    const std::vector<fs::path> files = Files("sounds");
    ASSERT_FALSE(files.empty());
    for (const fs::path& f : files) {
        SCOPED_TRACE(f.filename().string());
        const auto record = engine::ParseSoundRecord(f.string(), Read(f));
        const std::vector<float> s = Synth::RenderSound(record);
        ASSERT_GT(s.size(), 100u);
        EXPECT_LT(s.size(), static_cast<std::size_t>(Synth::kSampleRate * 1.5)) << "a sound of the game is short";
        EXPECT_LE(Peak(s), Synth::kPeak);
        EXPECT_GT(Peak(s), 0.1f) << "too quiet to hear";
        EXPECT_LT(std::fabs(s.front()), 0.01f);
        EXPECT_LT(std::fabs(s.back()), 0.01f);
        EXPECT_EQ(s, Synth::RenderSound(record)) << "rendered differently the second time";
    }
}

TEST(Synth, ALoudMixIsScaledUnderThePeakAndNoiseRepeats) {
    engine::SoundRecord r;
    r.volume = 1;
    for (int i = 0; i < 8; ++i) {
        engine::SoundLayer l;
        l.wave = i % 2 ? engine::Wave::Square : engine::Wave::Noise;
        l.frequency = 200;
        l.volume = 1;
        r.layers.push_back(l);
    }
    const auto s = Synth::RenderSound(r);
    EXPECT_LE(Peak(s), Synth::kPeak);
    EXPECT_GT(Peak(s), Synth::kPeak * 0.9f);
    EXPECT_EQ(s, Synth::RenderSound(r));
}

TEST(Synth, TheMusicLoopHasItsExactLengthAndNoSeam) {
    for (const fs::path& f : Files("music")) {
        SCOPED_TRACE(f.filename().string());
        const auto m = engine::ParseMusicRecord(f.string(), Read(f));
        const auto s = Synth::RenderMusic(m);
        const double seconds = m.StepSeconds() * m.Steps();
        EXPECT_EQ(s.size(), static_cast<std::size_t>(std::ceil(seconds * Synth::kSampleRate)));
        EXPECT_LE(Peak(s), Synth::kPeak);
        EXPECT_GT(Peak(s), 0.1f);
        // Looped, the last sample runs into the first: no jump bigger than the music's own steps.
        float biggest = 0;
        for (std::size_t i = 1; i < s.size(); ++i) biggest = std::max(biggest, std::fabs(s[i] - s[i - 1]));
        EXPECT_LE(std::fabs(s.front() - s.back()), biggest + 1e-6f);
    }
}

// A sound's length is told from its record before it is rendered: the voices are freed by it.
TEST(Synth, TheLengthToldBeforeRenderingIsTheRenderedLength) {
    std::vector<engine::SoundRecord> sounds;
    for (const fs::path& f : Files("sounds")) sounds.push_back(engine::ParseSoundRecord(f.string(), Read(f)));
    sounds.emplace_back();  // no layer: only the fades
    engine::SoundRecord late;  // a delayed layer ending after a longer early one
    late.layers.resize(2);
    late.layers[0].hold = 0.3f;
    late.layers[1].delay = 0.25f;
    late.layers[1].attack = 0.013f;
    late.layers[1].release = 0.071f;
    sounds.push_back(late);
    for (const engine::SoundRecord& r : sounds)
        EXPECT_EQ(Synth::SoundLength(r), Synth::RenderSound(r).size());

    std::vector<engine::MusicRecord> tracks;
    for (const fs::path& f : Files("music")) tracks.push_back(engine::ParseMusicRecord(f.string(), Read(f)));
    engine::MusicRecord odd;  // a tempo whose steps fall between samples
    odd.tempo = 97.3f;
    odd.bars = 3;
    odd.beatsPerBar = 7;
    odd.stepsPerBeat = 3;
    tracks.push_back(odd);
    for (const engine::MusicRecord& m : tracks) EXPECT_EQ(Synth::MusicLength(m), Synth::RenderMusic(m).size());
}

TEST(Synth, ANoteHeldOverTheLoopsEndCarriesOnAtItsStart) {
    engine::MusicRecord m;
    m.tempo = 120;
    m.bars = 1;
    m.beatsPerBar = 2;
    m.stepsPerBeat = 1;  // two steps of 0.5 s
    engine::MusicVoice v;
    v.wave = engine::Wave::Sine;
    v.release = 0.4f;
    v.notes.push_back({1, 1, 440});  // the last step: its release falls past the end
    m.voices.push_back(v);
    const auto s = Synth::RenderMusic(m);
    float early = 0;  // the first 0.2 s
    for (std::size_t i = 0; i < static_cast<std::size_t>(Synth::kSampleRate / 5); ++i) early = std::max(early, std::fabs(s[i]));
    EXPECT_GT(early, 0.05f) << "the tail of the last note should wrap to the start";
}

}  // namespace
