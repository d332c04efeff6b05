// The shipped build from a fresh preferences store: the boot scene forwards to level 1, whose start
// screen holds time still until a tap on its button, which stores the flag 0 and shows the crowd
// slider; the quit stores 1 again.
#include <gtest/gtest.h>

#include "apps/common/GameSetup.h"
#include "engine/core/Time.h"
#include "engine/platform/Prefs.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiRaycast.h"

namespace {

TEST(ShippedLevel, WaitsOnItsStartScreenUntilATapOnItsButton) {
    engine::Runtime rt;
    app::InstallGame(rt);
    app::LoadBuild(rt, std::string(CROWD_SOURCE_DIR) + "/content");
    rt.GetScreen().Set(1170, 2532);
    rt.LoadSceneNow(0);
    for (int i = 0; i < 10; ++i) rt.RunFrame(1.0f / 60);
    ASSERT_EQ(rt.ActiveScene().BuildIndex(), 1);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0);

    std::vector<engine::TappableButton> buttons;
    engine::TappableButtons(rt.ActiveScene(), 1170, 2532, buttons);
    const engine::TappableButton* start = nullptr;
    for (const auto& b : buttons)
        if (b.button->Operation == "TapToPlayUI.OnButtonDown") start = &b;
    ASSERT_NE(start, nullptr) << "the start screen's button can be tapped";
    rt.GetInput().PointerDown(start->at);
    rt.GetInput().PointerUp(start->at);
    rt.RunFrame(1.0f / 60);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1);
    EXPECT_EQ(engine::Prefs::GetInt("Game", -1), 0);
    EXPECT_FALSE(start->button->Owner().ActiveInHierarchy());
    rt.Quit();
    EXPECT_EQ(engine::Prefs::GetInt("Game", -1), 1);
}

}  // namespace
