#pragma once
// Carries the formation of crowd slots (its children) with the leader: copies the leader's position
// every frame but not its rotation, so the formation keeps its orientation while the leader turns.

#include "engine/core/Component.h"
#include "engine/core/ClassDesc.h"

class TargetTransformsController : public engine::Component {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }

    void OnFrame() override;

    // Authored: the leader
    engine::Ref<engine::SceneObject> _transform;
};
