// Layout: anchors, pivot, position and size inside the parent, and scale-to-fit of the canvas on a
// portrait phone and a landscape window.
#include <gtest/gtest.h>

#include "tests/ui/UiFixture.h"

using engine::Vec2;
using testing_support::CodeScene;
using testing_support::SceneFixture;

namespace {

// `name` ends up in the test's own name, where gtest accepts just letters, digits and underscores,
// and no two cases may share one.
struct LayoutCase {
    const char* name;
    int screenW, screenH;
    // Anchors are fractions of the parent and the pivot is a fraction of the element itself; `pos`
    // and `size` are in canvas units. `size` is added to the span between the anchors, so zero
    // fills that span and a negative value shrinks it.
    Vec2 amin, amax, pivot, pos, size;
    // x and y give the lower left corner, with y growing upwards: in the top left case the upper
    // edge is at 1920 - 30 = 1890, so a height of 100 puts y at 1790.
    engine::UiBox expected;  // screen pixels
};

class Layout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, PlacesTheRectangleInScreenPixels) {
    const LayoutCase& c = GetParam();
    SceneFixture f;
    // Set by the builder lambda through its reference capture, so it is dereferenced only after
    // the scene is loaded.
    engine::SceneObject* element = nullptr;
    f.Build({CodeScene("ui", [&](engine::Scene& s) {
        auto& canvas = s.CreateObject("Canvas");
        canvas.AddComponent<engine::Canvas>();  // reference 1080 × 1920
        element = &ui_test::AddRect(s, &canvas, "e", c.amin, c.amax, c.pivot, c.pos, c.size);
    })});
    f.Runtime().GetScreen().Set(c.screenW, c.screenH);
    f.Load(0);
    const engine::UiBox b = engine::UiLayout::ScreenRectOf(*element, c.screenW, c.screenH);
    EXPECT_NEAR(b.x, c.expected.x, 0.01f);
    EXPECT_NEAR(b.y, c.expected.y, 0.01f);
    EXPECT_NEAR(b.width, c.expected.width, 0.01f);
    EXPECT_NEAR(b.height, c.expected.height, 0.01f);
}

// Portrait phone 1170 × 2532 (390 × 844 CSS px at density 3): scale min(1170/1080, 2532/1920) = 1.0833.
// Landscape window 1280 × 720: scale min(1.185, 0.375) = 0.375; the canvas is 3413.3 × 1920 units.
constexpr float kPhone = 1170.0f / 1080.0f;
// In the bottom stretch case the anchors span the full 1080 units, and -100 leaves 980, or 1170 -
// 100 * kPhone pixels. In the landscape centre case 600 × 200 units become 225 × 75 pixels, and
// -400 moves the centre down 150 pixels from 360.
INSTANTIATE_TEST_SUITE_P(
    Cases, Layout,
    ::testing::Values(
        LayoutCase{"reference_centre", 1080, 1920, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100}, {440, 910, 200, 100}},
        LayoutCase{"reference_top_left_pivot", 1080, 1920, {0, 1}, {0, 1}, {0, 1}, {20, -30}, {200, 100}, {20, 1790, 200, 100}},
        LayoutCase{"phone_top_right", 1170, 2532, {1, 1}, {1, 1}, {1, 1}, {-40, -40}, {300, 120},
                   {1170 - 340 * kPhone, 2532 - 160 * kPhone, 300 * kPhone, 120 * kPhone}},
        LayoutCase{"phone_bottom_stretch", 1170, 2532, {0, 0}, {1, 0}, {.5f, 0}, {0, 50}, {-100, 200},
                   {50 * kPhone, 50 * kPhone, 1170 - 100 * kPhone, 200 * kPhone}},
        LayoutCase{"landscape_centre_keeps_proportions", 1280, 720, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, -400}, {600, 200},
                   {640 - 112.5f, 360 - 150 - 37.5f, 225, 75}},
        LayoutCase{"landscape_full_stretch", 1280, 720, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {0, 0, 1280, 720}},
        LayoutCase{"landscape_bottom_left", 1280, 720, {0, 0}, {0, 0}, {0, 0}, {10, 10}, {100, 100}, {3.75f, 3.75f, 37.5f, 37.5f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LayoutNesting, AChildIsPlacedInItsParentsRectangle) {
    SceneFixture f;
    engine::SceneObject* child = nullptr;
    engine::SceneObject* plain = nullptr;
    f.Build({CodeScene("ui", [&](engine::Scene& s) {
        auto& canvas = s.CreateObject("Canvas");
        canvas.AddComponent<engine::Canvas>();
        auto& panel = ui_test::AddRect(s, &canvas, "panel", {0, 0}, {0, 0}, {0, 0}, {100, 200}, {400, 300});
        // The panel reaches from (100, 200) to (500, 500). The child's upper right corner is
        // pinned to the panel's, so its lower left is at 500 - 50 = 450 on both axes.
        child = &ui_test::AddRect(s, &panel, "child", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 50});
        plain = &s.CreateObject("plain", &panel);  // no rectangle: covers the parent
    })});
    f.Runtime().GetScreen().Set(1080, 1920);
    f.Load(0);
    const auto b = engine::UiLayout::ScreenRectOf(*child, 1080, 1920);
    EXPECT_FLOAT_EQ(b.x, 450);
    EXPECT_FLOAT_EQ(b.y, 450);
    const auto p = engine::UiLayout::ScreenRectOf(*plain, 1080, 1920);
    EXPECT_FLOAT_EQ(p.x, 100);
    EXPECT_FLOAT_EQ(p.width, 400);
    // Width in canvas units does not depend on the screen.
    f.Runtime().GetScreen().Set(1280, 720);
    f.Frames(1);
    // The scale is now 0.375, so a width given in pixels would be 18.75 here instead of 50.
    EXPECT_NEAR(child->GetComponent<engine::UiRect>()->Width(), 50, 1e-3f);
}

}  // namespace
