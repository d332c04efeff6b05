// The result screen and the coin counter: the count-up of 50 steps of 10, the award paid when it
// ends, a count-up cut off by the first-frame hiding of a screen authored active, the result button
// before the count-up ends (it pays the award once, then goes on) and after it, and the coin total
// kept as a float.
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/audio/Audio.h"
#include "engine/audio/Synth.h"
#include "engine/core/Trace.h"
#include "game/camera/OnWin.h"
#include "game/ui/CoinTicks.h"
#include "tests/screens/ScreensFixture.h"

using namespace screens_test;

namespace {

TEST_F(ScreensTest, OnWinShowsTheResultScreenWhichCountsUpAndPaysFiveHundred) {
    BuildLevels();
    engine::Prefs::SetInt("Game", 0);
    engine::Prefs::SetFloat("Coins", 120);
    f.Load(1);
    f.Frames(2);
    auto& seen = WatchAwards();
    EXPECT_FALSE(Active(screens.winCanvas));
    EXPECT_TRUE(Active(screens.sliderCanvas));
    Bus().Fire(OnWin{});
    EXPECT_TRUE(Active(screens.winCanvas));
    EXPECT_EQ(screens.resultCoins->Text, "10") << "the first step happens at once";
    EXPECT_EQ(screens.resultLevel->Text, "LEVEL 1");
    EXPECT_FALSE(Active(screens.sliderCanvas)) << "the coin counter takes the top; the crowd slider goes";
    std::vector<std::string> shown{screens.resultCoins->Text};
    for (int i = 0; i < 60 && seen.empty(); ++i) {
        f.Frames(1);
        if (shown.back() != screens.resultCoins->Text) shown.push_back(screens.resultCoins->Text);
    }
    ASSERT_EQ(seen, std::vector<float>{500});
    ASSERT_EQ(shown.size(), 50u);
    for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], std::to_string(10 * (i + 1)));
    EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("Coins"), 620);
    EXPECT_EQ(screens.coinsValue->Text, "620");
    f.Frames(30);
    EXPECT_EQ(seen.size(), 1u) << "one award per count-up";
}

TEST_F(ScreensTest, AResultScreenAuthoredActiveIsCutOffAtTheFirstFrameAndPaysNothingUntilOnWin) {
    BuildLevels(/*winAuthoredActive=*/true);
    engine::Prefs::SetInt("Game", 0);
    f.Load(1);
    EXPECT_EQ(screens.resultCoins->Text, "10") << "its activation at load started a count-up";
    auto& seen = WatchAwards();
    f.Frames(1);
    EXPECT_FALSE(Active(screens.winCanvas));
    f.Frames(80);
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(engine::Prefs::HasKey("Coins") && engine::Prefs::GetFloat("Coins") != 0);
    Bus().Fire(OnWin{});
    f.Frames(60);
    EXPECT_EQ(seen, std::vector<float>{500});
    EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("Coins"), 500);
}

TEST_F(ScreensTest, TheResultButtonBeforeTheCountUpEndsPaysTheAwardOnceAndLoadsTheNextLevel) {
    BuildLevels();
    engine::Prefs::SetInt("Game", 0);
    engine::Prefs::SetFloat("Coins", 40);
    f.Load(1);
    f.Frames(2);
    auto& seen = WatchAwards();
    Bus().Fire(OnWin{});
    f.Frames(10);
    ASSERT_NE(screens.resultCoins->Text, "500") << "the count-up is still running";
    Tap(kNextTap);
    EXPECT_EQ(seen, std::vector<float>{500}) << "the whole award, not what the label had reached";
    EXPECT_EQ(f.Scene().Name(), "level2");
    EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("Coins"), 540);
    EXPECT_EQ(engine::Prefs::GetInt("CurrentScene"), 2);
    f.Frames(60);
    EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("Coins"), 540) << "the cut-off count-up pays nothing more";
}

TEST_F(ScreensTest, TheResultButtonAfterTheCountUpLoadsTheNextLevelWithTheAwardKept) {
    BuildLevels();
    engine::Prefs::SetInt("Game", 0);
    f.Load(1);
    f.Frames(2);
    Bus().Fire(OnWin{});
    f.Frames(60);
    Tap(kNextTap);
    EXPECT_EQ(f.Scene().Name(), "level2");
    f.Frames(1);
    EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("Coins"), 500);
    EXPECT_EQ(screens.coinsValue->Text, "500") << "the next level's counter reads the stored total";
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1) << "later levels start at once";
}

TEST_F(ScreensTest, TheCoinTotalIsAFloatAndShownWithFloatPrecision) {
    BuildLevels();
    engine::Prefs::SetInt("Game", 0);
    engine::Prefs::SetFloat("Coins", 16777217.0f);  // 2^24 + 1 is no float: it is kept as 2^24
    f.Load(1);
    f.Frames(1);
    EXPECT_EQ(screens.coinsValue->Text, "16777216");
    screens.coinBar->OnRefreshCoinsValue(OnRefreshCoins{1});
    EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("Coins"), 16777216.0f) << "+1 is lost at this size";
    screens.coinBar->OnRefreshCoinsValue(OnRefreshCoins{500});
    EXPECT_EQ(screens.coinsValue->Text, "16777716");
}

// The count-up heard: "win", then a run of "coin" ticks rising in pitch, at least CoinTicks::kGap
// apart however fast the frames come, over the same time however slow they come, then one "chime" as the award is paid; a tap on the button
// during the count-up ends the ticks there, and the chime still marks the award.
struct Heard {
    std::string name;
    float pitch;
    double time;
};

class CountUpSound : public ScreensTest {
protected:
    void SetUp() override {
        BuildLevels();
        f.Runtime().GetAudio().LoadFolder(std::string(CROWD_SOURCE_DIR) + "/content");
        engine::Prefs::SetInt("Game", 0);
        f.Load(1);
        f.Frames(2);
        sink = engine::Trace::AddSink([this](const nlohmann::ordered_json& j) {
            if (j["event"] == "sound") heard.push_back({j["name"], j["pitch"].get<float>(), j["time"].get<double>()});
            if (j["event"] == "signal" && j["type"] == "OnRefreshCoins") heard.push_back({"<paid>", 0, j["time"].get<double>()});
        });
    }
    void TearDown() override { sink.Disconnect(); }
    [[nodiscard]] std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const Heard& h : heard) out.push_back(h.name);
        return out;
    }
    [[nodiscard]] std::vector<Heard> Ticks() const {
        std::vector<Heard> out;
        for (const Heard& h : heard)
            if (h.name == "coin") out.push_back(h);
        return out;
    }

    engine::Connection sink;
    std::vector<Heard> heard;
};

TEST_F(CountUpSound, ARisingRunOfTicksAFewAtATimeThenOneChimeAsTheAwardIsPaid) {
    struct Rate {
        float dt;
        std::size_t ticks;  // the count-up's length over the gap, one tick to a gap (and the first)
    };
    // The count takes 50/60 s at any rate. 60 Hz: a step a frame, a tick every 5th frame; 120 Hz: a
    // step every other frame, a tick every 10th (the 9th brings no new step); 30 Hz: two steps a
    // frame, a tick every 3rd frame.
    WatchAwards();
    for (const Rate rate : {Rate{1.0f / 60, 10}, Rate{1.0f / 120, 10}, Rate{1.0f / 30, 9}}) {
        SCOPED_TRACE("frames of " + std::to_string(rate.dt) + " s");
        heard.clear();
        awards.clear();
        Bus().Fire(OnWin{});
        for (int i = 0; i < 300 && awards.empty(); ++i) f.Frames(1, rate.dt);
        ASSERT_EQ(awards, std::vector<float>{500});
        f.Frames(30, rate.dt);
        std::vector<std::string> expected{"win"};
        expected.insert(expected.end(), rate.ticks, "coin");
        expected.insert(expected.end(), {"chime", "<paid>"});
        EXPECT_EQ(Names(), expected);
        EXPECT_NEAR(heard.back().time - heard.front().time, WinPopUpUI::kSteps * WinPopUpUI::kStepSeconds, rate.dt * 1.01)
            << "paid as long after the win at any frame rate";
        const auto ticks = Ticks();
        ASSERT_EQ(ticks.size(), rate.ticks);
        EXPECT_FLOAT_EQ(ticks.front().pitch, CoinTicks::kLowPitch);
        for (std::size_t i = 1; i < ticks.size(); ++i) {
            EXPECT_GT(ticks[i].pitch, ticks[i - 1].pitch) << "tick " << i;
            EXPECT_GE(ticks[i].time - ticks[i - 1].time, CoinTicks::kGap - 1e-4) << "tick " << i;
        }
        EXPECT_LE(ticks.back().pitch, CoinTicks::kHighPitch);
        EXPECT_GT(ticks.back().pitch, 1.4f) << "the run climbs most of the way";
        // Each tick is short: with kGap between starts, at most two sound at any moment.
        const auto& samples = f.Runtime().GetAudio().SoundSamples("coin");
        EXPECT_LT(static_cast<double>(samples.size()) / engine::Synth::kSampleRate, 2 * CoinTicks::kGap);
        screens.winCanvas->Owner().SetActive(false);
    }
}

TEST_F(CountUpSound, ATapDuringTheCountUpCutsTheTicksShortAndStillChimesOnce) {
    Bus().Fire(OnWin{});
    f.Frames(12);
    Tap(kNextTap);
    f.Frames(60);
    const auto names = Names();
    ASSERT_GE(names.size(), 5u);
    EXPECT_EQ(names[0], "win");
    EXPECT_EQ(Ticks().size(), 3u) << "frames 0, 5 and 10 of the count-up";
    const std::vector<std::string> tail(names.begin() + 4, names.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"button", "chime", "<paid>"})) << "nothing ticks once the award is paid";
}

TEST(CoinTicks, PitchRisesEvenlyAcrossTheCountAndStaysInItsRange) {
    EXPECT_FLOAT_EQ(CoinTicks::PitchAt(0), CoinTicks::kLowPitch);
    EXPECT_FLOAT_EQ(CoinTicks::PitchAt(0.5f), (CoinTicks::kLowPitch + CoinTicks::kHighPitch) / 2);
    EXPECT_FLOAT_EQ(CoinTicks::PitchAt(1), CoinTicks::kHighPitch);
    EXPECT_FLOAT_EQ(CoinTicks::PitchAt(-3), CoinTicks::kLowPitch);
    EXPECT_FLOAT_EQ(CoinTicks::PitchAt(7), CoinTicks::kHighPitch);
    EXPECT_FLOAT_EQ(CoinTicks::PitchAt(std::numeric_limits<float>::quiet_NaN()), CoinTicks::kLowPitch);
}

TEST(CoinLabel, APlainDecimalWithoutGroupingOrExponent) {
    const std::pair<float, const char*> cases[] = {
        {0, "0"},           {500, "500"},     {620, "620"},       {0.1f, "0.1"},    {2.5f, "2.5"},
        {-10, "-10"},       {1e9f, "1000000000"}, {3.4e10f, "34000000000"}, {16777216, "16777216"},
        {123456.79f, "123456.79"}, {0.000125f, "0.000125"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(CoinBarUI::PlainNumber(value), text) << value;
}

}  // namespace
