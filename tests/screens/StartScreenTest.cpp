// The start screen: the "Game" flag decides whether the level waits (absent or 1), starts at once
// (0) or is left as authored (any other value); a tap on the start button unfreezes the level and
// is not a steering gesture; the quit stores 1 again.
#include <optional>

#include "engine/ui/UiEvents.h"
#include "tests/screens/ScreensFixture.h"

using namespace screens_test;

namespace {

struct FlagCase {
    const char* name;
    std::optional<int> stored;
    float timeScale;
    bool tapButtonActive, coinsActive, sliderActive;
};

class StartScreenFlag : public ScreensTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(StartScreenFlag, DecidesTheStartOfTheLevel) {
    const FlagCase& c = GetParam();
    BuildLevels();
    if (c.stored) engine::Prefs::SetInt("Game", *c.stored);
    engine::Time::SetTimeScale(0.5f);  // a value no branch sets, to see "unchanged"
    f.Load(1);
    f.Frames(1);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), c.timeScale);
    EXPECT_EQ(Active(screens.tapButton), c.tapButtonActive);
    EXPECT_EQ(Active(screens.coinsCanvas), c.coinsActive);
    EXPECT_EQ(Active(screens.sliderCanvas), c.sliderActive);
    EXPECT_EQ(screens.levelValue->Text, "1");
}

INSTANTIATE_TEST_SUITE_P(Cases, StartScreenFlag,
                         ::testing::Values(FlagCase{"absent", std::nullopt, 0, true, true, false},
                                           FlagCase{"one", 1, 0, true, true, false},
                                           FlagCase{"zero", 0, 1, false, false, true},
                                           FlagCase{"other", 7, 0.5f, true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreensTest, ATapOnTheStartButtonUnfreezesTheLevelAndIsNotSteering) {
    BuildLevels();
    f.Load(1);
    f.Frames(2);
    ASSERT_FLOAT_EQ(engine::Time::TimeScale(), 0);
    f.Runtime().GetInput().PointerDown(kStartTap);
    f.Frames(1);
    EXPECT_TRUE(engine::UiPointer::Taken(f.Scene())) << "the press belongs to the start button";
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0) << "a press alone is no tap";
    f.Runtime().GetInput().PointerUp(kStartTap);
    f.Frames(1);
    EXPECT_TRUE(engine::UiPointer::Taken(f.Scene()));
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1);
    EXPECT_EQ(engine::Prefs::GetInt("Game", -1), 0);
    EXPECT_FALSE(Active(screens.tapButton));
    EXPECT_FALSE(Active(screens.coinsCanvas));
    EXPECT_TRUE(Active(screens.sliderCanvas));
    // The next gesture lands on the level, not on the hidden button.
    f.Runtime().GetInput().PointerDown(kStartTap);
    f.Frames(1);
    EXPECT_FALSE(engine::UiPointer::Taken(f.Scene()));
}

TEST_F(ScreensTest, TheQuitStoresOneSoTheNextLaunchShowsTheStartScreen) {
    BuildLevels();
    engine::Prefs::SetInt("Game", 0);
    f.Load(1);
    f.Frames(1);
    EXPECT_EQ(engine::Prefs::GetInt("Game", -1), 0);
    f.Runtime().Quit();
    EXPECT_EQ(engine::Prefs::GetInt("Game", -1), 1);
}

}  // namespace
