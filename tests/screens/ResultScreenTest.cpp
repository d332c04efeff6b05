// The result screen and the coin counter: the count-up of 50 steps of 10, the award paid when it
// ends, a count-up cut off by the first-frame hiding of a screen authored active, the result button
// before the count-up ends (it pays the award once, then goes on) and after it, and the coin total
// kept as a float.
#include "game/camera/OnWin.h"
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
    Bus().Fire(OnWin{});
    EXPECT_TRUE(Active(screens.winCanvas));
    EXPECT_EQ(screens.resultCoins->Text, "10") << "the first step happens at once";
    EXPECT_EQ(screens.resultLevel->Text, "LEVEL 1");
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

TEST(CoinLabel, APlainDecimalWithoutGroupingOrExponent) {
    const std::pair<float, const char*> cases[] = {
        {0, "0"},           {500, "500"},     {620, "620"},       {0.1f, "0.1"},    {2.5f, "2.5"},
        {-10, "-10"},       {1e9f, "1000000000"}, {3.4e10f, "34000000000"}, {16777216, "16777216"},
        {123456.79f, "123456.79"}, {0.000125f, "0.000125"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(CoinBarUI::PlainNumber(value), text) << value;
}

}  // namespace
