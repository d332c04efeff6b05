// The shipped build from a fresh preferences store: the boot scene forwards to level 1, whose start
// screen holds time still until a tap on its button, which stores the flag 0 and shows the crowd
// slider; the quit stores 1 again. The settings panel holds play still while it is open.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Time.h"
#include "engine/platform/Prefs.h"
#include "game/player/MovementController.h"
#include "game/police/PoliceManController.h"
#include "template/utils/settings/SettingsHandler.h"
#include "tests/support/GameHarness.h"

namespace {

using test_support::GameHarness;

// The shipped build's level 1 on a phone, on its start screen.
struct PhoneLevel1 {
    GameHarness game{{.width = 1170, .height = 2532}};
    PhoneLevel1() {
        game.Load(1);
        game.Frames(10);
    }
};

// Where the leader and every officer stand.
std::vector<engine::Vec3> Places(engine::Scene& scene) {
    std::vector<engine::Vec3> at{scene.Find<MovementController>()->GetTransform().Position()};
    for (const auto& officer : scene.FindAll<PoliceManController>()) at.push_back(officer->GetTransform().Position());
    return at;
}

// Frames with a finger dragging across the lower screen, as a player steers.
void Steer(GameHarness& game, int frames) {
    engine::Vec2 at{game.Width() * 0.5f, game.Height() * 0.3f};
    game.Input().PointerDown(at);
    for (int i = 0; i < frames; ++i) {
        at.x = game.Width() * (0.5f + 0.2f * static_cast<float>((i / 30) % 2 ? -1 : 1));
        at.y += 2;
        game.Input().PointerMove(at);
        game.Frame();
    }
    game.Input().PointerUp(at);
    game.Frame();
}

bool AllStill(const std::vector<engine::Vec3>& a, const std::vector<engine::Vec3>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].z != b[i].z) return false;
    return true;
}

int Moved(const std::vector<engine::Vec3>& a, const std::vector<engine::Vec3>& b) {
    int moved = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) moved += (a[i] - b[i]).Length() > 0.05f ? 1 : 0;
    return moved;
}

TEST(ShippedLevel, WaitsOnItsStartScreenUntilATapOnItsButton) {
    GameHarness game({.width = 1170, .height = 2532});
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

TEST(ShippedLevel, TheOpenSettingsPanelHoldsPlayStillAndClosingItGoesOnWhereItStood) {
    PhoneLevel1 level;
    GameHarness& game = level.game;
    ASSERT_TRUE(game.Tap("TapToPlayUI.OnButtonDown"));
    Steer(game, 90);
    const std::vector<engine::Vec3> playing = Places(game.Scene());
    ASSERT_GE(playing.size(), 2u) << "level 1 has officers";
    Steer(game, 30);
    const std::vector<engine::Vec3> beforeOpen = Places(game.Scene());
    ASSERT_GE(Moved(playing, beforeOpen), 2) << "the leader and some officer move while playing";

    ASSERT_TRUE(game.Tap("SettingsHandler.OpenView"));
    const auto handler = game.One<Template::Scripts::Utils::SettingsHandler>();
    ASSERT_TRUE(handler->IsOpen());
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0);
    const std::vector<engine::Vec3> opened = Places(game.Scene());
    const double clock = engine::Time::Now();
    Steer(game, 120);  // a finger on the panel's backdrop: play stays still, and the release closes it
    EXPECT_TRUE(AllStill(opened, Places(game.Scene()))) << "nobody moves while the panel is open";
    EXPECT_EQ(engine::Time::Now(), clock) << "the level's clock stands";
    EXPECT_FALSE(handler->IsOpen()) << "a release off the panel closed it";
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1);

    const std::vector<engine::Vec3> closed = Places(game.Scene());
    Steer(game, 30);
    EXPECT_GE(Moved(closed, Places(game.Scene())), 2) << "play goes on once the panel is closed";

    // Opened and closed again by its own button.
    ASSERT_TRUE(game.Tap("SettingsHandler.OpenView"));
    ASSERT_TRUE(game.Tap("SettingsHandler.OpenView"));
    EXPECT_FALSE(handler->IsOpen());
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1);
}

TEST(ShippedLevel, ClosingTheSettingsPanelOnTheStartScreenKeepsItWaiting) {
    PhoneLevel1 level;
    GameHarness& game = level.game;
    ASSERT_FLOAT_EQ(engine::Time::TimeScale(), 0);
    ASSERT_TRUE(game.Tap("SettingsHandler.OpenView"));
    ASSERT_TRUE(game.Tap("SettingsHandler.OpenView"));
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0) << "the start screen still waits for its tap";
    ASSERT_TRUE(game.Tap("TapToPlayUI.OnButtonDown"));
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1);
}

}  // namespace
