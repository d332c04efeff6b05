// The shipped build from a fresh preferences store: the boot scene forwards to level 1, whose start
// screen holds time still until a tap on its button, which stores the flag 0 and shows the crowd
// slider; the quit stores 1 again.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/platform/Prefs.h"
#include "tests/support/GameHarness.h"

namespace {

TEST(ShippedLevel, WaitsOnItsStartScreenUntilATapOnItsButton) {
    test_support::GameHarness game({.width = 1170, .height = 2532});
    game.Load(0);
    game.Frames(10);
    ASSERT_EQ(game.Scene().BuildIndex(), 1);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0);

    std::vector<engine::TappableButton> buttons;
    engine::TappableButtons(game.Scene(), game.Width(), game.Height(), buttons);
    const engine::TappableButton* start = nullptr;
    for (const auto& b : buttons)
        if (b.button->Operation == "TapToPlayUI.OnButtonDown") start = &b;
    ASSERT_NE(start, nullptr) << "the start screen's button can be tapped";
    game.Input().PointerDown(start->at);
    game.Input().PointerUp(start->at);
    game.Frame();
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1);
    EXPECT_EQ(engine::Prefs::GetInt("Game", -1), 0);
    EXPECT_FALSE(start->button->Owner().ActiveInHierarchy());
    game.Session().Finish();
    EXPECT_EQ(engine::Prefs::GetInt("Game", -1), 1);
}

}  // namespace
