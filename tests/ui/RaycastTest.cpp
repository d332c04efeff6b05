// The pointer ray cast over the UI: every element under a position, topmost first, across canvases
// of different sort orders; inactive objects, disabled graphics and non-targets are left out.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRaycast.h"
#include "tests/ui/UiFixture.h"

using testing_support::CodeScene;
using testing_support::SceneFixture;

namespace {

// Casts at `p` and returns the names in the order of the hits, so that a test can compare order
// and content together. The screen size is fixed at 1080 × 1920, where one canvas unit is one
// pixel and the centre is (540, 960); points and expectations rely on that.
std::vector<std::string> NamesAt(engine::Scene& s, engine::Vec2 p) {
    std::vector<engine::UiHit> hits;
    engine::RaycastUi(s, p, 1080, 1920, hits);
    std::vector<std::string> out;
    for (const auto& h : hits) {
        EXPECT_TRUE(h.Valid());
        out.push_back(h.object->Name());
    }
    return out;
}

TEST(UiRaycast, ListsEveryElementUnderThePointTopmostFirst) {
    SceneFixture f;
    f.Build({CodeScene("ui", [](engine::Scene& s) {
        auto& back = s.CreateObject("BackCanvas");
        back.AddComponent<engine::Canvas>()->SortOrder = 0;
        auto& front = s.CreateObject("FrontCanvas");
        front.AddComponent<engine::Canvas>()->SortOrder = 5;
        // Created first, but its canvas sorts higher: it is on top.
        ui_test::AddImage(s, &front, "popup", {0, 0}, {400, 400});

        // Covers x from 40 to 1040 and y from 460 to 1460.
        auto& panel = ui_test::AddImage(s, &back, "panel", {0, 0}, {1000, 1000});
        ui_test::AddImage(s, &panel, "child", {0, 0}, {200, 200});
        // Comes after the panel under the same canvas, so it lies above the panel and also above
        // the panel's child. The hits run backwards through that order: later_sibling, child,
        // panel.
        ui_test::AddImage(s, &back, "later_sibling", {0, 0}, {300, 300});
        // This element and the next three all cover the centre, so each would appear in the first
        // expected list if its own reason for being left out were ignored.
        ui_test::AddImage(s, &back, "inactive", {0, 0}, {300, 300}).SetActive(false);
        ui_test::AddImage(s, &back, "disabled", {0, 0}, {300, 300}).GetComponent<engine::Image>()->SetEnabled(false);
        ui_test::AddImage(s, &back, "not_a_target", {0, 0}, {300, 300}).GetComponent<engine::Image>()->RaycastTarget = false;
        auto& label = ui_test::AddRect(s, &back, "label", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {300, 300});
        label.AddComponent<engine::Label>();  // labels are not targets unless authored so
        // Spans x from 890 to 990. The second cast is at x = 990, exactly on the right edge, which
        // still counts as inside.
        ui_test::AddImage(s, &back, "elsewhere", {400, 0}, {100, 100});
    })});
    f.Runtime().GetScreen().Set(1080, 1920);
    f.Load(0);
    EXPECT_EQ(NamesAt(f.Scene(), {540, 960}), (std::vector<std::string>{"popup", "later_sibling", "child", "panel"}));
    // Only the panel reaches this far from the centre.
    EXPECT_EQ(NamesAt(f.Scene(), {540 + 450, 960}), (std::vector<std::string>{"elsewhere", "panel"}));
    // Left of the panel's edge at 40 and below its lower edge at 460, so nothing is hit.
    EXPECT_TRUE(NamesAt(f.Scene(), {5, 5}).empty());
}

TEST(UiRaycast, AnInactiveCanvasHidesItsElements) {
    SceneFixture f;
    f.Build({CodeScene("ui", [](engine::Scene& s) {
        auto& c = s.CreateObject("Canvas");
        c.AddComponent<engine::Canvas>();
        ui_test::AddImage(s, &c, "img", {0, 0}, {100, 100});
        // Only the canvas object is switched off. The image stays active itself and covers the
        // point cast at, so an empty result shows that the parent's state is taken into account.
        c.SetActive(false);
    })});
    f.Load(0);
    EXPECT_TRUE(NamesAt(f.Scene(), {540, 960}).empty());
}

TEST(UiRaycast, TappableButtonsAreTheOnesATapAtTheirCentreReaches) {
    SceneFixture f;
    f.Build({CodeScene("ui", [](engine::Scene& s) {
        auto& back = s.CreateObject("Back");
        back.AddComponent<engine::Canvas>();
        // Its centre (540, 960) lies under Popup, which spans x from 240 to 840 and y from 660 to
        // 1260, so a tap there reaches Popup instead.
        ui_test::AddImage(s, &back, "Covered", {0, 0}, {200, 200}).AddComponent<engine::Button>();
        // Spans y from 260 to 460, clear of Popup's lower edge at 660.
        ui_test::AddImage(s, &back, "Free", {0, -600}, {200, 200}).AddComponent<engine::Button>();
        ui_test::AddImage(s, &back, "Hidden", {0, 600}, {200, 200}).AddComponent<engine::Button>()->Owner().SetActive(false);
        auto& off = ui_test::AddImage(s, &back, "Off", {300, 600}, {200, 200});
        // Nothing covers this button at (840, 1560), so Interactable alone keeps it out of the
        // list.
        off.AddComponent<engine::Button>()->Interactable = false;
        auto& front = s.CreateObject("Front");
        front.AddComponent<engine::Canvas>()->SortOrder = 1;
        ui_test::AddImage(s, &front, "Popup", {0, 0}, {600, 600}).AddComponent<engine::Button>();
    })});
    f.Runtime().GetScreen().Set(1080, 1920);
    f.Load(0);
    std::vector<engine::TappableButton> buttons;
    engine::TappableButtons(f.Scene(), 1080, 1920, buttons);
    std::vector<std::string> names;
    for (const auto& b : buttons) names.push_back(b.button->Owner().Name());
    EXPECT_EQ(names, (std::vector<std::string>{"Free", "Popup"}));
    // Stops the test before the index below could run past the end of a shorter list.
    ASSERT_EQ(buttons.size(), 2u);
    // The tap point is the button's centre in screen pixels: 960 - 600 = 360.
    EXPECT_EQ(buttons[0].at, (engine::Vec2{540, 360}));
}

}  // namespace
