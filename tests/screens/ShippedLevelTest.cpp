// The shipped build from a fresh preferences store: the boot scene forwards to level 1, whose start
// screen holds time still until a tap on its button, which stores the flag 0 and shows the crowd
// slider; the quit stores 1 again. The settings panel holds play still while it is open.
#include <gtest/gtest.h>

#include <vector>

#include "apps/common/GameSetup.h"
#include "engine/core/Time.h"
#include "engine/platform/Prefs.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiRaycast.h"
#include "game/player/MovementController.h"
#include "game/police/PoliceManController.h"
#include "template/utils/settings/SettingsHandler.h"

namespace {

constexpr int kWidth = 1170, kHeight = 2532;

// The shipped build's level 1, on its start screen.
void OpenLevel1(engine::Runtime& rt) {
    app::InstallGame(rt);
    app::LoadBuild(rt, std::string(CROWD_SOURCE_DIR) + "/content");
    rt.GetScreen().Set(kWidth, kHeight);
    rt.LoadSceneNow(1);
    for (int i = 0; i < 10; ++i) rt.RunFrame(1.0f / 60);
}

// Taps the first button of the active scene bound to `operation`; false when there is none.
bool TapButton(engine::Runtime& rt, const std::string& operation) {
    std::vector<engine::TappableButton> buttons;
    engine::TappableButtons(rt.ActiveScene(), kWidth, kHeight, buttons);
    for (const auto& b : buttons) {
        if (b.button->Operation != operation) continue;
        rt.GetInput().PointerDown(b.at);
        rt.GetInput().PointerUp(b.at);
        rt.RunFrame(1.0f / 60);
        return true;
    }
    return false;
}

// Where the leader and every officer stand.
std::vector<engine::Vec3> Places(const engine::Scene& scene) {
    std::vector<engine::Vec3> at{scene.Find<MovementController>()->GetTransform().Position()};
    for (const auto& officer : scene.FindAll<PoliceManController>()) at.push_back(officer->GetTransform().Position());
    return at;
}

// Frames with a finger dragging across the lower screen, as a player steers.
void Steer(engine::Runtime& rt, int frames) {
    engine::Vec2 at{kWidth * 0.5f, kHeight * 0.3f};
    rt.GetInput().PointerDown(at);
    for (int i = 0; i < frames; ++i) {
        at.x = kWidth * (0.5f + 0.2f * static_cast<float>((i / 30) % 2 ? -1 : 1));
        at.y += 2;
        rt.GetInput().PointerMove(at);
        rt.RunFrame(1.0f / 60);
    }
    rt.GetInput().PointerUp(at);
    rt.RunFrame(1.0f / 60);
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

TEST(ShippedLevel, TheOpenSettingsPanelHoldsPlayStillAndClosingItGoesOnWhereItStood) {
    engine::Runtime rt;
    OpenLevel1(rt);
    ASSERT_TRUE(TapButton(rt, "TapToPlayUI.OnButtonDown"));
    Steer(rt, 90);
    const std::vector<engine::Vec3> playing = Places(rt.ActiveScene());
    ASSERT_GE(playing.size(), 2u) << "level 1 has officers";
    Steer(rt, 30);
    const std::vector<engine::Vec3> beforeOpen = Places(rt.ActiveScene());
    ASSERT_GE(Moved(playing, beforeOpen), 2) << "the leader and some officer move while playing";

    ASSERT_TRUE(TapButton(rt, "SettingsHandler.OpenView"));
    const auto handler = rt.ActiveScene().Find<Template::Scripts::Utils::SettingsHandler>();
    ASSERT_TRUE(handler->IsOpen());
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0);
    const std::vector<engine::Vec3> opened = Places(rt.ActiveScene());
    const double clock = engine::Time::Now();
    Steer(rt, 120);  // a finger on the panel's backdrop: play stays still, and the release closes it
    EXPECT_TRUE(AllStill(opened, Places(rt.ActiveScene()))) << "nobody moves while the panel is open";
    EXPECT_EQ(engine::Time::Now(), clock) << "the level's clock stands";
    EXPECT_FALSE(handler->IsOpen()) << "a release off the panel closed it";
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1);

    const std::vector<engine::Vec3> closed = Places(rt.ActiveScene());
    Steer(rt, 30);
    EXPECT_GE(Moved(closed, Places(rt.ActiveScene())), 2) << "play goes on once the panel is closed";

    // Opened and closed again by its own button.
    ASSERT_TRUE(TapButton(rt, "SettingsHandler.OpenView"));
    ASSERT_TRUE(TapButton(rt, "SettingsHandler.OpenView"));
    EXPECT_FALSE(handler->IsOpen());
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1);
}

TEST(ShippedLevel, ClosingTheSettingsPanelOnTheStartScreenKeepsItWaiting) {
    engine::Runtime rt;
    OpenLevel1(rt);
    ASSERT_FLOAT_EQ(engine::Time::TimeScale(), 0);
    ASSERT_TRUE(TapButton(rt, "SettingsHandler.OpenView"));
    ASSERT_TRUE(TapButton(rt, "SettingsHandler.OpenView"));
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0) << "the start screen still waits for its tap";
    ASSERT_TRUE(TapButton(rt, "TapToPlayUI.OnButtonDown"));
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1);
}

}  // namespace
