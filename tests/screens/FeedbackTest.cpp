// What the shipped level 1 shows for a join, a loss, a short crossing and a win: the "+1" and "−1"
// labels over the street, the camera's shake, the panel over the finish line until the crowd is big
// enough, the confetti at a winning crossing and the coins that fly into the counter.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Prefs.h"
#include "engine/render/ParticleEffect.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRaycast.h"
#include "engine/ui/UiRect.h"
#include "game/camera/CameraController.h"
#include "game/camera/OnWin.h"
#include "game/crowd/CrowdTargetController.h"
#include "game/finish/FinishShortfallUI.h"
#include "game/finish/FinishTriggerController.h"
#include "game/finish/WinConfetti.h"
#include "game/player/MovementController.h"
#include "game/ui/CoinBarUI.h"
#include "game/ui/CoinFlight.h"
#include "game/ui/CrowdPopups.h"
#include "game/ui/UserInterfaceManager.h"
#include "tests/support/GameHarness.h"

namespace {

// Plays the first level in a game harness and reads the feedback from the scene's own objects:
// label texts, positions on the screen, particle effects and stored coins. Each test causes an
// event through the game's own methods, advances some frames, since game time moves only with
// them, and then looks at the result. Stored preferences outlive a scene, so the fixture clears
// them before it loads the level. Two tests need no scene and check a text and a shake formula
// directly.
constexpr int kWidth = 1170, kHeight = 2532;

// Holds the running game and the three objects that the crossings need. SetUp stops a test at once
// if one of them is absent, so the tests use them without checking again.
class Feedback : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before Start, because the coin counter takes its total from the preferences;
        // coins stored by an earlier test would otherwise show up here.
        engine::Prefs::DeleteAll();
        Start();
        crowd = Scene().Find<CrowdTargetController>();
        finish = Scene().Find<FinishTriggerController>();
        leader = Scene().Find<MovementController>();
        ASSERT_TRUE(crowd && finish && leader);
    }
    // Level 1 from its start screen, tapped through.
    void Start() {
        game.Load(1);
        Frames(2);
        // The button is looked up after two frames. Press and release are both sent before the
        // next frames run, and those frames let the game act on the tap.
        if (const auto at = game.Find("TapToPlayUI.OnButtonDown")) {
            game.Input().PointerDown(*at);
            game.Input().PointerUp(*at);
        }
        Frames(2);
    }
    engine::Scene& Scene() { return game.Scene(); }
    void Frames(int n) {
        game.Frames(n);
    }
    // The leader steps onto the line with a crowd of `count`; the check comes 0.01 s later.
    void Cross(int count) {
        crowd->SetCrowdNumber(count);
        // Calls the trigger's handler directly instead of walking the leader to the line, so the
        // crowd size at the crossing is exactly the count given.
        finish->OnTriggerEntry(leader->Owner());
        // Three frames at 60 a second are 0.05 s, enough to outlast the delayed check.
        Frames(3);
    }
    // True only if the whole box lies on the screen; a box that just touches an edge still counts.
    // The size must be the one the harness was made with.
    [[nodiscard]] static bool OnScreen(const engine::SceneObject& o) {
        const engine::UiBox box = engine::UiLayout::ScreenRectOf(o, kWidth, kHeight);
        return box.x >= 0 && box.y >= 0 && box.x + box.width <= kWidth && box.y + box.height <= kHeight;
    }

    // Declared before the references, so it is destroyed after them.
    test_support::GameHarness game{{.width = kWidth, .height = kHeight}};
    engine::Ref<CrowdTargetController> crowd;
    engine::Ref<FinishTriggerController> finish;
    engine::Ref<MovementController> leader;
};

TEST_F(Feedback, AShortCrossingSaysHowManyMoreAreNeededUntilTheCrowdIsBigEnough) {
    const auto shortfall = Scene().Find<FinishShortfallUI>();
    ASSERT_TRUE(shortfall && shortfall->_panel && shortfall->_label);
    EXPECT_FALSE(shortfall->_panel->ActiveInHierarchy()) << "nothing shows before a crossing";

    // The level asks for 5 followers, so a crowd of 2 leaves 5 - 2 = 3 on the label.
    Cross(2);
    ASSERT_TRUE(shortfall->Shown());
    EXPECT_TRUE(shortfall->_panel->ActiveInHierarchy());
    EXPECT_EQ(shortfall->_label->Text, "3 MORE NEEDED");
    EXPECT_TRUE(OnScreen(*shortfall->_panel)) << "the panel is kept whole on the screen";

    // Followers joining after the crossing bring the figure down; the count reaching 5 ends it.
    crowd->SetCrowdNumber(4);
    Frames(1);
    EXPECT_EQ(shortfall->_label->Text, "1 MORE NEEDED");
    crowd->SetCrowdNumber(5);
    Frames(1);
    EXPECT_FALSE(shortfall->Shown());
    EXPECT_FALSE(shortfall->_panel->ActiveInHierarchy());
}

TEST_F(Feedback, AWinningCrossingShowsNoShortfallButConfettiOverTheLeader) {
    const auto shortfall = Scene().Find<FinishShortfallUI>();
    const auto confetti = Scene().Find<WinConfetti>();
    ASSERT_TRUE(shortfall && confetti);
    ASSERT_FALSE(confetti->_effects.empty());
    // A short crossing comes first on purpose: the panel must be up for the win to have something
    // to hide, and the confetti must stay still for a crossing that is not a win.
    Cross(3);
    ASSERT_TRUE(shortfall->Shown());
    for (const auto& e : confetti->_effects) EXPECT_FALSE(e->GetComponent<engine::ParticleEffect>()->IsPlaying());
    Cross(6);  // back over the line with a bigger crowd
    EXPECT_FALSE(shortfall->Shown()) << "a win hides the panel";
    const engine::Vec3 at = leader->GetTransform().Position();
    for (const auto& e : confetti->_effects) {
        EXPECT_TRUE(e->GetComponent<engine::ParticleEffect>()->IsPlaying()) << e->Name();
        // The bound is the height at which the confetti is set above the leader plus 3 units of
        // slack, so an effect left at some fixed place in the level would fail.
        EXPECT_LT(engine::Distance(e->GetTransform().Position(), at), WinConfetti::kAbove + 3) << e->Name() << " bursts away from the leader";
    }
}

TEST(FinishShortfallText, NamesTheFollowersMissing) {
    // The wording is the same for one and for several.
    EXPECT_EQ(FinishShortfallUI::Text(1), "1 MORE NEEDED");
    EXPECT_EQ(FinishShortfallUI::Text(5), "5 MORE NEEDED");
}

TEST_F(Feedback, AJoinRisesAsAPlusOneAndALossAsARedMinusOneWithAShake) {
    const auto popups = Scene().Find<CrowdPopups>();
    const auto rig = Scene().Find<CameraController>();
    ASSERT_TRUE(popups && rig);
    Frames(60 * 4);  // the opening flight ends, the camera follows
    ASSERT_TRUE(rig->CanMove());
    // The leader may move during the test, so the camera is judged by its offset from the leader
    // and not by its own position.
    const engine::Vec3 settled = rig->GetTransform().Position() - leader->GetTransform().Position();

    const engine::Vec3 at = leader->GetTransform().Position();
    CrowdPopups::Join(Scene(), at);
    Frames(1);
    ASSERT_EQ(popups->Showing(), 1);
    engine::Ref<engine::SceneObject> shown;
    // Exactly one label is showing at this point, so the active one found here must be the join's.
    for (const auto& p : popups->_popups)
        if (p->ActiveInHierarchy()) shown = p;
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->GetComponent<engine::Label>()->Text, "+1");
    // Over the recruit: in the middle third of the screen across, above its feet.
    const engine::UiBox box = engine::UiLayout::ScreenRectOf(*shown, kWidth, kHeight);
    // The middle third of a width of 1170 runs from 390 to 780.
    EXPECT_GT(box.Center().x, kWidth / 3.0f);
    EXPECT_LT(box.Center().x, kWidth * 2 / 3.0f);
    const float firstY = box.Center().y;
    Frames(20);
    EXPECT_GT(engine::UiLayout::ScreenRectOf(*shown, kWidth, kHeight).Center().y, firstY) << "the label rises";
    // Compared exactly, with no tolerance: a join must add nothing at all to the camera's offset.
    EXPECT_EQ(rig->GetTransform().Position() - leader->GetTransform().Position(), settled) << "a join does not shake";

    CrowdPopups::Loss(Scene(), at);
    Frames(2);
    // The join's label, about 23 frames old by now, is still up beside the new one.
    EXPECT_EQ(popups->Showing(), 2);
    bool minus = false;
    // The minus is the Unicode sign U+2212, written as its three UTF-8 bytes. The digit stands in
    // a separate literal because a hex escape would otherwise take it in as one more hex digit.
    // Red is judged simply as more red than green.
    for (const auto& p : popups->_popups)
        if (p->ActiveInHierarchy() && p->GetComponent<engine::Label>()->Text == "\xE2\x88\x92" "1")
            minus = p->GetComponent<engine::Label>()->Color.r > p->GetComponent<engine::Label>()->Color.g;
    EXPECT_TRUE(minus) << "a red \"−1\" shows";
    const engine::Vec3 shaken = rig->GetTransform().Position() - leader->GetTransform().Position();
    EXPECT_GT(engine::Distance(shaken, settled), 0.01f) << "a loss shakes the camera";
    Frames(60);
    EXPECT_EQ(popups->Showing(), 0) << "every label is gone within a second";
    EXPECT_LT(engine::Distance(rig->GetTransform().Position() - leader->GetTransform().Position(), settled), 1e-4f)
        << "the shake is over and the camera back at its offset";
}

TEST_F(Feedback, ManyJoinsAtOnceReuseThePoolAndTheNewestShows) {
    const auto popups = Scene().Find<CrowdPopups>();
    ASSERT_TRUE(popups);
    const int pool = static_cast<int>(popups->_popups.size());
    ASSERT_GT(pool, 1);
    // Joins three times as often as there are labels, one per frame, so labels still on show have
    // to be taken over by newer joins.
    for (int i = 0; i < pool * 3; ++i) {
        CrowdPopups::Join(Scene(), leader->GetTransform().Position());
        Frames(1);
        EXPECT_LE(popups->Showing(), pool);
    }
    // Holds because a label lasts longer than the pool takes to go round once at one join per
    // frame.
    EXPECT_EQ(popups->Showing(), pool);
    Frames(60);
    EXPECT_EQ(popups->Showing(), 0);
}

TEST(CameraShake, FadesFromItsAmplitudeToNothing) {
    // The arguments are the time left, the whole length and the amplitude. No time left, a
    // negative time and a length of zero must each give no offset; the last would otherwise divide
    // by zero.
    EXPECT_EQ(CameraController::ShakeOffset(0, 0.3f, 0.5f), engine::Vec3{});
    EXPECT_EQ(CameraController::ShakeOffset(-0.1f, 0.3f, 0.5f), engine::Vec3{});
    EXPECT_EQ(CameraController::ShakeOffset(0.2f, 0, 0.5f), engine::Vec3{});
    float largest = 0;
    for (float left = 0.3f; left > 0; left -= 0.01f) {
        const engine::Vec3 o = CameraController::ShakeOffset(left, 0.3f, 0.5f);
        // The limit shrinks in step with the time left: with 0.15 s of 0.3 s to go it is 0.5 *
        // 0.15 / 0.3 = 0.25. The small addend allows for float rounding.
        EXPECT_LE(std::fabs(o.x), 0.5f * left / 0.3f + 1e-5f);
        EXPECT_LE(std::fabs(o.y), 0.5f * left / 0.3f + 1e-5f);
        largest = std::fmax(largest, std::fabs(o.x));
    }
    // Without this, a function that returned zero throughout would pass the limits above.
    EXPECT_GT(largest, 0.2f) << "the shake is felt";
}

TEST_F(Feedback, TheResultScreensCoinsFlyIntoTheCounterWhichCountsUpToTheNewTotal) {
    engine::Prefs::SetFloat("Coins", 120);
    // The level is loaded a second time, so the objects are looked up after this call; the
    // references taken in SetUp belong to the earlier load.
    Start();  // the counter reads the total on its first frame
    const auto bar = Scene().Find<CoinBarUI>();
    const auto manager = Scene().Find<UserInterfaceManager>();
    ASSERT_TRUE(bar && manager && manager->_winPopUp);
    const auto flight = manager->_winPopUp->Owner().GetComponent<CoinFlight>();
    ASSERT_TRUE(flight && flight->_coinBar && flight->_from && flight->_to);
    ASSERT_FALSE(bar->_coinsValueText->Owner().ActiveInHierarchy()) << "the counter is put away while the level plays";
    ASSERT_FLOAT_EQ(bar->CoinsValue(), 120);
    manager->EnablePopUpOnWin(OnWin{});
    bool flying = false, between = false;
    for (int frame = 0; frame < 120; ++frame) {
        Frames(1);
        for (const auto& c : flight->_coins) flying = flying || c->ActiveInHierarchy();
        const float shown = std::stof(bar->_coinsValueText->Text);
        // Collected over all frames, because the test asks only that some value between the old
        // and the new total was seen, not at which frame.
        between = between || (shown > 120 && shown < 620);
        // The count may not overshoot 120 + 500 = 620 at any frame, not even briefly.
        EXPECT_LE(shown, 620) << "frame " << frame;
    }
    EXPECT_TRUE(bar->_coinsValueText->Owner().ActiveInHierarchy()) << "the counter the coins fly to shows";
    EXPECT_TRUE(flying) << "coins were seen in the air";
    EXPECT_TRUE(between) << "the counter counted up on the way";
    EXPECT_EQ(flight->Landed(), static_cast<int>(flight->_coins.size()));
    for (const auto& c : flight->_coins) EXPECT_FALSE(c->ActiveInHierarchy()) << "a landed coin is gone";
    EXPECT_EQ(bar->_coinsValueText->Text, "620");
    // Paying both at the start of the flight and at its end would leave 1120 here.
    EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("Coins"), 620) << "the award is stored once";
}

}  // namespace
