// A gesture that a screen's button takes is not a drag: the game's pointer reader reads it as no
// pointer at all, so a tap on a button never also steers the leader.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiOperations.h"
#include "game/player/InputSystem.h"
#include "support/SceneFixture.h"
#include "tests/ui/UiFixture.h"

using testing_support::CodeScene;
using testing_support::SceneFixture;

namespace {

// Counts the calls the button makes, which lets a test tell a completed tap from a press that was
// let go elsewhere.
class Pressable : public engine::Component {
public:
    static const engine::ClassDesc& Desc() {
        static const engine::ClassDesc d = engine::ClassDesc::Of<Pressable, engine::Component>("Pressable");
        return d;
    }
    const engine::ClassDesc& GetDesc() const override { return Desc(); }
    void OnPress() { ++presses; }
    int presses = 0;
};

class SteeringAndButtons : public ::testing::Test {
protected:
    SteeringAndButtons() {
        // The button finds its call by text: the class name given in Desc and the operation name
        // given here, joined by a dot, must match its Operation string.
        engine::UiOperations::Add<Pressable>(f.Runtime().Registry(), "OnPress", &Pressable::OnPress);
        f.Build({CodeScene("level", [this](engine::Scene& s) {
            auto& canvas = s.CreateObject("Canvas");
            canvas.AddComponent<engine::Canvas>();
            target = s.CreateObject("Target").AddComponent<Pressable>();
            auto button = ui_test::AddImage(s, &canvas, "Button", {0, 0}, {400, 200}).AddComponent<engine::Button>();
            button->Target = target;
            button->Operation = "Pressable.OnPress";
            input = s.CreateObject("Input").AddComponent<InputSystem>();
        })});
        f.Runtime().GetScreen().Set(1080, 1920);
        f.Load(0);
    }
    engine::InputState& In() { return f.Runtime().GetInput(); }

    SceneFixture f;
    engine::Ref<Pressable> target;
    engine::Ref<InputSystem> input;
    // kOnButton is the middle of the 1080 x 1920 screen set above; kOnStreet is 440 to the side of
    // it, past half the button's width of 400.
    static constexpr engine::Vec2 kOnButton{540, 960}, kOnStreet{100, 300};
};

TEST_F(SteeringAndButtons, AGestureOnAButtonReadsAsNoPointerFromPressToRelease) {
    In().PointerDown(kOnButton);
    f.Frames(1);
    EXPECT_EQ(input->GetMouseStatus(), MouseStatus::NULL_);
    EXPECT_TRUE(input->TakenByUi());
    In().PointerMove(kOnStreet);  // dragging off the button keeps the gesture the button's
    f.Frames(1);
    // The pointer now rests on the very point that steers in the next test, so what counts is
    // where the press began.
    EXPECT_EQ(input->GetMouseStatus(), MouseStatus::NULL_);
    In().PointerUp(kOnStreet);
    f.Frames(1);
    EXPECT_EQ(input->GetMouseStatus(), MouseStatus::NULL_);
    EXPECT_EQ(target->presses, 0);  // released off the button: no tap either
}

// The counterpart of the other two tests: a reader stuck at NULL_ would meet their status checks
// and fail here.
TEST_F(SteeringAndButtons, AGestureOffEveryButtonSteers) {
    In().PointerDown(kOnStreet);
    f.Frames(1);
    EXPECT_FALSE(input->TakenByUi());
    EXPECT_EQ(input->GetMouseStatus(), MouseStatus::DOWN);
    // No new input arrives: the held pointer passes from DOWN, which lasts one frame, to PRESS.
    f.Frames(1);
    EXPECT_EQ(input->GetMouseStatus(), MouseStatus::PRESS);
    In().PointerUp(kOnStreet);
    f.Frames(1);
    EXPECT_EQ(input->GetMouseStatus(), MouseStatus::UP);
}

TEST_F(SteeringAndButtons, ATapOnAButtonCallsItAndNeverReachesTheSteering) {
    In().PointerDown(kOnButton);
    // Both events come before the frame, so the whole tap has to be noticed, and kept from the
    // steering, within a single frame.
    In().PointerUp(kOnButton);
    f.Frames(1);
    EXPECT_EQ(target->presses, 1);
    EXPECT_EQ(input->GetMouseStatus(), MouseStatus::NULL_);
}

}  // namespace
