// The camera rig: the offset's growth inside its band, the opening flight and the follow, and which
// building it remembers as see-through.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "game/crowd/AnimateCameraOnFinish.h"
#include "game/crowd/OnIncreaseCameraFOV.h"

namespace {

using engine::Vec3;

// One row of the growth table. The offset goes into GrowOffset together with the crowd size, and
// expected is the whole vector that must come back, so a row outside the band repeats its offset.
struct Growth {
    const char* name;
    Vec3 offset;
    int crowd;
    Vec3 expected;
};

class OffsetGrowth : public ::testing::TestWithParam<Growth> {};

// The band is 3 to 6 and the growth is a tenth: 10 becomes 10 + 10 / 10 * 1 = 11, and -20 becomes
// -22, so a negative component grows away from zero too.
TEST_P(OffsetGrowth, EachComponentGrowsByItselfOverDivisionCoefficientTimesCoefficientInsideTheBand) {
    CameraConfig config;
    config.MinValue = 3;
    config.MaxValue = 6;
    config.Coefficient = 1;
    config.DivisionCoefficient = 10;
    const Vec3 got = CameraController::GrowOffset(GetParam().offset, config, GetParam().crowd);
    EXPECT_FLOAT_EQ(got.x, GetParam().expected.x);
    EXPECT_FLOAT_EQ(got.y, GetParam().expected.y);
    EXPECT_FLOAT_EQ(got.z, GetParam().expected.z);
}

// Both ends of the band count as inside: 3 and 6 grow, while 2 and 7 leave the offset alone.
// Growth is a share of the component itself, so a zero component can never leave zero. The name
// becomes part of the test's name and has to be unique, made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Camera, OffsetGrowth,
                         ::testing::Values(Growth{"BelowTheBand", {0, 10, -20}, 2, {0, 10, -20}},
                                           Growth{"AtMinValue", {0, 10, -20}, 3, {0, 11, -22}},
                                           Growth{"Inside", {0, 10, -20}, 5, {0, 11, -22}},
                                           Growth{"AtMaxValue", {0, 10, -20}, 6, {0, 11, -22}},
                                           Growth{"AboveTheBand", {0, 10, -20}, 7, {0, 10, -20}},
                                           Growth{"ZeroStaysZero", {0, 0, 0}, 4, {0, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

class Camera : public game_tests::GameFixture {
protected:
    // Builds the scene and loads it but runs no frame. A test that needs other camera numbers sets
    // them before this call, so that they are in place at load.
    void Arrange() {
        Build([&](engine::Scene& s) {
            Systems(s, 4);
            Leader(s, {0, 0, 0});
            auto& cam = s.CreateObject("Camera");
            cam.GetTransform().SetPosition({0, 10, -20});
            TriggerVolume(cam);
            rig = cam.AddComponent<CameraController>();
            rig->_difference = {0, 10, -20};
            rig->_mainCharacter = leader->Owner().Self();
            // The flight starts 20 units behind the follow position, which is the leader's {0, 0,
            // 0} plus the offset {0, 10, -20}.
            auto& from = s.CreateObject("FlightStart");
            from.GetTransform().SetPosition({0, 10, -40});
            rig->_finalPos = from.Self();
            rig->_animFinalPos = {from.Self(), from.Self()};
            // The tests pick these by index, so the order matters: 0 and 1 can turn see-through,
            // while 2 carries the tag but has no setter.
            for (const char* name : {"BuildingA", "BuildingB", "Kiosk"}) {
                auto& b = s.CreateObject(name);
                b.SetTag("DisableObject");
                b.AddComponent<engine::MeshRenderer>();
                if (std::string(name) != "Kiosk") b.AddComponent<BuildingMaterialSetter>();
                buildings.push_back(&b);
            }
        });
        Load();
    }
    [[nodiscard]] std::string Material(int i) const { return MaterialOf(*buildings[static_cast<std::size_t>(i)]->GetComponent<engine::MeshRenderer>()); }

    engine::Ref<CameraController> rig;
    std::vector<engine::SceneObject*> buildings;
};

TEST_F(Camera, TheOpeningFlightReleasesTheLeaderWithinThreeUnitsAndTheFollowTakesOver) {
        Arrange();
    Ticks(1);
    EXPECT_EQ(rig->GetTransform().Position(), (Vec3{0, 10, -38}));  // moved to the flight's start, then one step
    EXPECT_FALSE(TriggersEnabled(rig->Owner()));
    EXPECT_FALSE(leader->CanStart());
    // Stays -1 if the signal never comes, so the check below fails after 20 frames instead of
    // looping for ever.
    std::int64_t arrivedAt = -1;
    for (int i = 0; i < 20 && arrivedAt < 0; ++i) {
        Ticks(1);
        if (!Signals("OnCameraIsOnStart").empty()) arrivedAt = i;
    }
    // From 18 units short, 2 a step, it finds itself less than 3 away on the ninth frame after.
    EXPECT_EQ(arrivedAt, 8);
    EXPECT_TRUE(leader->CanStart());
    EXPECT_TRUE(TriggersEnabled(rig->Owner()));
    // With the flight over, one frame puts the camera at the leader's position plus the offset:
    // {5, 0, 5} + {0, 10, -20} = {5, 10, -15}.
    leader->Owner().GetTransform().SetPosition({5, 0, 5});
    Ticks(1);
    EXPECT_EQ(rig->GetTransform().Position(), (Vec3{5, 10, -15}));
}

TEST_F(Camera, RecruitsInsideTheBandCompoundTheOffsetAndOthersLeaveIt) {
    camera->MinValue = 3;
    camera->MaxValue = 6;
    camera->Coefficient = 1;
    camera->DivisionCoefficient = 10;
    Arrange();
    Ticks(1);
    Fire(OnIncreaseCameraFOV{2});
    EXPECT_EQ(rig->_difference, (Vec3{0, 10, -20}));
    Fire(OnIncreaseCameraFOV{3});
    EXPECT_EQ(rig->_difference, (Vec3{0, 11, -22}));
    // Growth applies to the offset already grown, not to the first one: 11 * 1.1 = 12.1 and -22 *
    // 1.1 = -24.2.
    Fire(OnIncreaseCameraFOV{4});
    EXPECT_FLOAT_EQ(rig->_difference.y, 12.1f);
    EXPECT_FLOAT_EQ(rig->_difference.z, -24.2f);
    // Passing the top of the band stops the growth but keeps what was gained.
    Fire(OnIncreaseCameraFOV{7});
    EXPECT_FLOAT_EQ(rig->_difference.y, 12.1f);
}

// The rig has a single slot for the remembered building. Entering B overwrites A, and an exit
// restores whatever the slot holds, not the object that left.
TEST_F(Camera, OnlyTheBuildingEnteredLastIsRememberedAndLeavingEitherRestoresIt) {
    Arrange();
    Ticks(1);
    EXPECT_EQ(Material(0), "building");
    rig->OnTriggerEntry(*buildings[0]);
    EXPECT_EQ(Material(0), "building_see_through");
    EXPECT_EQ(OverrideColorOf(*buildings[0]->GetComponent<engine::MeshRenderer>(), "_Color"), (engine::Color{1, 1, 1, 0}));
    rig->OnTriggerEntry(*buildings[1]);
    EXPECT_EQ(Material(1), "building_see_through");
    rig->OnTriggerExit(*buildings[0]);  // A leaves, B is restored
    EXPECT_EQ(Material(1), "building");
    EXPECT_EQ(Material(0), "building_see_through");  // A stays see-through until entered and left again
    rig->OnTriggerEntry(*buildings[0]);
    rig->OnTriggerExit(*buildings[0]);
    EXPECT_EQ(Material(0), "building");
}

TEST_F(Camera, ATaggedObjectWithoutASetterClearsTheMemory) {
    Arrange();
    Ticks(1);
    rig->OnTriggerEntry(*buildings[0]);
    // Entering a tagged object writes the slot even when there is no setter to write, so the exit
    // below finds nothing to restore.
    rig->OnTriggerEntry(*buildings[2]);  // the kiosk has no setter
    EXPECT_FALSE(rig->Setter());
    rig->OnTriggerExit(*buildings[0]);
    EXPECT_EQ(Material(0), "building_see_through");  // not restored
}

TEST_F(Camera, UntaggedObjectsAreIgnoredAndTheSweepRestoresTheRememberedBuilding) {
    Arrange();
    Ticks(1);
    rig->OnTriggerEntry(*buildings[1]);
    // The tag is changed after the first frame and still counts, so it is read at contact. Without
    // it, neither the entry nor the exit touches the slot, which keeps holding building B.
    buildings[0]->SetTag("Untagged");
    rig->OnTriggerEntry(*buildings[0]);
    EXPECT_EQ(Material(0), "building");
    rig->OnTriggerExit(*buildings[0]);
    EXPECT_EQ(Material(1), "building_see_through");
    Fire(AnimateCameraOnFinish{});
    EXPECT_EQ(Material(1), "building");  // restored though it never left
}

TEST_F(Camera, AWonLevelWithoutASweepEndPointIsReportedAndStillEndsInOnWin) {
    Arrange();
    Ticks(1);
    // Leaves the first point and drops the second, the one the sweep would end at.
    rig->_animFinalPos.resize(1);
    engine::LogCapture log;
    Fire(AnimateCameraOnFinish{});
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no end point for the closing sweep"));
    // Nine frames without the signal and then one with it pin the win to the tenth frame after the
    // event.
    Ticks(9);
    EXPECT_TRUE(Signals("OnWin").empty());
    Ticks(1);
    EXPECT_EQ(Signals("OnWin").size(), 1u);
}

}  // namespace
