// Scene visual helpers: building materials, the shared-material reset, billboards and canvases
// that face the camera.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "engine/render/Camera.h"
#include "game/neutrals/CanvasRecruitController.h"
#include "game/visuals/BillBoardController.h"

namespace {

using engine::Vec3;

class Visuals : public game_tests::GameFixture {};

// The tree holds three renderers, but the one on "Sign" sits on an object that is inactive before
// the scene loads. It is left out of the list, so Renderers() has two entries and "Sign" keeps an
// empty material name.
TEST_F(Visuals, ABuildingSwitchesItsOwnAndItsActiveChildrensRenderersFromTheFirstFrameOn) {
    engine::Ref<BuildingMaterialSetter> building;
    engine::Ref<engine::MeshRenderer> own, child, hidden;
    Build([&](engine::Scene& s) {
        Systems(s, 0);
        auto& b = s.CreateObject("Block");
        own = b.AddComponent<engine::MeshRenderer>();
        building = b.AddComponent<BuildingMaterialSetter>();
        child = s.CreateObject("Roof", &b).AddComponent<engine::MeshRenderer>();
        auto& h = s.CreateObject("Sign", &b);
        hidden = h.AddComponent<engine::MeshRenderer>();
        h.SetActive(false);
    });
    Load();
    Ticks(1);
    EXPECT_EQ(MaterialOf(*own), "building");
    EXPECT_EQ(MaterialOf(*child), "building");
    EXPECT_EQ(MaterialOf(*hidden), "");
    EXPECT_EQ(building->Renderers().size(), 2u);

    // The capture starts after the first frame, so the exact list compared below holds just what
    // the four calls log. Repeated calls are made on purpose: a second call in the same state
    // still logs its line.
    engine::LogCapture log;
    building->MakeTransparent();
    building->MakeTransparent();
    EXPECT_EQ(MaterialOf(*own), "building_see_through");
    EXPECT_EQ(OverrideColorOf(*child, "_Color"), (engine::Color{1, 1, 1, 0}));
    building->MakeNormal();
    building->MakeNormal();
    EXPECT_EQ(MaterialOf(*own), "building");
    EXPECT_EQ(OverrideColorOf(*own, "_Color"), (engine::Color{1, 1, 1, 0}));  // the override stays
    EXPECT_EQ(log.Texts(engine::LogLevel::Info),
              (std::vector<std::string>{"Transparent", "Transparent", "Normal", "Normal"}));
    // Children activated later are not switched
    hidden->Owner().SetActive(true);
    // The renderer list is not gathered again when a child wakes up, so "Sign" stays untouched
    // although it is now active.
    building->MakeTransparent();
    EXPECT_EQ(MaterialOf(*hidden), "");
}

// Two materials are listed and "building_pink" is the control. A reset that swept over every
// shared material would change it and fail the last check.
TEST_F(Visuals, TheListedSharedMaterialsAreResetToOpaqueWhite) {
    Build([&](engine::Scene& s) {
        Systems(s, 0);
        materials->_materials = {"street", "roof"};
    });
    // Read before the load, because the reset has run by the end of the first frame. Comparing
    // with this value keeps the test independent of the colour the material starts with.
    const engine::Color pinkBefore = MainColorOf("building_pink");
    Load();
    Ticks(1);
    EXPECT_EQ(MainColorOf("street"), (engine::Color{1, 1, 1, 1}));
    EXPECT_EQ(MainColorOf("roof"), (engine::Color{1, 1, 1, 1}));
    EXPECT_EQ(MainColorOf("building_pink"), pinkBefore);  // only the listed ones
}

// Eight boards draw from three pictures. With even, independent draws all eight agree once in 3^7
// = 2187 cases, so seeing more than one picture shows that the boards do not share a single draw.
TEST_F(Visuals, EachBillboardShowsAPictureOfItsListAndAnEmptyListIsReported) {
    std::vector<engine::Ref<engine::MeshRenderer>> boards;
    engine::Ref<engine::MeshRenderer> empty;
    Build([&](engine::Scene& s) {
        Systems(s, 0);
        for (int i = 0; i < 8; ++i) {
            auto& b = s.CreateObject("Board" + std::to_string(i));
            boards.push_back(b.AddComponent<engine::MeshRenderer>());
            b.AddComponent<BillBoardController>()->_billboardImages = {"ad_a", "ad_b", "ad_c"};
        }
        auto& e = s.CreateObject("Blank");
        empty = e.AddComponent<engine::MeshRenderer>();
        e.AddComponent<BillBoardController>();
    });
    // Opened before the load, so that an error reported while the components start is captured
    // too.
    engine::LogCapture log;
    Load();
    Ticks(1);
    std::set<std::string> shown;
    for (auto& b : boards) {
        // Stops the test here if a board got no material of its own, before OwnMaterial() is read
        // from it.
        ASSERT_TRUE(b->HasOwnMaterial());
        const std::string texture = b->OwnMaterial().MainTexture;
        EXPECT_TRUE(texture == "ad_a" || texture == "ad_b" || texture == "ad_c") << texture;
        shown.insert(texture);
    }
    EXPECT_GT(shown.size(), 1u);  // each draws for itself
    EXPECT_FALSE(empty->HasOwnMaterial());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "\"Blank\" has no pictures"));
}

// The camera is moved along the axes around the canvas, so the expected direction is a unit axis:
// a camera at (0, 0, 10) gives z = 1, one at (10, 0, 0) gives x = 1. The first aim is checked
// without running a frame after the load.
TEST_F(Visuals, ACanvasFacesTheMainCameraEveryHalfSecondWhileActive) {
    engine::Ref<CanvasRecruitController> canvas;
    engine::SceneObject* cam = nullptr;
    Build([&](engine::Scene& s) {
        Systems(s, 0);
        cam = &s.CreateObject("Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<engine::Camera>();
        cam->GetTransform().SetPosition({0, 0, 10});
        canvas = s.CreateObject("Canvas").AddComponent<CanvasRecruitController>();
    });
    Load();
    auto facing = [&] { return canvas->GetTransform().Forward(); };
    EXPECT_NEAR(facing().z, 1.0f, 1e-5f);
    cam->GetTransform().SetPosition({10, 0, 0});
    // Four frames of 0.1 s make 0.4 s, short of the half second. The fifth frame, run below,
    // reaches 0.5 s and turns the canvas.
    Frames(4, 0.1f);
    EXPECT_NEAR(facing().z, 1.0f, 1e-5f);  // not yet re-aimed
    Frames(1, 0.1f);
    EXPECT_NEAR(facing().x, 1.0f, 1e-5f);
    canvas->Owner().SetActive(false);
    cam->GetTransform().SetPosition({-10, 0, 0});
    // A whole second passes, two full periods, yet the inactive canvas keeps its old direction.
    Frames(10, 0.1f);
    EXPECT_NEAR(facing().x, 1.0f, 1e-5f);
    canvas->Owner().SetActive(true);  // a fresh routine aims at once
    EXPECT_NEAR(facing().x, -1.0f, 1e-5f);
}

}  // namespace
