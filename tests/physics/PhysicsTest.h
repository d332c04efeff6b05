#pragma once
// The fixture of the physics tests: a runtime with physics installed, a scene built in code, and a
// component that writes down every trigger entry and exit it receives.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/physics/Physics.h"

namespace physics_test {

// The shared record: "<label>.Entry(<other's name>)" or "<label>.Exit(<other's name>)", and
// "<label>.Frame" for listeners that note their per-frame step.
[[nodiscard]] std::vector<std::string>& Record();
[[nodiscard]] std::vector<std::string> TakeRecord();

class TriggerListener : public engine::Component {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }

    std::string Label = "?";  // authored, so that copies keep it
    bool noteFrames = false;
    std::function<void(TriggerListener&, engine::SceneObject& other, bool entry)> hook;  // runs after the note

    void OnTriggerEntry(engine::SceneObject& other) override { Note(other, true); }
    void OnTriggerExit(engine::SceneObject& other) override { Note(other, false); }
    void OnFrame() override {
        if (noteFrames) Record().push_back(Label + ".Frame");
    }

private:
    void Note(engine::SceneObject& other, bool entry) {
        Record().push_back(Label + (entry ? ".Entry(" : ".Exit(") + other.Name() + ")");
        if (hook) hook(*this, other, entry);
    }
};

class PhysicsTest : public ::testing::Test {
public:
    PhysicsTest() {
        engine::InstallPhysics(rt.Phases(), rt.Registry());
        Record().clear();
    }
    ~PhysicsTest() override {
        // Hooks capture the test body's locals, which are gone by the time the runtime tears down.
        if (rt.HasScene())
            for (auto* o : rt.ActiveScene().AllObjects())
                for (auto& l : o->GetComponents<TriggerListener>()) l->hook = nullptr;
        Record().clear();
    }

    // Loads a one-scene build list whose scene `build` fills (nothing by default).
    void Load(std::function<void(engine::Scene&)> build = [](engine::Scene&) {}) {
        rt.SetBuildList({{"code", "", std::move(build)}});
        rt.LoadSceneNow(0);
    }
    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) rt.RunFrame(1.0f / 60.0f);
    }
    [[nodiscard]] engine::Scene& Scene() { return rt.ActiveScene(); }

    // An object at `position` with a listener labelled like the object.
    engine::SceneObject& Object(const std::string& name, engine::Vec3 position = {}) {
        engine::SceneObject& o = Scene().CreateObject(name);
        o.GetTransform().SetPosition(position);
        auto l = std::make_shared<TriggerListener>();
        l->Label = name;
        o.Attach(l);
        return o;
    }
    static engine::Ref<engine::SphereCollider> Sphere(engine::SceneObject& o, float radius, bool trigger) {
        auto c = o.AddComponent<engine::SphereCollider>();
        c->Radius = radius;
        c->IsTrigger = trigger;
        return c;
    }
    static engine::Ref<engine::BoxCollider> Box(engine::SceneObject& o, engine::Vec3 size, bool trigger) {
        auto c = o.AddComponent<engine::BoxCollider>();
        c->Size = size;
        c->IsTrigger = trigger;
        return c;
    }
    static void MoveTo(engine::SceneObject& o, engine::Vec3 position) { o.GetTransform().SetPosition(position); }

    engine::LogCapture logs;  // declared first: outlives the runtime, so teardown messages are caught too
    engine::Runtime rt;
};

}  // namespace physics_test
