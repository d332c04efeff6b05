#pragma once
// The finish line: when the leader enters its trigger volume, the crowd is counted 0.01 s later
// (OnFinishCheckCrowdNumber). Every entry of the leader runs the check again.

#include "engine/core/ClassDesc.h"
#include "template/di/InjectedMono.h"

class FinishTriggerController : public Template::Scripts::DI::InjectedMono {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }

    static constexpr float kCheckDelay = 0.01f;

    void OnTriggerEntry(engine::SceneObject& other) override;
    engine::Routine WaitSomeTime();
};
