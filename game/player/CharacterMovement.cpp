/*
 * Each frame turns the object to the direction MovementController worked out from the drag. It
 * does not move anything; MovementController steps along the forward axis set here.
 */
#include "game/player/CharacterMovement.h"

#include "engine/core/SceneObject.h"
#include "game/player/MovementController.h"
#include "game/player/OnAllowRotation.h"
#include "template/signal/SignalBus.h"

const engine::ClassDesc& CharacterMovement::Desc() {
    static const engine::ClassDesc desc =
        engine::ClassDesc::Of<CharacterMovement, Template::Scripts::DI::InjectedMono>("CharacterMovement");
    return desc;
}

void CharacterMovement::OnFirstFrame() {
    _movementController = GetComponent<MovementController>();
    // The leading :: is needed, as inside the class the plain name means the method.
    _signalBus->Sub<::OnAllowRotation>(this, &CharacterMovement::OnAllowRotation);
}

void CharacterMovement::OnFrame() {
    if (!_movementController) return;
    const engine::Vec3 direction = _movementController->DirectionToMove();
    // A zero direction gives nothing to look along, so the last facing is kept.
    if (direction == engine::Vec3::Zero() || !_canRotate) return;
    const engine::Quat rotation = engine::Quat::LookRotation(direction, engine::Vec3::Up());
    GetTransform().SetRotation(rotation);
    // Passed on because MovementController turns the transform to its own _rotation on release.
    _movementController->SetRotation(rotation);
}

void CharacterMovement::OnAllowRotation(::OnAllowRotation allowRotation) { _canRotate = allowRotation.CanRotate; }
