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

TEST_F(Visuals, ABuildingSwitchesItsOwnAndItsActiveChildrensRenderersFromTheFirstFrameOn) {
    engine::Ref<BuildingMaterialSetter> building;
    engine::Ref<TestRenderer> own, child, hidden;
    Build([&](engine::Scene& s) {
        Systems(s, 0);
        auto& b = s.CreateObject("Block");
        own = b.AddComponent<TestRenderer>();
        building = b.AddComponent<BuildingMaterialSetter>();
        child = s.CreateObject("Roof", &b).AddComponent<TestRenderer>();
        auto& h = s.CreateObject("Sign", &b);
        hidden = h.AddComponent<TestRenderer>();
        h.SetActive(false);
    });
    Load();
    Ticks(1);
    EXPECT_EQ(own->material, "building");
    EXPECT_EQ(child->material, "building");
    EXPECT_EQ(hidden->material, "");
    EXPECT_EQ(building->Renderers().size(), 2u);

    engine::LogCapture log;
    building->MakeTransparent();
    building->MakeTransparent();
    EXPECT_EQ(own->material, "building_see_through");
    EXPECT_EQ(child->colors["_Color"], (engine::Color{1, 1, 1, 0}));
    building->MakeNormal();
    building->MakeNormal();
    EXPECT_EQ(own->material, "building");
    EXPECT_EQ(own->colors["_Color"], (engine::Color{1, 1, 1, 0}));  // the override stays
    EXPECT_EQ(log.Texts(engine::LogLevel::Info),
              (std::vector<std::string>{"Transparent", "Transparent", "Normal", "Normal"}));
    // Children activated later are not switched
    hidden->Owner().SetActive(true);
    building->MakeTransparent();
    EXPECT_EQ(hidden->material, "");
}

TEST_F(Visuals, TheListedSharedMaterialsAreResetToOpaqueWhite) {
    Build([&](engine::Scene& s) {
        Systems(s, 0);
        materials->_materials = {"street", "roof"};
    });
    Load();
    Ticks(1);
    EXPECT_EQ(parts->materialColors.size(), 2u);
    EXPECT_EQ(parts->materialColors["street"], (engine::Color{1, 1, 1, 1}));
    EXPECT_EQ(parts->materialColors["roof"], (engine::Color{1, 1, 1, 1}));
}

TEST_F(Visuals, EachBillboardShowsAPictureOfItsListAndAnEmptyListIsReported) {
    std::vector<engine::Ref<TestRenderer>> boards;
    engine::Ref<TestRenderer> empty;
    Build([&](engine::Scene& s) {
        Systems(s, 0);
        for (int i = 0; i < 8; ++i) {
            auto& b = s.CreateObject("Board" + std::to_string(i));
            boards.push_back(b.AddComponent<TestRenderer>());
            b.AddComponent<BillBoardController>()->_billboardImages = {"ad_a", "ad_b", "ad_c"};
        }
        auto& e = s.CreateObject("Blank");
        empty = e.AddComponent<TestRenderer>();
        e.AddComponent<BillBoardController>();
    });
    engine::LogCapture log;
    Load();
    Ticks(1);
    std::set<std::string> shown;
    for (auto& b : boards) {
        EXPECT_TRUE(b->ownTexture == "ad_a" || b->ownTexture == "ad_b" || b->ownTexture == "ad_c") << b->ownTexture;
        shown.insert(b->ownTexture);
    }
    EXPECT_GT(shown.size(), 1u);  // each draws for itself
    EXPECT_EQ(empty->ownTexture, "");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "\"Blank\" has no pictures"));
}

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
    Frames(4, 0.1f);
    EXPECT_NEAR(facing().z, 1.0f, 1e-5f);  // not yet re-aimed
    Frames(1, 0.1f);
    EXPECT_NEAR(facing().x, 1.0f, 1e-5f);
    canvas->Owner().SetActive(false);
    cam->GetTransform().SetPosition({-10, 0, 0});
    Frames(10, 0.1f);
    EXPECT_NEAR(facing().x, 1.0f, 1e-5f);
    canvas->Owner().SetActive(true);  // a fresh routine aims at once
    EXPECT_NEAR(facing().x, -1.0f, 1e-5f);
}

}  // namespace
