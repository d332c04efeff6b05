#pragma once
// Keeps its object (a canvas) turned toward the main camera, re-aiming every 0.5 s while active.

#include "engine/core/Component.h"
#include "engine/core/ClassDesc.h"

class CanvasRecruitController : public engine::Component {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }

    static constexpr float kAimInterval = 0.5f;

    void OnActivation() override;
    void OnDeactivation() override;
    engine::Routine LookAtMainCam();
};
