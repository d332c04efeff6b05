// The gameplay components on the engine's real modules: trigger volumes, ray casts against the
// boundary layer, planned paths and agents, animation controllers, renderers and particle effects.
#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "apps/common/GameSetup.h"
#include "engine/anim/AnimationController.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderData.h"
#include "engine/runtime/Runtime.h"
#include "game/camera/CameraController.h"
#include "game/camera/OnCameraIsOnStart.h"
#include "game/config/ConfigsHandler.h"
#include "game/crowd/CrowdTargetController.h"
#include "game/crowd/TargetTransformsController.h"
#include "game/finish/FinishTriggerController.h"
#include "game/neutrals/AITriggerController.h"
#include "game/neutrals/FillSpriteTag.h"
#include "game/neutrals/NeutralAIController.h"
#include "game/neutrals/ParticleSystemController.h"
#include "game/player/CharacterMovement.h"
#include "game/player/InputSystem.h"
#include "game/player/MovementController.h"
#include "game/visuals/BuildingMaterialSetter.h"
#include "game/visuals/MaterialsSetter.h"
#include "template/di/MonoDI.h"
#include "template/signal/SignalBus.h"

namespace {

using engine::Vec2;
using engine::Vec3;

// Plays a small street level on the installed engine modules, so that recruiting, wall blocking,
// see-through buildings and the finish check come out of colliders, ray casts and agents instead
// of direct calls. A test calls Street to build and load the scene, then steers the leader with
// pointer input through Drag and lets time pass with Frames. Street also fills the references the
// tests read, so it has to run before they are used. The scene's signal bus is reached through a
// small injected component placed in the level.
class Prober : public Template::Scripts::DI::InjectedMono {
public:
    static const engine::ClassDesc& Desc() {
        static const engine::ClassDesc d =
            engine::ClassDesc::Of<Prober, Template::Scripts::DI::InjectedMono>("TestModulesProber");
        return d;
    }
    const engine::ClassDesc& GetDesc() const override { return Desc(); }
    [[nodiscard]] Template::Scripts::Signal::SignalBus& Bus() const { return *_signalBus; }
};

class Modules : public ::testing::Test {
protected:
    Modules() { app::InstallGame(runtime); }

    // A street: the leader at the origin, a bystander 6 units ahead (+z), a wall on the boundary
    // layer 3 units to the right, two crowd slots behind the leader.
    void Street() {
        runtime.SetBuildList({{"street", "", [this](engine::Scene& s) {
            auto& root = s.CreateObject("Systems");
            root.AddComponent<Template::Scripts::DI::MonoDI>();
            auto configs = root.AddComponent<ConfigsHandler>();
            configs->_cameraConfig = engine::AssetRef<CameraConfig>(std::make_shared<CameraConfig>(CameraConfig{1, 10, 0, 10, 10, 5}), "c");
            configs->_levelConfig = engine::AssetRef<LevelConfig>(std::make_shared<LevelConfig>(LevelConfig{5}), "l");
            configs->_characterConfig =
                engine::AssetRef<MainCharacterConfig>(std::make_shared<MainCharacterConfig>(MainCharacterConfig{2, 20, 16}), "m");
            configs->_policeManConfig = engine::AssetRef<PoliceManConfig>(std::make_shared<PoliceManConfig>(), "p");
            // The first two values are the patrol speed and the follower speed, which the
            // recruiting test reads back from the agent as 2 and 9.
            configs->_neutralsConfig =
                engine::AssetRef<NeutralsConfig>(std::make_shared<NeutralsConfig>(NeutralsConfig{2, 9, 2.5f, 1, 1}), "n");
            root.AddComponent<InputSystem>();
            auto materials = root.AddComponent<MaterialsSetter>();
            materials->_simpleShader = "building";
            materials->_transparentShader = "building_see_through";
            crowd = root.AddComponent<CrowdTargetController>();
            auto fx = root.AddComponent<ParticleSystemController>();
            // The two named effects go to their own fields and the other five into the emoji list,
            // in the order given here.
            for (const char* name : {"emoji0", "emoji1", "emoji2", "emoji3", "emoji4", "catched", "recruited"}) {
                auto& e = s.CreateObject(name, &root);
                e.AddComponent<engine::ParticleEffect>();
                if (std::string(name) == "catched") fx->_catched = e.Self();
                else if (std::string(name) == "recruited") fx->_recruited = e.Self();
                else fx->_emoji.push_back(e.Self());
            }
            recruitedEffect = fx->_recruited->GetComponent<engine::ParticleEffect>();
            probe = s.CreateObject("Prober").AddComponent<Prober>();

            auto& ground = s.CreateObject("Ground");
            ground.AddComponent<engine::NavigationSurface>();

            auto& wall = s.CreateObject("Wall");
            wall.SetLayer(9);
            // The box is 1 wide around x 3.5, so the face toward the leader is at 3.5 - 0.5 = 3,
            // the number the wall test measures against.
            wall.GetTransform().SetPosition({3.5f, 1, 0});
            wall.AddComponent<engine::BoxCollider>()->Size = {1, 2, 40};
            wall.AddComponent<engine::NavigationObstacle>();

            auto& lead = s.CreateObject("Leader");
            lead.SetTag("MainCharacter");
            lead.AddComponent<engine::CapsuleCollider>();
            lead.AddComponent<engine::AnimationController>();
            leader = lead.AddComponent<MovementController>();
            lead.AddComponent<CharacterMovement>();

            auto& formation = s.CreateObject("Formation");
            // The carrier takes the leader's position but not its rotation, so the slots stay 2
            // units toward -z whichever way the leader faces. With the leader at z 6 they stand at
            // z 4.
            formation.AddComponent<TargetTransformsController>()->_transform = lead.Self();
            for (float x : {-1.0f, 1.0f}) {
                auto& slot = s.CreateObject("slot", &formation);
                slot.GetTransform().SetLocalPosition({x, 0, -2});
                crowd->_targetTransforms.push_back(slot.Self());
            }

            auto& ring = s.CreateObject("FillRing");
            ring.GetTransform().SetPosition({0, -20, 0});
            ring.AddComponent<FillSpriteTag>();
            ring.AddComponent<engine::SpriteRenderer>();

            auto& by = s.CreateObject("Bystander");
            by.GetTransform().SetPosition({0, 0, 6});
            auto trigger = by.AddComponent<engine::SphereCollider>();
            trigger->IsTrigger = true;
            // With the bystander at z 6 the volume begins at z 4.5 on the leader's path, well
            // inside the 6 units that a 45-frame drag covers.
            trigger->Radius = 1.5f;
            by.AddComponent<engine::PathPlanner>();
            agent = by.AddComponent<engine::NavigationAgent>();
            by.AddComponent<engine::AnimationController>();
            bystander = by.AddComponent<NeutralAIController>();
            auto& wp = s.CreateObject("Waypoint");
            // The patrol leads sideways, away from the leader's path. At 2 units a second it
            // drifts only about 1.5 units during a 45-frame drag, so the leader still meets the
            // trigger.
            wp.GetTransform().SetPosition({-20, 0, 6});
            bystander->_waypointToMove.push_back(wp.Self());
            by.AddComponent<AITriggerController>();

            auto& cam = s.CreateObject("Camera");
            cam.GetTransform().SetPosition({0, 10, -10});
            auto volume = cam.AddComponent<engine::BoxCollider>();
            volume->IsTrigger = true;
            // Reaches from z -11 to -9 around the camera. The block starts at z -32 to -28, clear
            // of it, until a test moves it in.
            volume->Size = {2, 2, 2};
            rig = cam.AddComponent<CameraController>();
            // Equal to the camera's starting position while the leader is at the origin, so the
            // rig begins at its offset from the leader.
            rig->_difference = {0, 10, -10};
            rig->_mainCharacter = lead.Self();

            auto& block = s.CreateObject("Block");
            block.SetTag("DisableObject");
            block.GetTransform().SetPosition({0, 10, -30});
            block.AddComponent<engine::BoxCollider>()->Size = {4, 4, 4};
            buildingRenderer = block.AddComponent<engine::MeshRenderer>();
            building = block.AddComponent<BuildingMaterialSetter>();

            auto& line = s.CreateObject("FinishLine");
            line.GetTransform().SetPosition({0, 1, 20});
            auto lineVolume = line.AddComponent<engine::BoxCollider>();
            lineVolume->IsTrigger = true;
            // Spans z 19.5 to 20.5 and 10 units to each side of the leader's straight path, so a
            // run along +z has to pass through it.
            lineVolume->Size = {20, 2, 1};
            line.AddComponent<FinishTriggerController>();
        }}});
        runtime.LoadSceneNow(0);
        // One frame runs first, so the components have started before the signal below is fired by
        // hand through the probe.
        Frames(1);
        probe->Bus().Fire(OnCameraIsOnStart{});
    }
    void Frames(int n) {
        // A fixed step of 1/60 s turns frame counts into time: 60 frames are one second, in which
        // the leader covers 8 units.
        for (int i = 0; i < n; ++i) runtime.RunFrame(1.0f / 60.0f);
    }
    // Presses at `from`, then holds at `to` for `frames` frames.
    void Drag(Vec2 from, Vec2 to, int frames) {
        // The press gets a frame of its own, so it is seen at from before the pointer moves; the
        // call therefore takes frames + 1 frames. The pointer is still down on return, and the
        // leader keeps running until the test sends PointerUp.
        runtime.GetInput().PointerDown(from);
        Frames(1);
        runtime.GetInput().PointerMove(to);
        Frames(frames);
    }
    Vec3 LeaderAt() { return leader->GetTransform().Position(); }

    // Declared ahead of the references, so it is destroyed after them.
    engine::Runtime runtime;
    engine::Ref<MovementController> leader;
    engine::Ref<NeutralAIController> bystander;
    engine::Ref<engine::NavigationAgent> agent;
    engine::Ref<CrowdTargetController> crowd;
    engine::Ref<Prober> probe;
    engine::Ref<engine::ParticleEffect> recruitedEffect;
    engine::Ref<CameraController> rig;
    engine::Ref<BuildingMaterialSetter> building;
    engine::Ref<engine::MeshRenderer> buildingRenderer;
};

TEST_F(Modules, TheLeaderWalksIntoABystandersTriggerWhichRecruitsItAndTheFollowerWalksToItsSlot) {
    Street();
    EXPECT_EQ(bystander->Owner().Tag(), "StayingCharacter");
    EXPECT_EQ(agent->MaxSpeed, 2.0f);  // the patrol speed, handed over on the first frame
    Drag({500, 500}, {500, 800}, 45);  // screen up: world +z, 8 units a second
    EXPECT_EQ(bystander->Owner().Tag(), "SeekingCharacter");
    EXPECT_EQ(crowd->CrowdNumber(), 1);
    // Recruited but not yet a follower: the agent is held in place during the recruiting phase.
    EXPECT_FALSE(agent->CanMove);
    // Letting go ends the drag, so the slots no longer travel ahead of the follower that walks to
    // them.
    runtime.GetInput().PointerUp({500, 800});
    Frames(90);  // the recruiting phase is over: a follower
    EXPECT_TRUE(bystander->_isRecruited);
    EXPECT_EQ(agent->MaxSpeed, 9.0f);
    // The effect started at the origin, so a z above 3 shows that it was brought to the recruit.
    EXPECT_GT(recruitedEffect->GetTransform().Position().z, 3.0f);  // moved to the recruit and played
    Frames(120);
    // Read only now, because the slot travels with the leader and an earlier position could be out
    // of date.
    const Vec3 slot = bystander->_targetPos->GetTransform().Position();
    EXPECT_LT(engine::Distance(bystander->GetTransform().Position(), slot), 1.0f);
    auto anim = bystander->GetComponent<engine::AnimationController>();
    // Reaching the slot also has to end the walk animation, not just bring the follower close.
    EXPECT_FALSE(anim->GetBool("Walk"));
}

TEST_F(Modules, AWallOnTheBoundaryLayerStopsTheLeaderWithinOneUnitOfIt) {
    Street();
    Drag({500, 500}, {800, 500}, 60);  // screen right: world +x, toward the wall at x 3
    const float x = LeaderAt().x;
    EXPECT_LE(x, 3.0f);
    // The leader should halt about 1 unit short of the face, but it moves in steps of 8/60, so it
    // may stop up to one step earlier. With 0.01 of tolerance the bound is 3 - 1 - 0.133 - 0.01,
    // about 1.857. Without the wall, 60 frames would carry it to about x 8.
    EXPECT_GT(x, 3.0f - 1.0f - 8.0f / 60.0f - 0.01f);
    EXPECT_EQ(leader->AllowMovingForward(), 0);
    // The pointer stays down, so the drag is still measured from the press at 500, 500 and merely
    // changes direction; the block must lift without a new press.
    runtime.GetInput().PointerMove({500, 800});  // straight up: no wall along z
    Frames(10);
    EXPECT_EQ(leader->AllowMovingForward(), 1);
}

TEST_F(Modules, ABuildingInsideTheCamerasVolumeIsSeeThroughUntilItLeaves) {
    Street();
    // Gives an empty name when the renderer has no material, so a missing one fails the comparison
    // instead of being dereferenced.
    auto material = [&] { return buildingRenderer->SharedMaterial() ? buildingRenderer->SharedMaterial()->Name : std::string(); };
    Frames(2);
    EXPECT_EQ(material(), "building");
    // The block is moved instead of the camera, whose place is tied to the leader. Both are now
    // centred on the same point, so the volumes overlap.
    building->Owner().GetTransform().SetPosition({0, 10, -10});  // into the camera's volume
    Frames(2);
    EXPECT_EQ(material(), "building_see_through");
    engine::MaterialPropertyBlock block;
    buildingRenderer->GetPropertyBlock(block);
    // The fade is an override on this renderer, white with alpha 0, and is therefore read from its
    // property block and not from the shared material.
    EXPECT_EQ(block.GetColor("_Color"), (engine::Color{1, 1, 1, 0}));
    building->Owner().GetTransform().SetPosition({0, 10, -30});
    Frames(2);
    EXPECT_EQ(material(), "building");
}

TEST_F(Modules, TheLeaderCrossingTheFinishLineHasTheCrowdCountedOnce) {
    std::vector<std::string> signals;
    // Attached before Street so that signals sent during loading are kept too. Each entry is the
    // type followed directly by its fields as JSON, and count matches that whole text, so a
    // different crowd number would not be counted.
    engine::Connection sink = engine::Trace::AddSink([&](const nlohmann::ordered_json& j) {
        if (j.value("event", "") == "signal")
            signals.push_back(j.value("type", "") + j.value("fields", nlohmann::ordered_json::object()).dump());
    });
    auto count = [&](const std::string& s) { return std::count(signals.begin(), signals.end(), s); };
    Street();
    Drag({500, 500}, {500, 800}, 60);  // 1 s at 8 units a second: the bystander at 6 is recruited on the way
    EXPECT_EQ(count("OnIncreaseCameraFOV{\"CrowdNumber\":1}"), 1);
    EXPECT_EQ(count("OnFinishCheckCrowdNumber{}"), 0);  // the line at 20 is not reached yet
    // The drag is still held: 150 frames are 2.5 s, or 20 more units on top of the first 8, which
    // takes the leader well past the line.
    Frames(150);
    // The sink writes into the local list, so it is detached once the run is over and before the
    // list is examined.
    sink.Disconnect();
    ASSERT_GT(LeaderAt().z, 22.0f);
    EXPECT_EQ(count("OnFinishCheckCrowdNumber{}"), 1);
    // One recruit is short of the five a win takes, so the result is false and no camera sweep is
    // asked for.
    EXPECT_EQ(count("OnFinishLevel{\"Done\":false}"), 1);
    EXPECT_EQ(count("AnimateCameraOnFinish{}"), 0);
}

}  // namespace
