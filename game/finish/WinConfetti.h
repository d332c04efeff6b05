#pragma once
// A burst of confetti over the leader the moment it crosses the finish with a winning crowd.
//
//   OnFinish(finishLevel)   listener of OnFinishLevel: when Done, plays every effect over the leader
//   _effects   authored: objects carrying a ParticleEffect (one colour each)

#include <vector>

#include "engine/core/ClassDesc.h"
#include "template/di/InjectedMono.h"

struct OnFinishLevel;

class WinConfetti : public Template::Scripts::DI::InjectedMono {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }

    static constexpr float kAbove = 3;  // units over the leader's feet

    void OnFirstFrame() override;
    void OnFinish(OnFinishLevel finishLevel);

    std::vector<engine::Ref<engine::SceneObject>> _effects;
};
