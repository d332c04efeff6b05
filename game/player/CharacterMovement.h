#pragma once
// Turns the leader to look along the direction its drag asks for, unless rotation is switched off
// by OnAllowRotation.

#include "engine/core/ClassDesc.h"
#include "template/di/InjectedMono.h"

class MovementController;
struct OnAllowRotation;

class CharacterMovement : public Template::Scripts::DI::InjectedMono {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }

    void OnFirstFrame() override;
    void OnFrame() override;
    void OnAllowRotation(::OnAllowRotation allowRotation);

    [[nodiscard]] bool CanRotate() const noexcept { return _canRotate; }

private:
    engine::Ref<MovementController> _movementController;
    bool _canRotate = true;
};
