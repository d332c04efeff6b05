#pragma once
// A test component with an authored field of every kind a scene file can hold. Its creation step
// records what its references show at that moment: "holder.Creation <target's name> under <its parent's name>".

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/ClassDesc.h"
#include "tests/engine/Probe.h"

namespace engine_test {

enum class Mode { Idle = 0, Walk = 1, Run = 2 };

class Holder : public engine::Component {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }

    bool Flag = false;
    int Count = 0;
    std::int64_t Big = 0;
    float Speed = 0;
    double Precise = 0;
    std::string Title;
    engine::Vec2 Size{};
    engine::Vec3 Offset{};
    engine::Quat Turn{};
    engine::Color Tint{};
    Mode Kind = Mode::Idle;
    engine::Ref<engine::SceneObject> Target;
    engine::Ref<Probe> Buddy;
    std::vector<int> Numbers;
    std::vector<engine::Ref<engine::SceneObject>> Waypoints;

    void OnCreation() override;
};

}  // namespace engine_test
