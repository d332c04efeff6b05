// Sound and music records: what reads, and that a bad field is refused naming the file and field.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "apps/common/GameSetup.h"
#include "engine/audio/Audio.h"
#include "engine/audio/SoundRecord.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene_io/SceneLoader.h"

namespace {

using engine::ParseMusicRecord;
using engine::ParseSoundRecord;
using engine::SoundError;

// Gives the message of a SoundError, or an empty text when nothing was thrown. An accepted record
// therefore fails the searches below, as no expected message is found in an empty text. Exceptions
// of other types pass through and fail the test.
std::string ErrorOf(const std::function<void()>& read) {
    try {
        read();
    } catch (const SoundError& e) {
        return e.what();
    }
    return "";
}

TEST(SoundRecord, ReadsEveryFieldOfALayer) {
    const auto r = ParseSoundRecord("pop.json", R"({"volume": 0.5, "layers": [
        {"wave": "square", "frequency": 300, "slideTo": 600, "attack": 0.01, "hold": 0.2, "release": 0.3,
         "volume": 0.7, "delay": 0.1, "lowpass": 3000, "highpass": 100, "vibrato": 0.5, "vibratoRate": 5,
         "duty": 0.25}]})");
    // Stops the test here if the count is wrong, as the next line indexes the list.
    ASSERT_EQ(r.layers.size(), 1u);
    const engine::SoundLayer& l = r.layers[0];
    EXPECT_EQ(l.wave, engine::Wave::Square);
    EXPECT_FLOAT_EQ(r.volume, 0.5f);
    EXPECT_FLOAT_EQ(l.slideTo, 600);
    EXPECT_FLOAT_EQ(l.delay, 0.1f);
    EXPECT_FLOAT_EQ(l.highpass, 100);
    EXPECT_FLOAT_EQ(l.duty, 0.25f);
}

TEST(SoundRecord, RefusesABadFieldNamingFileAndField) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Layers are counted from 0, so the misspelt "atack" in the second layer is reported as
    // layers[1]. An unknown field is refused, not skipped, and a missing list gets a different
    // message from an empty one.
    const Case cases[] = {
        {R"({"layers": [{"wave": "sinus", "frequency": 440}]})", "join.json: layers[0].wave: \"sinus\" is not one of"},
        {R"({"layers": [{"wave": "sine"}]})", "join.json: layers[0].frequency: is missing"},
        {R"({"layers": [{"wave": "sine", "frequency": "high"}]})", "join.json: layers[0].frequency: must be a number"},
        {R"({"layers": [{"wave": "sine", "frequency": 5}]})", "join.json: layers[0].frequency: must be from 20 to 12000, not 5"},
        {R"({"layers": [{"wave": "sine", "frequency": 440}, {"wave": "sine", "frequency": 440, "atack": 0.1}]})",
         "join.json: layers[1].atack: is not a field here"},
        {R"({"layers": [{"wave": "sine", "frequency": 440, "attack": 0}]})", "join.json: layers[0].attack: must be from 0.002"},
        {R"({"layers": [{"wave": "sine", "frequency": 440}], "volume": 2})", "join.json: volume: must be from 0 to 1"},
        {R"({"layers": []})", "join.json: layers: must be a list of 1 to 8 layers"},
        {R"({"volume": 1})", "join.json: layers: is missing"},
        {R"({"layers": [3]})", "join.json: layers[0]: must be an object"},
        {R"({"layers": [)", "join.json: not valid JSON"},
    };
    for (const Case& c : cases) {
        // The parser gets a longer path than the messages expect. The search looks for a part of
        // the message, so text before the file name or after the quoted part doesn't matter.
        const std::string message = ErrorOf([&] { (void)ParseSoundRecord("content/sounds/join.json", c.text); });
        EXPECT_NE(message.find(c.message), std::string::npos) << c.text << "\n  said: " << message;
    }
}

TEST(MusicRecord, ReadsNotesHoldsAndRests) {
    // 1 bar × 2 beats × 2 steps makes four steps, one for each mark in the text. "-" lengthens the
    // note before it and "." is a rest, so four marks give two notes, at steps 0 and 3.
    const auto m = ParseMusicRecord("loop.json", R"({"tempo": 120, "bars": 1, "beatsPerBar": 2, "stepsPerBeat": 2,
        "voices": [{"notes": "A4 - . C#5"}]})");
    ASSERT_EQ(m.voices.size(), 1u);
    const auto& notes = m.voices[0].notes;
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].step, 0);
    EXPECT_EQ(notes[0].steps, 2);  // held through the "-"
    EXPECT_FLOAT_EQ(notes[0].frequency, 440);
    EXPECT_EQ(notes[1].step, 3);
    // C#5 lies four semitones above A4: 440 × 2^(4/12) = 554.37.
    EXPECT_NEAR(notes[1].frequency, 554.37f, 0.01f);
    // At tempo 120 a beat lasts 60 / 120 = 0.5 s, and two steps share it.
    EXPECT_DOUBLE_EQ(m.StepSeconds(), 0.25);
}

TEST(MusicRecord, RefusesABadFieldNamingFileAndField) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Steps in the messages count from 1 while voices count from 0: "H4" is the second mark of the
    // first voice, so it is step 2 of voices[0]. In the second case the loop has 1 × 1 × 2 = 2
    // steps, one too few for three notes. A fractional bar count is refused, not rounded.
    const Case cases[] = {
        {R"({"voices": [{"notes": "C4 H4"}]})", "play.json: voices[0].notes: step 2: \"H4\" is not a note"},
        {R"({"bars": 1, "beatsPerBar": 1, "stepsPerBeat": 2, "voices": [{"notes": "C4 D4 E4"}]})",
         "play.json: voices[0].notes: has more than the loop's 2 steps"},
        {R"({"tempo": 500, "voices": [{"notes": "C4"}]})", "play.json: tempo: must be from 40 to 240"},
        {R"({"bars": 1.5, "voices": [{"notes": "C4"}]})", "play.json: bars: must be a whole number"},
        {R"({"voices": [{"wave": "organ", "notes": "C4"}]})", "play.json: voices[0].wave:"},
        {R"({"voices": [{"notes": 4}]})", "play.json: voices[0].notes: must be a text of notes"},
        {R"({"voices": []})", "play.json: voices: must be a list of 1 to 4 voices"},
    };
    for (const Case& c : cases) {
        const std::string message = ErrorOf([&] { (void)ParseMusicRecord("content/music/play.json", c.text); });
        EXPECT_NE(message.find(c.message), std::string::npos) << c.text << "\n  said: " << message;
    }
}

// A content folder with one bad sound is refused at load, as a bad scene file is, naming both.
TEST(SoundRecord, ABadRecordStopsTheGamesLoad) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("crowd_sound_load_" + std::to_string(::getpid()));
    // Clears what an earlier run may have left, since the copy below has no overwrite option and
    // would fail on files already there.
    fs::remove_all(dir);
    fs::copy(std::string(CROWD_SOURCE_DIR) + "/content", dir, fs::copy_options::recursive);
    // The stream is a temporary, so it is closed and its text written out at the end of this
    // statement, before the load reads the file. It replaces the copied join.json and leaves the
    // rest of the content as shipped.
    std::ofstream(dir / "sounds" / "join.json") << R"({"layers": [{"wave": "sine", "frequency": 440, "hold": -1}]})";
    engine::Runtime runtime;
    app::InstallGame(runtime);
    try {
        app::LoadBuild(runtime, dir.string());
        ADD_FAILURE() << "a bad sound record was taken";
    } catch (const engine::SceneError& e) {
        // The bad record reaches the caller of LoadBuild as a SceneError, with the folder and file
        // name ahead of the field.
        const std::string what = e.what();
        EXPECT_NE(what.find("sounds/join.json: layers[0].hold: must be from 0 to 4, not -1"), std::string::npos) << what;
    }
    fs::remove_all(dir);
}

}  // namespace
