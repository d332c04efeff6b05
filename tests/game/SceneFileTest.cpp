// A small street authored as a scene file: every gameplay component is placed by its registered
// name with its fields and references, and the level plays from the camera's flight to a recruit.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "engine/scene_io/SceneLoader.h"

namespace {

class SceneFile : public game_tests::GameFixture {};

TEST_F(SceneFile, AStreetFromAFilePlaysFromTheOpeningFlightToARecruit) {
    sf.Build(engine::ReadBuildList(game_tests::FixtureContent() + "/build.json"));
    engine::LogCapture log;
    Load();
    Ticks(1);
    auto bystander = Scene().Find<NeutralAIController>();
    auto trigger = Scene().Find<AITriggerController>();
    auto mover = Scene().Find<MovementController>();
    auto rig = Scene().Find<CameraController>();
    auto slots = Scene().Find<CrowdTargetController>();
    ASSERT_TRUE(bystander && trigger && mover && rig && slots);
    EXPECT_EQ(slots->Slots().size(), 2u);
    EXPECT_EQ(bystander->_waypointToMove.size(), 1u);
    EXPECT_EQ(rig->_animFinalPos.size(), 2u);
    EXPECT_EQ(Scene().Find<BuildingMaterialSetter>()->Renderers().size(), 1u);
    EXPECT_EQ(MainColorOf("street"), (engine::Color{1, 1, 1, 1}));
    auto configs = Scene().Find<ConfigsHandler>();
    EXPECT_EQ(configs->_cameraConfig.Path(), "configs/camera.json");
    EXPECT_EQ(configs->NeutralsConfig()->RecruitTime, 2.5f);
    EXPECT_EQ(configs->PoliceManConfig()->WaitingTime, 2.0f);  // an empty file: the defaults

    // The flight from 20 units away at 20 units a second, 4 a frame
    for (int i = 0; i < 10 && Signals("OnCameraIsOnStart").empty(); ++i) Ticks(1);
    ASSERT_EQ(Signals("OnCameraIsOnStart").size(), 1u);
    EXPECT_TRUE(mover->CanStart());

    trigger->OnTriggerEntry(mover->Owner());
    EXPECT_EQ(bystander->Owner().Tag(), "SeekingCharacter");
    EXPECT_EQ(bystander->_targetPos->Name(), "slot0");
    Ticks(35);
    EXPECT_EQ(Signals("OnSliderRefresh").size(), 1u);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << testing::PrintToString(log.Texts(engine::LogLevel::Error));
}

}  // namespace
