#pragma once
// A level built in code for scene tests of the game's components: the composition root with the
// level's services, and helpers that place a leader, bystanders, officers and a camera. Frames are
// 0.2 s long unless a test says otherwise, so every character's decision routine ticks once a frame.
//
//   GameFixture f;  f.Build([&](Scene& s) { auto& a = f.Bystander(s, "A", {0, 0, 0}); ... });  f.Load();
//   f.Ticks(n)                    n frames of 0.2 s
//   f.Signals("OnSliderRefresh")  the fields of every such signal fired so far, with its frame

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationController.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderData.h"
#include "game/GameComponents.h"
#include "game/camera/CameraController.h"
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
#include "game/player/TargetPosTag.h"
#include "game/police/PoliceManController.h"
#include "game/visuals/BuildingMaterialSetter.h"
#include "game/visuals/MaterialsSetter.h"
#include "support/SceneFixture.h"
#include "template/di/MonoDI.h"
#include "template/signal/SignalBus.h"

namespace game_tests {

inline constexpr float kTickFrame = 0.2f;

// The content folder of the file fixtures (build list, configs, scenes).
inline std::string FixtureContent() { return std::string(CROWD_SOURCE_DIR) + "/tests/game/fixtures/content"; }

// Hands the scene's bus to the test, which fires what no component of the level sends.
class BusProbe : public Template::Scripts::DI::InjectedMono {
public:
    static const engine::ClassDesc& Desc() {
        static const engine::ClassDesc d =
            engine::ClassDesc::Of<BusProbe, Template::Scripts::DI::InjectedMono>("TestBusProbe");
        return d;
    }
    const engine::ClassDesc& GetDesc() const override { return Desc(); }
    [[nodiscard]] Template::Scripts::Signal::SignalBus& Bus() const { return *_signalBus; }
};

struct FiredSignal {
    std::int64_t frame;
    std::string type;
    nlohmann::ordered_json fields;
};

class GameFixture : public ::testing::Test {
protected:
    GameFixture() {
        RegisterGameComponents(sf.Runtime().Registry());
        // The modules in the order the app installs them, so their frame steps run as in a level, but
        // for the agents' walk: characters get their planned paths and stand, so that a test places
        // them where its case needs them.
        engine::InstallPhysics(sf.Runtime().Phases(), sf.Runtime().Registry());
        engine::RegisterNavigationComponents(sf.Runtime().Registry());
        engine::InstallAnimation(sf.Runtime().Phases(), sf.Runtime().Registry());
        engine::InstallRender(sf.Runtime().Phases(), sf.Runtime().Registry());
        _traceSink = engine::Trace::AddSink([this](const nlohmann::ordered_json& j) {
            if (j.value("event", "") == "signal")
                fired.push_back({j.value("frame", std::int64_t{0}), j.value("type", ""), j.value("fields", nlohmann::ordered_json::object())});
        });
        camera->MinValue = 1;
        camera->MaxValue = 1000;
        camera->DivisionCoefficient = 10;
        camera->StartingSpeed = 10;
        camera->AnimationSpeed = 5;
        level->NumberOfCharactersToRecruit = 10;
        character->SpeedDivisionCoefficient = 2;
        character->MinLenght = 20;
        character->MaxLenght = 16;
        neutrals->CharacterNeutralSpeed = 3;
        neutrals->CharacterIsRecruitedSpeed = 9;
        neutrals->RecruitTime = 2.5f;
        neutrals->CatchingTime = 1;
        neutrals->DestroyingTime = 0.4f;
    }
    ~GameFixture() override {
        _traceSink.Disconnect();
    }

    // The level's composition root with its services and `slotCount` crowd slots 1 unit apart on x.
    void Systems(engine::Scene& s, int slotCount) {
        auto& root = s.CreateObject("Systems");
        root.AddComponent<Template::Scripts::DI::MonoDI>();
        configs = root.AddComponent<ConfigsHandler>();
        // The test keeps write access to the records it hands over, as an author editing the files would.
        configs->_cameraConfig = engine::AssetRef<CameraConfig>(camera, "configs/camera.json");
        configs->_levelConfig = engine::AssetRef<LevelConfig>(level, "configs/level.json");
        configs->_characterConfig = engine::AssetRef<MainCharacterConfig>(character, "configs/character.json");
        configs->_policeManConfig = engine::AssetRef<PoliceManConfig>(police, "configs/police.json");
        configs->_neutralsConfig = engine::AssetRef<NeutralsConfig>(neutrals, "configs/neutrals.json");
        input = root.AddComponent<InputSystem>();
        probe = s.CreateObject("BusProbe").AddComponent<BusProbe>();
        crowd = root.AddComponent<CrowdTargetController>();
        auto& fx = s.CreateObject("Effects", &root);
        effects = fx.AddComponent<ParticleSystemController>();
        for (int i = 0; i < 5; ++i) effects->_emoji.push_back(CountingEffect(s, "emoji" + std::to_string(i), fx));
        effects->_catched = CountingEffect(s, "catched", fx);
        effects->_recruited = CountingEffect(s, "recruited", fx);
        materials = root.AddComponent<MaterialsSetter>();
        materials->_simpleShader = "building";
        materials->_transparentShader = "building_see_through";
        auto& formation = s.CreateObject("Formation");
        formation.GetTransform().SetPosition({0, 0, -50});
        for (int i = 0; i < slotCount; ++i) {
            auto& slot = s.CreateObject("slot" + std::to_string(i), &formation);
            slot.GetTransform().SetLocalPosition({static_cast<float>(i), 0, 0});
            crowd->_targetTransforms.push_back(slot.Self());
        }
        if (withRingTemplate) {
            auto& ring = s.CreateObject("FillRing");
            ring.AddComponent<FillSpriteTag>();
            ring.AddComponent<engine::SpriteRenderer>();
        }
    }

    // An effect whose every play leaves one particle that neither moves nor dies: its live
    // particles count the plays and stand where each play happened.
    static engine::Ref<engine::SceneObject> CountingEffect(engine::Scene& s, const std::string& name, engine::SceneObject& parent) {
        auto& o = s.CreateObject(name, &parent);
        auto e = o.AddComponent<engine::ParticleEffect>();
        e->Burst = 1;
        e->Rate = 0;
        e->Duration = 0;
        e->Lifetime = 1e9f;
        e->Speed = 0;
        e->Gravity = 0;
        e->MaxParticles = 64;
        return o.Self();
    }
    [[nodiscard]] engine::Ref<engine::ParticleEffect> Effect(std::string_view name) const {
        for (auto* o : effects->Owner().Children())
            if (o->Name() == name) return o->GetComponent<engine::ParticleEffect>();
        return {};
    }
    // How often the effect of that name was played.
    [[nodiscard]] int EffectCount(std::string_view name) const {
        auto e = Effect(name);
        return e ? e->Alive() : -1;
    }
    // Where the last play of that effect happened.
    [[nodiscard]] engine::Vec3 LastPlayedAt(std::string_view name) const {
        auto e = Effect(name);
        return e && e->Alive() > 0 ? e->Particles()[static_cast<std::size_t>(e->Alive() - 1)].position : engine::Vec3{};
    }

    // A parameter of the object's animation controller (false when it has none).
    [[nodiscard]] static bool Bool(const engine::SceneObject& o, std::string_view name) {
        auto a = o.GetComponent<engine::AnimationController>();
        return a && a->GetBool(name);
    }

    // The object's navigation agent; a test that asks for one on an object without it fails there.
    [[nodiscard]] static engine::NavigationAgent& NavAgent(const engine::SceneObject& o) {
        auto a = o.GetComponent<engine::NavigationAgent>();
        if (!a) throw std::logic_error("\"" + o.Name() + "\" has no NavigationAgent");
        return *a;
    }
    // The object's path planner: what its character asked of it.
    [[nodiscard]] static engine::PathPlanner& Planner(const engine::SceneObject& o) {
        auto p = o.GetComponent<engine::PathPlanner>();
        if (!p) throw std::logic_error("\"" + o.Name() + "\" has no PathPlanner");
        return *p;
    }

    // A solid box on a layer, in world space: what ray casts on that layer hit.
    engine::SceneObject& Wall(engine::Scene& s, const engine::Bounds& box, int layer) {
        auto& o = s.CreateObject("Wall");
        o.SetLayer(layer);
        o.GetTransform().SetPosition(box.center);
        o.AddComponent<engine::BoxCollider>()->Size = box.size;
        return o;
    }
    // A small trigger volume on the object, as the camera rig carries.
    static void TriggerVolume(engine::SceneObject& o) { o.AddComponent<engine::BoxCollider>()->IsTrigger = true; }
    // Whether the object's trigger volumes are on (false when it has none).
    [[nodiscard]] static bool TriggersEnabled(const engine::SceneObject& o) {
        bool any = false, on = true;
        for (auto& c : o.GetComponents<engine::Collider>())
            if (c->IsTrigger) {
                any = true;
                on = on && c->Enabled();
            }
        return any && on;
    }

    engine::SceneObject& Leader(engine::Scene& s, engine::Vec3 at) {
        auto& o = s.CreateObject("Leader");
        o.SetTag("MainCharacter");
        o.GetTransform().SetPosition(at);
        o.AddComponent<engine::AnimationController>();
        leader = o.AddComponent<MovementController>();
        o.AddComponent<CharacterMovement>();
        return o;
    }

    // A bystander whose one waypoint lies far away, so its patrol only issues requests near home.
    engine::SceneObject& Bystander(engine::Scene& s, const std::string& name, engine::Vec3 at) {
        auto& o = s.CreateObject(name);
        o.GetTransform().SetPosition(at);
        auto& wp = s.CreateObject(name + "_wp");
        wp.GetTransform().SetPosition(at + engine::Vec3{0, 0, 40});
        o.AddComponent<engine::AnimationController>();
        o.AddComponent<engine::NavigationAgent>();
        o.AddComponent<engine::PathPlanner>();
        auto ai = o.AddComponent<NeutralAIController>();
        ai->_waypointToMove.push_back(wp.Self());
        ai->_billboard = s.CreateObject(name + "_sign", &o).Self();
        o.AddComponent<AITriggerController>();
        return o;
    }

    engine::SceneObject& Officer(engine::Scene& s, const std::string& name, engine::Vec3 at) {
        auto& o = s.CreateObject(name);
        o.GetTransform().SetPosition(at);
        auto& wp = s.CreateObject(name + "_wp");
        wp.GetTransform().SetPosition(at + engine::Vec3{0, 0, 40});
        auto& car = s.CreateObject(name + "_car");
        car.GetTransform().SetPosition(at + engine::Vec3{5, 0, 0});
        o.AddComponent<engine::AnimationController>()->States = {"walk=Walk"};
        o.AddComponent<engine::NavigationAgent>();
        o.AddComponent<engine::PathPlanner>();
        auto cop = o.AddComponent<PoliceManController>();
        cop->_waypointToMove.push_back(wp.Self());
        cop->_carPos = car.Self();
        return o;
    }

    // The name of the shared material a renderer draws with, "" for none.
    [[nodiscard]] static std::string MaterialOf(const engine::Renderer& r) {
        auto m = r.SharedMaterial();
        return m ? m->Name : "";
    }
    [[nodiscard]] static engine::Color OverrideColorOf(const engine::Renderer& r, std::string_view name) {
        engine::MaterialPropertyBlock block;
        r.GetPropertyBlock(block);
        return block.GetColor(name);
    }
    [[nodiscard]] static float OverrideFloatOf(const engine::Renderer& r, std::string_view name) {
        engine::MaterialPropertyBlock block;
        r.GetPropertyBlock(block);
        return block.GetFloat(name);
    }
    [[nodiscard]] static engine::Color MainColorOf(std::string_view material) {
        auto m = engine::MaterialLibrary::Shared().Get(material);
        return m ? m->MainColor : engine::Color{};
    }

    void Build(std::function<void(engine::Scene&)> build) {
        sf.Build({testing_support::CodeScene("level", std::move(build))});
    }
    void Load() { sf.Load(0); }
    void Ticks(int n) { sf.Frames(n, kTickFrame); }
    void Frames(int n, float dt) { sf.Frames(n, dt); }
    [[nodiscard]] engine::Scene& Scene() { return sf.Scene(); }
    [[nodiscard]] engine::InputState& Pointer() { return sf.Runtime().GetInput(); }

    [[nodiscard]] std::vector<FiredSignal> Signals(std::string_view type) const {
        std::vector<FiredSignal> out;
        for (const auto& s : fired)
            if (s.type == type) out.push_back(s);
        return out;
    }
    [[nodiscard]] std::vector<std::string> SignalTypes() const {
        std::vector<std::string> out;
        for (const auto& s : fired) out.push_back(s.type);
        return out;
    }

    testing_support::SceneFixture sf;
    bool withRingTemplate = true;
    std::vector<FiredSignal> fired;
    engine::Connection _traceSink;

    std::shared_ptr<CameraConfig> camera = std::make_shared<CameraConfig>();
    std::shared_ptr<LevelConfig> level = std::make_shared<LevelConfig>();
    std::shared_ptr<MainCharacterConfig> character = std::make_shared<MainCharacterConfig>();
    std::shared_ptr<PoliceManConfig> police = std::make_shared<PoliceManConfig>();
    std::shared_ptr<NeutralsConfig> neutrals = std::make_shared<NeutralsConfig>();

    engine::Ref<ConfigsHandler> configs;
    engine::Ref<InputSystem> input;
    engine::Ref<CrowdTargetController> crowd;
    engine::Ref<ParticleSystemController> effects;
    engine::Ref<MaterialsSetter> materials;
    engine::Ref<MovementController> leader;
    engine::Ref<BusProbe> probe;

    template <class T>
    void Fire(T signal) {
        probe->Bus().Fire(std::move(signal));
    }
};

}  // namespace game_tests
