// The crowd progress slider: n/N with the level's goal, 1/N of the bar per follower added in 32-bit
// floats, a count that goes below zero with the bar at its lowest.
#include "engine/ui/Slider.h"
#include "game/config/ConfigsHandler.h"
#include "game/ui/SliderUIController.h"
#include "tests/screens/ScreensFixture.h"

using namespace screens_test;

namespace {

// The refs below are empty until Build has run, so each test calls it first. After that Refresh
// reaches the controller over the bus alone, and the checks compare its running value, the bar and
// the text.
class SliderScreen : public ScreensTest {
protected:
    // Puts the goal into a config made in memory, then runs one frame, after which the label
    // already reads 0/goal before any refresh.
    void Build(int goal) {
        f.Build({testing_support::CodeScene("level", [this, goal](engine::Scene& s) {
            auto& root = s.CreateObject("Systems");
            root.AddComponent<Template::Scripts::DI::MonoDI>();
            auto configs = root.AddComponent<ConfigsHandler>();
            auto level = std::make_shared<LevelConfig>();
            level->NumberOfCharactersToRecruit = goal;
            configs->_levelConfig = engine::AssetRef<LevelConfig>(level, "configs/level.json");
            auto& canvas = s.CreateObject("SliderCanvas");
            canvas.AddComponent<engine::Canvas>();
            slider = Rect(s, &canvas, "Slider", {0, 800}, {600, 60}).AddComponent<engine::Slider>();
            label = Rect(s, &canvas, "Count", {0, 700}, {400, 100}).AddComponent<engine::Label>();
            controller = s.CreateObject("UI").AddComponent<SliderUIController>();
            controller->_slider = slider;
            controller->_crowdNumber = label;
        })});
        f.Load(0);
        f.Frames(1);
    }
    void Refresh(int m) { Bus().Fire(OnSliderRefresh{m}); }

    engine::Ref<engine::Slider> slider;
    engine::Ref<engine::Label> label;
    engine::Ref<SliderUIController> controller;
};

TEST_F(SliderScreen, CountsAgainstTheGoalInThirtyTwoBitSteps) {
    Build(7);
    EXPECT_EQ(label->Text, "0/7");
    EXPECT_FLOAT_EQ(slider->Value(), 0);
    float expected = 0;
    for (int i = 1; i <= 7; ++i) {
        Refresh(1);
        // One seventh has no exact float, so the sum of the steps can differ in its last bits from
        // i / 7. The same multiply and add is repeated here so that an exact comparison holds.
        expected += (1.0f / 7.0f) * 1.0f;
        EXPECT_EQ(controller->SliderValue(), expected) << "bit for bit, step " << i;
        EXPECT_EQ(label->Text, std::to_string(i) + "/7");
    }
    Refresh(-1);
    expected += (1.0f / 7.0f) * -1.0f;
    EXPECT_EQ(controller->SliderValue(), expected);
    EXPECT_EQ(label->Text, "6/7");
}

TEST_F(SliderScreen, ANegativeCountShowsAndTheBarStaysAtItsLowest) {
    Build(5);
    Refresh(-1);
    Refresh(-1);
    EXPECT_EQ(label->Text, "-2/5");
    EXPECT_FLOAT_EQ(controller->SliderValue(), -0.4f);
    EXPECT_FLOAT_EQ(slider->Value(), 0);
    // From a count of -2, three steps up give 1. The running value goes from -0.4 by 0.6 to 0.2;
    // had it been held at zero like the bar, it would end at 0.6.
    Refresh(1);
    Refresh(1);
    Refresh(1);
    EXPECT_EQ(label->Text, "1/5");
    EXPECT_NEAR(slider->Value(), 0.2f, 1e-6f) << "the running value, not the shown one, moves on";
}

}  // namespace
