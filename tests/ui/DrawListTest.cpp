// What the UI draws, before any GPU: quads in drawing order (canvases by sort order, then the
// hierarchy), a shadow under a raised shape, a slider's track and fill, a pressed button drawn
// smaller, glyphs of a label (its outline first), and nothing of inactive objects; which quad is a
// full-screen backdrop, and how many pixels the quads fill.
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

TEST(UiDrawList, AShadowUnderAnOpaqueShapeIsDrawnOnlyWhereItShows) {
    struct Case {
        const char* shape;
        float alpha;
        bool clipped;
        float visibleAbove;  // the drawn part's top, above the shape's bottom edge (when clipped)
    };
    // A 400 x 200 shape, corner radius 40; the shadow drops 12 below it.
    const Case cases[] = {
        {"rounded", 1.0f, true, 41},   // the strip under the lower corners
        {"rect", 1.0f, true, 1},       // just the drop
        {"circle", 1.0f, true, 101},   // up to the middle, where the round sides stop hiding it
        {"rounded", 0.8f, false, 0},   // seen through: the whole shadow
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shape) + " at alpha " + std::to_string(c.alpha));
        SceneFixture f;
        engine::Ref<engine::Image> raised;
        f.Build({CodeScene("ui", [&](engine::Scene& s) {
            auto& canvas = s.CreateObject("Canvas");
            canvas.AddComponent<engine::Canvas>();
            raised = ui_test::AddImage(s, &canvas, "Raised", {0, 0}, {400, 200}).GetComponent<engine::Image>();
            raised->Shadow = true;
            raised->Shape = c.shape;
            raised->Color.a = c.alpha;
        })});
        f.Runtime().GetScreen().Set(1080, 1920);
        f.Load(0);
        std::vector<UiQuad> quads;
        engine::BuildUiDrawList(f.Scene(), 1080, 1920, nullptr, quads);
        ASSERT_EQ(quads.size(), 2u);
        const UiQuad& shadow = quads[0];
        const UiQuad& shape = quads[1];
        EXPECT_FLOAT_EQ(shadow.box.height, shape.box.height) << "the shape itself stays whole";
        if (!c.clipped) {
            EXPECT_FLOAT_EQ(shadow.fill.width, 0);
            continue;
        }
        EXPECT_FLOAT_EQ(shadow.fill.x, shadow.box.x);
        EXPECT_FLOAT_EQ(shadow.fill.width, shadow.box.width);
        EXPECT_FLOAT_EQ(shadow.fill.y, shadow.box.y);
        EXPECT_FLOAT_EQ(shadow.fill.y + shadow.fill.height, shape.box.y + c.visibleAbove);
        // Fewer pixels to shade than the whole shadow.
        EXPECT_LT(engine::CoveredPixels(quads, 0, 1, 1080, 1920), 0.8 * shadow.box.width * shadow.box.height);
    }
}

TEST(UiDrawList, AFullScreenBackdropIsTheLastRectThatDimsTheWholeScreen) {
    const auto rect = [](engine::UiBox box, float alpha) { return UiQuad{UiQuad::Shape::Rect, box, {0, 0, 0, alpha}}; };
    const engine::UiBox whole{0, 0, 1080, 1920};
    const UiQuad panel{UiQuad::Shape::Rounded, {100, 500, 880, 1000}, {1, 1, 1, 1}, 70};
    const UiQuad roundedWhole{UiQuad::Shape::Rounded, whole, {0, 0, 0, 0.8f}, 40};
    struct Case {
        const char* name;
        std::vector<UiQuad> quads;
        int backdrop;
    };
    const Case cases[] = {
        {"a dim under a panel", {panel, rect(whole, 0.6f), panel}, 1},
        {"a dim larger than the screen", {rect({-10, -10, 1100, 1940}, 0.6f), panel}, 0},
        {"the later of two dims", {rect(whole, 0.6f), panel, rect(whole, 0.7f), panel}, 2},
        {"a faint tint is seen through", {rect(whole, 0.3f), panel}, -1},
        {"a dim a pixel short of the edge", {rect({0, 0, 1080, 1919}, 0.9f), panel}, -1},
        {"a rounded shape over the screen leaves its corners", {roundedWhole, panel}, -1},
        {"no UI", {}, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::FullScreenBackdrop(c.quads, 1080, 1920), c.backdrop) << c.name;
}

TEST(UiDrawList, CoveredPixelsCountWhatIsShadedOnTheScreen) {
    const UiQuad glyph{UiQuad::Shape::Glyph, {10, 10, 20, 30}};
    const UiQuad shape{UiQuad::Shape::Rect, {100, 100, 98, 48}};  // a pixel of soft edge around it: 100 x 50
    const UiQuad halfOff{UiQuad::Shape::Glyph, {-50, 0, 100, 10}};
    const UiQuad beyond{UiQuad::Shape::Glyph, {2000, 0, 100, 10}};
    UiQuad shadow{UiQuad::Shape::Rect, {0, 500, 200, 200}};
    shadow.fill = {0, 500, 200, 20};  // the drop alone: 202 x 21 with its edge below and beside
    const std::vector<UiQuad> quads{glyph, shape, halfOff, beyond, shadow, glyph};
    EXPECT_DOUBLE_EQ(engine::CoveredPixels(quads, 0, 1, 1080, 1920), 600);
    EXPECT_DOUBLE_EQ(engine::CoveredPixels(quads, 1, 2, 1080, 1920), 5000);
    EXPECT_DOUBLE_EQ(engine::CoveredPixels(quads, 2, 4, 1080, 1920), 500) << "only the part on the screen";
    EXPECT_DOUBLE_EQ(engine::CoveredPixels(quads, 4, 5, 1080, 1920), 201 * 22) << "the drawn part; clipped at x 0";
    EXPECT_DOUBLE_EQ(engine::CoveredPixels(quads, 0, quads.size(), 1080, 1920), 600 + 5000 + 500 + 201 * 22 + 600)
        << "overlaps count each time they are drawn";
    EXPECT_DOUBLE_EQ(engine::CoveredPixels(quads, 5, 99, 1080, 1920), 600) << "a range past the end stops at it";
}

}  // namespace
