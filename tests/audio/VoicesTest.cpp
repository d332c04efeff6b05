// The voices through the real OpenAL mixer (a loopback device, which needs no sound card): the
// voice limit under a burst of joins, which voice is stolen, mute and the stored switch, and no
// allocation per sound once warm.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include <nlohmann/json.hpp>

#include "apps/common/GameSetup.h"
#include "engine/audio/Audio.h"
#include "engine/audio/OpenAlOutput.h"
#include "engine/audio/Synth.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Trace.h"
#include "engine/runtime/Runtime.h"
#include "template/utils/settings/SettingsHandler.h"
#include "tests/support/CountedAllocations.h"

namespace {

// Divides evenly by 60: a frame is 735 samples per channel, so the rendered sound and the clock
// advance by the same amount.
constexpr int kRate = 44100;
const std::string kContent = std::string(CROWD_SOURCE_DIR) + "/content";

// A fresh engine context, audio and loopback mixer for each test. The context is declared first,
// so it outlives the audio.
class Voices : public testing::Test {
protected:
    void SetUp() override {
        audio.LoadFolder(kContent);
        auto out = engine::OpenAlOutput::OpenLoopback(kRate);
        ASSERT_TRUE(out) << "OpenAL Soft's loopback device";
        // The plain pointer is taken before ownership moves to the audio. It stays good only while
        // the audio keeps this output.
        output = out.get();
        audio.UseOutput(std::move(out));
    }
    // One frame of 1/60 s: the clock moves on and the mixer renders that much.
    float Frame() {
        // Two things have to move together here. The audio frees its voices by this clock, while
        // the mixer's sources end by what has been rendered; moving one alone would make
        // VoicesPlaying and SourcesPlaying disagree.
        context.clock.unscaledNow += 1.0 / 60;
        std::vector<float> mix(static_cast<std::size_t>(kRate / 60) * 2);
        output->Render(mix.data(), kRate / 60);
        float peak = 0;
        for (float s : mix) peak = std::max(peak, std::fabs(s));
        return peak;
    }

    engine::EngineContext context;
    engine::Audio audio;
    engine::OpenAlOutput* output = nullptr;
};

TEST_F(Voices, TwoHundredJoinsInOneSecondNeverSoundMoreThanTheVoices) {
    int played = 0;
    float loudest = 0;
    for (int frame = 0; frame < 60; ++frame) {
        // Spreads 200 joins over 60 frames in whole numbers: 3 are due after the first frame, 6
        // after the second, 10 after the third and 200 after the last. Multiplying before dividing
        // keeps the total exact.
        const int due = (frame + 1) * 200 / 60;
        for (; played < due; ++played) {
            // With no voice free, Play takes one over and doesn't give up, so the index stays
            // within range for all 200 calls.
            const int voice = audio.Play("join", 0.8f, 1.0f + 0.005f * played);
            ASSERT_GE(voice, 0);
            ASSERT_LT(voice, engine::Audio::kVoices);
            EXPECT_TRUE(output->VoicePlaying(voice)) << "the newest join is heard";
        }
        loudest = std::max(loudest, Frame());
        EXPECT_LE(audio.VoicesPlaying(), engine::Audio::kVoices);
        EXPECT_LE(output->SourcesPlaying(), engine::Audio::kVoices);
    }
    EXPECT_EQ(played, 200);
    EXPECT_GT(audio.StolenVoices(), 0) << "200 joins of this length need more voices than there are";
    EXPECT_GT(loudest, 0.05f) << "the mixer heard them";
    // A second after the burst nothing is left sounding.
    for (int frame = 0; frame < 60; ++frame) Frame();
    EXPECT_EQ(audio.VoicesPlaying(), 0);
    EXPECT_EQ(output->SourcesPlaying(), 0);
    EXPECT_EQ(Frame(), 0.0f);
}

TEST_F(Voices, WhenFullTheQuietestIsStolenThenTheOldest) {
    int quiet = -1;
    // No frame runs in this test, so no voice ends by itself and each Play past the limit has to
    // steal. The sixth voice is the quiet one.
    for (int i = 0; i < engine::Audio::kVoices; ++i) {
        const int v = audio.Play("win", i == 5 ? 0.2f : 1.0f);
        if (i == 5) quiet = v;
    }
    EXPECT_EQ(audio.VoicesPlaying(), engine::Audio::kVoices);
    EXPECT_EQ(audio.Play("win"), quiet);
    const int oldest = audio.Play("win");
    EXPECT_NE(oldest, quiet);
    // The second and third steals take voices started one after the other at equal volume, and
    // their numbers are neighbours. The Play in this comparison is itself the third steal counted
    // below.
    EXPECT_EQ(oldest, audio.Play("win") - 1) << "then the oldest, in the order they started";
    EXPECT_EQ(audio.StolenVoices(), 3);
}

TEST_F(Voices, MutedNothingStartsAndTheMusicStopsUntilUnmuted) {
    std::vector<std::string> lines;
    // The sink writes into lines by reference, so lines is declared first and outlives the
    // connection.
    engine::Connection sink =
        engine::Trace::AddSink([&](const nlohmann::ordered_json& l) { lines.push_back(l["event"].get<std::string>()); });
    audio.PlayMusic("play");
    EXPECT_GT(Frame(), 0.01f);
    audio.SetMuted(true);
    EXPECT_EQ(audio.Play("join"), -1);
    audio.PlayMusic("play");
    // This frame is rendered but not checked, as sound may still run out in it. The next one has
    // to be exactly silent.
    Frame();
    EXPECT_EQ(Frame(), 0.0f);
    EXPECT_EQ(output->SourcesPlaying(), 0);
    audio.SetMuted(false);
    Frame();
    EXPECT_GT(Frame(), 0.01f) << "the music is back";
    sink.Disconnect();
    // The refused join adds no line of its own. Two PlayMusic calls and the unmuting leave two
    // music lines in all.
    EXPECT_EQ(lines, (std::vector<std::string>{"music", "music"})) << "no sound line while muted";
}

TEST_F(Voices, UnderTheScreensTheMusicIsLower) {
    audio.PlayMusic("play");
    float full = 0, low = 0;
    // Takes the loudest of 30 frames, half a second, because a single frame may fall between
    // notes.
    for (int i = 0; i < 30; ++i) full = std::max(full, Frame());
    audio.SetMusicLevel(0.4f);
    Frame();  // the level change lands within a mixer update
    for (int i = 0; i < 30; ++i) low = std::max(low, Frame());
    // The two peaks come from different stretches of the track, so the ratio is only held between
    // 0.2 and 0.6 around the level of 0.4.
    EXPECT_LT(low, full * 0.6f);
    EXPECT_GT(low, full * 0.2f);
}

TEST(VoicesHeadless, PlayingAWarmSoundAllocatesNothing) {
    engine::EngineContext context;
    engine::Audio audio;
    audio.LoadFolder(kContent);
    (void)audio.Play("join");
    // Counted after the first Play, so whatever that one had to set up is left out. The "catch"
    // sound has not been played before, and it must not allocate either.
    const std::int64_t before = test_support::AllocationCount();
    for (int i = 0; i < 100; ++i) {
        (void)audio.Play("join", 0.5f, 1.0f + 0.01f * i);
        (void)audio.PlayAt("catch", {float(i), 0, 3});
        // Moves on by 10 ms a round, one second in all, so that the loop also covers voices being
        // freed.
        context.clock.unscaledNow += 0.01;
    }
    EXPECT_EQ(test_support::AllocationCount(), before);
}

// The samples are made on first need: a run with no device never makes them and still frees its
// voices after each sound's length; PrepareNext makes them one at a time, a device the rest.
TEST(VoicesHeadless, SamplesAreMadeOnlyWhenNeededAndVoicesKeepTheirLengths) {
    engine::EngineContext context;
    engine::Audio audio;
    audio.LoadFolder(kContent);
    EXPECT_EQ(audio.ClipsPrepared(), 0) << "no device, nothing asked: nothing made";
    ASSERT_GE(audio.Play("join", 1.0f, 2.0f), 0);
    EXPECT_EQ(audio.ClipsPrepared(), 0) << "playing needs only the length";

    // A second Audio makes the samples here, so that asking for them doesn't raise the count of
    // the first.
    engine::Audio made;
    made.LoadFolder(kContent);
    // Pitch 2 plays twice as fast, hence the halving: a sound of 0.4 s would hold its voice for
    // 0.2 s. The clock is then put at 99 % and at 101 % of that time, either side of the moment
    // the voice is freed.
    const double seconds = static_cast<double>(made.SoundSamples("join").size()) / engine::Synth::kSampleRate / 2.0;
    EXPECT_EQ(made.ClipsPrepared(), 1);
    context.clock.unscaledNow += seconds * 0.99;
    EXPECT_EQ(audio.VoicesPlaying(), 1);
    context.clock.unscaledNow += seconds * 0.02;
    EXPECT_EQ(audio.VoicesPlaying(), 0) << "the voice is free once the sound at pitch 2 is over";

    // Nothing was made in this Audio before, so the calls that return true must equal the clips
    // prepared.
    int steps = 0;
    while (audio.PrepareNext()) ++steps;
    EXPECT_EQ(steps, audio.ClipsPrepared());
    EXPECT_GT(steps, 2) << "the shipped sounds and the track";
    EXPECT_FALSE(audio.PrepareNext());
    EXPECT_EQ(audio.SoundSamples("join"), made.SoundSamples("join")) << "made the same either way";
    EXPECT_TRUE(audio.SoundSamples("no such sound").empty());

    engine::Audio device;
    device.LoadFolder(kContent);
    (void)device.PrepareNext();
    device.UseOutput(engine::OpenAlOutput::OpenLoopback(kRate));
    ASSERT_NE(device.Output(), nullptr);
    // One clip was prepared before the device came. The total is the same as above, so that clip
    // is kept and not made or counted again.
    EXPECT_EQ(device.ClipsPrepared(), steps) << "a device makes every sound not made yet";
    EXPECT_FALSE(device.PrepareNext());
}

TEST(SoundSwitch, TheStoredSwitchIsAppliedAtStart) {
    for (const int stored : {0, 1}) {
        auto storage = std::make_unique<engine::MemoryPrefsStorage>();
        // The value is stored before the storage moves into the options, and the options are
        // complete before the runtime is built, so the switch is there to be read at start. 0
        // means muted, and Play then returns -1.
        storage->Store({{"Sound", stored}});
        engine::RuntimeOptions options;
        options.prefs = std::move(storage);
        engine::Runtime runtime(std::move(options));
        app::InstallGame(runtime);
        app::LoadBuild(runtime, kContent);
        EXPECT_EQ(runtime.GetAudio().Muted(), stored == 0);
        EXPECT_EQ(runtime.GetAudio().Play("join") >= 0, stored == 1);
    }
}

}  // namespace
