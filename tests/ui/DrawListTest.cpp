// What the UI draws, before any GPU: quads in drawing order (canvases by sort order, then the
// hierarchy), a shadow under a raised shape, a slider's track and fill, a pressed button drawn
// smaller, glyphs of a label (its outline first), and nothing of inactive objects.
#include <gtest/gtest.h>

#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiDrawList.h"
#include "tests/ui/UiFixture.h"

using engine::UiQuad;
using testing_support::CodeScene;
using testing_support::SceneFixture;

namespace {

const std::string kFontPath = std::string(CROWD_SOURCE_DIR) + "/content/fonts/DejaVuSans-Bold.ttf";

TEST(UiDrawList, QuadsInDrawingOrderWithShadowsSliderFillAndGlyphs) {
    SceneFixture f;
    engine::Ref<engine::Slider> slider;
    engine::Ref<engine::Image> raised;
    f.Build({CodeScene("ui", [&](engine::Scene& s) {
        auto& top = s.CreateObject("Top");
        top.AddComponent<engine::Canvas>()->SortOrder = 2;
        ui_test::AddImage(s, &top, "TopImage", {0, 0}, {100, 100});
        auto& low = s.CreateObject("Low");
        low.AddComponent<engine::Canvas>();
        raised = ui_test::AddImage(s, &low, "Raised", {0, 0}, {400, 200}).GetComponent<engine::Image>();
        raised->Shadow = true;
        auto& bar = ui_test::AddRect(s, &low, "Bar", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, -400}, {600, 60});
        slider = bar.AddComponent<engine::Slider>();
        auto& text = ui_test::AddRect(s, &low, "Text", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 400}, {600, 100});
        auto label = text.AddComponent<engine::Label>();
        label->Text = "AB";
        label->Outline = true;
        ui_test::AddImage(s, &low, "Hidden", {0, 0}, {50, 50}).SetActive(false);
    })});
    f.Runtime().GetScreen().Set(1080, 1920);
    f.Load(0);
    slider->SetValue(0.5f);
    engine::GlyphAtlas atlas(engine::Font::Load(kFontPath));
    std::vector<UiQuad> quads;
    engine::BuildUiDrawList(f.Scene(), 1080, 1920, &atlas, quads);

    // Low canvas: shadow, raised, track, fill, 2 outline glyphs, 2 glyphs; then the top canvas.
    ASSERT_EQ(quads.size(), 9u);
    EXPECT_EQ(quads[0].shape, UiQuad::Shape::Rounded);
    EXPECT_LT(quads[0].box.y, quads[1].box.y) << "the shadow lies below";
    EXPECT_LT(quads[0].color.r, quads[1].color.r) << "and is darker";
    EXPECT_FLOAT_EQ(quads[2].box.width, 600);
    EXPECT_FLOAT_EQ(quads[3].box.width, 300) << "half filled";
    EXPECT_EQ(quads[4].shape, UiQuad::Shape::GlyphOutline);
    EXPECT_EQ(quads[6].shape, UiQuad::Shape::Glyph);
    EXPECT_FLOAT_EQ(quads[4].box.x, quads[6].box.x);
    EXPECT_GT(quads[7].box.x, quads[6].box.x);
    EXPECT_FLOAT_EQ(quads[8].box.width, 100) << "the top canvas comes last";

    // A value below the range is kept at the lowest: the track shows without any fill.
    slider->SetValue(-3);
    EXPECT_FLOAT_EQ(slider->Value(), 0);
    engine::BuildUiDrawList(f.Scene(), 1080, 1920, &atlas, quads);
    EXPECT_EQ(quads.size(), 8u);
}

TEST(UiDrawList, APressedButtonIsDrawnSmaller) {
    SceneFixture f;
    engine::Ref<engine::Button> button;
    f.Build({CodeScene("ui", [&](engine::Scene& s) {
        auto& c = s.CreateObject("Canvas");
        c.AddComponent<engine::Canvas>();
        button = ui_test::AddImage(s, &c, "Button", {0, 0}, {400, 200}).AddComponent<engine::Button>();
    })});
    f.Runtime().GetScreen().Set(1080, 1920);
    f.Load(0);
    std::vector<UiQuad> quads;
    engine::BuildUiDrawList(f.Scene(), 1080, 1920, nullptr, quads);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].box.width, 400);
    f.Runtime().GetInput().PointerDown({540, 960});
    f.Frames(1);
    ASSERT_TRUE(button->Pressed());
    engine::BuildUiDrawList(f.Scene(), 1080, 1920, nullptr, quads);
    EXPECT_LT(quads[0].box.width, 400);
    EXPECT_FLOAT_EQ(quads[0].box.Center().x, 540);
}

}  // namespace
