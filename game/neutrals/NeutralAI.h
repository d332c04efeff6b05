#pragma once
// A character that only stands, holding its sign.

#include "engine/anim/AnimationController.h"
#include "engine/core/ClassDesc.h"
#include "template/di/InjectedMono.h"

class NeutralAI : public Template::Scripts::DI::InjectedMono {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }

    void OnFirstFrame() override;

private:
    engine::Ref<engine::AnimationController> _animator;  // the object's own, looked up on its first frame
};
