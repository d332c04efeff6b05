// The progress view, the counter animation's set-up, the screen-normalized pointer, the drag-to-pan
// camera and the frame-time meter.
#include <cmath>

#include "template/input_helper/BasicCameraController.h"
#include "template/input_helper/InputNormalized.h"
#include "template/ui/progress/CounterAnimationWithStep.h"
#include "template/ui/progress/UiProgressView.h"
#include "template/utils/FPSDisplay.h"
#include "tests/screens/ScreensFixture.h"

using namespace screens_test;
using namespace Template::Scripts;

namespace {

// Checks small helpers in scenes built by code, each with only the objects its test needs. A scene
// function creates the components and stores references to them, so the tests use those references
// only after the scene is loaded. From there the progress view is driven by events, the cameras by
// pointer input followed by frames, and the meter by frames of a fixed length. DragCamera adds the
// set-up that the camera tests share.
TEST_F(ScreensTest, TheProgressViewUpdatesItsBarAndLabelsAlsoWhileHidden) {
    engine::Ref<UI::Progress::UiProgressView> view;
    engine::Ref<engine::UiRect> bar;
    engine::Ref<engine::Label> current, next;
    f.Build({testing_support::CodeScene("progress", [&](engine::Scene& s) {
        auto& canvas = s.CreateObject("Canvas");
        canvas.AddComponent<engine::Canvas>();
        auto& panel = Rect(s, &canvas, "Panel", {0, 0}, {900, 200});
        auto& barObject = Rect(s, &panel, "Bar", {0, 0}, {600, 40});
        bar = barObject.GetComponent<engine::UiRect>();
        // Anchor and pivot both sit at the left middle, so a change of width moves only the right
        // end of the bar.
        bar->AnchorMin = bar->AnchorMax = {0, 0.5f};
        bar->Pivot = {0, 0.5f};
        current = Rect(s, &panel, "Current", {-400, 0}, {80, 80}).AddComponent<engine::Label>();
        next = Rect(s, &panel, "Next", {400, 0}, {80, 80}).AddComponent<engine::Label>();
        auto& owner = s.CreateObject("View");
        auto viewBar = owner.AddComponent<UI::Progress::UiProgressViewBar>();
        viewBar->_bar = bar;
        viewBar->_currentLevelText = current;
        viewBar->_nextLevelText = next;
        view = owner.AddComponent<UI::Progress::UiProgressView>();
        view->_panel = panel.Self();
        view->_viewBar = viewBar;
    })});
    f.Runtime().GetScreen().Set(1170, 2532);  // a phone: the measured width is in canvas units
    f.Load(0);
    EXPECT_NEAR(view->_viewBar->TotalBarLength(), 600, 1e-3f);
    // The fields are visibility, filled fraction and the two level numbers. A quarter of 600 gives
    // 150, and it is applied although the same event hides the panel.
    view->SignalOnEvent({false, 0.25f, 3, 4});
    EXPECT_FALSE(view->_panel->ActiveSelf());
    EXPECT_FLOAT_EQ(bar->Size.x, 150);
    EXPECT_FLOAT_EQ(bar->Size.y, 40);
    EXPECT_EQ(current->Text, "3");
    EXPECT_EQ(next->Text, "4");
    view->SignalOnEvent({true, 1.5f, 4, 5});
    EXPECT_TRUE(view->_panel->ActiveSelf());
    // 1.5 * 600 = 900 also shows that the full length is measured once: taken from the current
    // width of 150 it would be 225.
    EXPECT_FLOAT_EQ(bar->Size.x, 900) << "not clamped above 1";
    view->SignalOnEvent({true, -0.5f, 4, 5});
    EXPECT_FLOAT_EQ(bar->Size.x, -300) << "nor below 0";
}

TEST(CounterAnimation, KeepsItsSetUpAndItsStepChangesNothing) {
    UI::Progress::CounterAnimationWithStep counter(10, 500, 5, {});
    // Called before the getters, so the values below show that a step leaves the set-up as it was
    // given.
    counter.UpdateStep();
    EXPECT_EQ(counter.Start(), 10);
    EXPECT_EQ(counter.End(), 500);
    EXPECT_EQ(counter.Step(), 5);
    EXPECT_TRUE(counter.Builder().empty());
}

class DragCamera : public ScreensTest {
protected:
    // Rotation and speed are captured by value, so the scene function does not depend on this
    // call's parameters after it returns. The frame at the end lets the camera run once before any
    // input arrives.
    void Build(engine::Quat rotation, float speed) {
        f.Build({testing_support::CodeScene("pan", [&, rotation, speed](engine::Scene& s) {
            auto& cam = s.CreateObject("Camera");
            cam.GetTransform().SetRotation(rotation);
            controller = cam.AddComponent<InputHelper::BasicCameraController>();
            controller->Speed = speed;
        })});
        f.Runtime().GetScreen().Set(1000, 2000);
        f.Load(0);
        f.Frames(1);
    }
    engine::Vec3 Pos() { return controller->GetTransform().Position(); }
    engine::Ref<InputHelper::BasicCameraController> controller;
};

TEST_F(DragCamera, SlidesAgainstTheDragAtItsSpeedAndNotOnThePressFrame) {
    Build(engine::Quat::Identity(), 2);
    auto& in = f.Runtime().GetInput();
    in.PointerDown({500, 1000});
    // The pointer has already moved 100 pixels when the frame runs, yet the camera must stay put,
    // because the press sets the starting point of the drag.
    in.PointerMove({600, 1000});  // pressed and dragged in one frame: the press resets first
    f.Frames(1);
    EXPECT_EQ(Pos(), engine::Vec3::Zero());
    in.PointerMove({900, 1000});  // a long drag right: the same speed as a short one
    f.Frames(1);
    // Only the direction of the drag counts: speed 2 over one frame of 1/60 s gives 2/60, however
    // far the pointer went. The sign is negative because the camera moves against the drag.
    EXPECT_NEAR(Pos().x, -2.0f / 60, 1e-6f);
    EXPECT_FLOAT_EQ(Pos().z, 0);
    f.Frames(1);  // the pointer stopped: so does the camera
    EXPECT_NEAR(Pos().x, -2.0f / 60, 1e-6f);
    in.PointerMove({900, 1500});  // a vertical drag on a level camera: its up axis has no ground part
    f.Frames(1);
    EXPECT_NEAR(Pos().x, -2.0f / 60, 1e-6f);
    EXPECT_FLOAT_EQ(Pos().z, 0);
}

TEST_F(DragCamera, AVerticalDragOnATiltedCameraMovesItAlongTheGround) {
    Build(engine::Quat::Euler(45, 0, 0), 1);
    auto& in = f.Runtime().GetInput();
    in.PointerDown({500, 1000});
    // Uses up the press in a frame of its own, so the move that follows counts as a drag.
    f.Frames(1);
    in.PointerMove({500, 1200});  // drag up
    f.Frames(1);
    EXPECT_FLOAT_EQ(Pos().y, 0);
    // The full 1/60 is expected although the camera is tilted by 45 degrees: the ground part of
    // its up axis is stretched back to length 1, where the bare part would give only about 0.7 of
    // that. The direction along z is left open.
    EXPECT_NEAR(std::abs(Pos().z), 1.0f / 60, 1e-6f);
}

TEST_F(DragCamera, SpeedZeroNeverMoves) {
    Build(engine::Quat::Identity(), 0);
    auto& in = f.Runtime().GetInput();
    in.PointerDown({500, 1000});
    f.Frames(1);
    in.PointerMove({100, 100});
    f.Frames(1);
    EXPECT_EQ(Pos(), engine::Vec3::Zero());
    // Shows that the pointer was read and only the speed held the camera still: 100 / 1000 = 0.1
    // across and 100 / 2000 = 0.05 up.
    EXPECT_EQ(InputHelper::InputNormalized::GetMousePos(), (engine::Vec2{0.1f, 0.05f}));
}

TEST_F(ScreensTest, TheFrameTimeMeterApproachesTheFrameTime) {
    engine::Ref<Utils::FPSDisplay> meter;
    f.Build({testing_support::CodeScene("fps", [&](engine::Scene& s) { meter = s.CreateObject("M").AddComponent<Utils::FPSDisplay>(); })});
    f.Load(0);
    float expected = 0;
    for (int n = 0; n < 20; ++n) {
        f.Frames(1, 0.05f);
        // Repeats the meter's smoothing in the same float arithmetic: each frame closes a tenth of
        // the gap to the current frame time, starting from 0.
        expected += (0.05f - expected) * 0.1f;
    }
    EXPECT_FLOAT_EQ(meter->deltaTime, expected);
    // The closed form of the same sum, as a check on the loop itself: after 20 frames 0.9^20,
    // about 0.12, of the gap is left, so the meter reads about 0.044 and not yet 0.05.
    EXPECT_NEAR(meter->deltaTime, 0.05 * (1 - std::pow(0.9, 20)), 1e-6);
}

}  // namespace
