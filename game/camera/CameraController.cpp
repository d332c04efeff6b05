/*
 * Moves the camera through three stages: a flight to its starting place, following the leader, and
 * a sweep to the finish. The flag _canMove passes the position between them: the flight routine
 * raises it on arrival, OnLateFrame writes the position only while it is up, and
 * AnimateCameraOnFinish lowers it before the sweep starts. OnFirstFrame has to run first, since it
 * fetches the config that the routines and the offset growth read. Signals on the bus drive the
 * growth and the finish, and others announce the end of the flight and of the level.
 */
#include "game/camera/CameraController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "game/camera/OnCameraIsOnStart.h"
#include "game/camera/OnWin.h"
#include "game/config/ConfigsHandler.h"
#include "game/crowd/AnimateCameraOnFinish.h"
#include "game/crowd/OnIncreaseCameraFOV.h"
#include "game/finish/FinishTriggerController.h"
#include "game/visuals/BuildingMaterialSetter.h"
#include "template/signal/SignalBus.h"

using Template::Scripts::DI::In;

const engine::ClassDesc& CameraController::Desc() {
    static const engine::ClassDesc desc =
        engine::ClassDesc::Of<CameraController, Template::Scripts::DI::InjectedMono>("CameraController")
            .Slot("_configsHandler", &CameraController::_configsHandler, In)
            .Field("_difference", &CameraController::_difference)
            .Field("_mainCharacter", &CameraController::_mainCharacter)
            .Field("_finalPos", &CameraController::_finalPos)
            .Field("_animFinalPos", &CameraController::_animFinalPos);
    return desc;
}

// Growth compounds, because IncreaseCameraFOV stores the result as the next input. With a band of
// 3 to 6, Coefficient 1 and DivisionCoefficient 10, a component of 10 stays 10 at count 2, becomes
// 11 at count 3 and 12.1 at count 4.
engine::Vec3 CameraController::GrowOffset(engine::Vec3 offset, const CameraConfig& config, int crowdNumber) {
    if (crowdNumber < config.MinValue || crowdNumber > config.MaxValue) return offset;
    // Each component from its own old value, divided first, in single precision.
    auto grow = [&](float c) { return c + (c / config.DivisionCoefficient) * config.Coefficient; };
    return {grow(offset.x), grow(offset.y), grow(offset.z)};
}

void CameraController::OnFirstFrame() {
    _cameraConfig = _configsHandler->CameraConfig();
    auto& transform = GetTransform();
    // Read before the move below, which overwrites the place the flight has to return to.
    _startPosition = transform.Position();
    // Without _finalPos the camera is already at its start, so the flight loop ends without a step
    // and following begins.
    if (_finalPos) transform.SetPosition(_finalPos->GetTransform().Position());
    _signalBus->Sub<OnIncreaseCameraFOV>(this, &CameraController::IncreaseCameraFOV);
    _signalBus->Sub<::AnimateCameraOnFinish>(this, &CameraController::AnimateCameraOnFinish);
    StartRoutine(MoveCameraToCharacter());
}

namespace {

// The rig's trigger volumes are off while it flies, so that buildings it passes stay as they are.
void SetTriggersEnabled(engine::SceneObject& rig, bool enabled) {
    // Solid colliders on the rig keep their state; only triggers are switched.
    for (auto& c : rig.GetComponents<engine::Collider>())
        if (c->IsTrigger) c->SetEnabled(enabled);
}

}  // namespace

engine::Routine CameraController::MoveCameraToCharacter() {
    SetTriggersEnabled(Owner(), false);
    auto& transform = GetTransform();
    while (engine::Distance(transform.Position(), _startPosition) >= kStartArrival) {
        // The direction is taken anew each step and scaled by the frame time.
        const engine::Vec3 direction = (_startPosition - transform.Position()).Normalized();
        transform.SetPosition(transform.Position() + direction * engine::Time::DeltaTime() * _cameraConfig->StartingSpeed);
        co_await engine::WaitSeconds{kStartStepWait};
    }
    _canMove = true;
    _signalBus->Fire(OnCameraIsOnStart{});
    SetTriggersEnabled(Owner(), true);
}

void CameraController::OnLateFrame() {
    // Keeps following from overwriting the position while the flight or the sweep is moving the
    // camera.
    if (!_canMove || !_mainCharacter) return;
    engine::Vec3 shake{};
    if (_shakeLeft > 0) {
        shake = ShakeOffset(_shakeLeft, _shakeTime, _shakeAmplitude);
        _shakeLeft -= engine::Time::DeltaTime();
    }
    // Set from the leader's position each time, not added to the last one, so a shake leaves no
    // drift behind.
    GetTransform().SetPosition(_mainCharacter->GetTransform().Position() + _difference + shake);
}

void CameraController::Shake(float seconds, float amplitude) {
    if (seconds <= 0) return;
    // Both start equal, so the fade begins at full strength; _shakeLeft then counts down while
    // _shakeTime keeps the full length.
    _shakeLeft = _shakeTime = seconds;
    _shakeAmplitude = amplitude;
}

// Halfway through a 0.5 s shake of amplitude 0.2 the fade is 0.5, so x stays within 0.1 and y
// within 0.06 of the unshaken place.
engine::Vec3 CameraController::ShakeOffset(float left, float seconds, float amplitude) {
    if (left <= 0 || seconds <= 0) return {};
    // A few fast swings across and up and down, fading to nothing; the same on every run.
    const float elapsed = seconds - left;
    const float fade = std::min(1.0f, left / seconds);
    const float a = amplitude * fade;
    return {a * std::sin(elapsed * 71.0f), a * 0.6f * std::sin(elapsed * 53.0f + 1.3f), 0};
}

void CameraController::IncreaseCameraFOV(OnIncreaseCameraFOV cameraFOV) {
    _difference = GrowOffset(_difference, *_cameraConfig, cameraFOV.CrowdNumber);
}

void CameraController::OnTriggerEntry(engine::SceneObject& other) {
    if (!other.CompareTag("DisableObject")) return;
    // Only the building entered last is remembered; one without a setter clears the memory.
    _setter = other.GetComponent<BuildingMaterialSetter>();
    if (_setter) _setter->MakeTransparent();
}

void CameraController::OnTriggerExit(engine::SceneObject& other) {
    if (!other.CompareTag("DisableObject")) return;
    if (_setter) _setter->MakeNormal();
}

void CameraController::AnimateCameraOnFinish(::AnimateCameraOnFinish) {
    _canMove = false;
    auto finish = GetScene().Find<FinishTriggerController>();
    lookAtPos = finish ? finish->Owner().Self() : engine::Ref<engine::SceneObject>();
    _mainCharacter.Reset();
    SetTriggersEnabled(Owner(), false);
    // The camera no longer follows and its triggers are off, so the building is restored here
    // rather than on a trigger exit.
    if (_setter) _setter->MakeNormal();
    // The size is tested first, so entry 1 is read only when it exists; entry 0 plays no part in
    // the sweep.
    if (_animFinalPos.size() < 2 || !_animFinalPos[1]) {
        // The won level still ends with its result screen; only the flight is missing.
        engine::Log::Error("CameraController on \"" + Owner().Name() +
                           "\" has no end point for the closing sweep (_animFinalPos needs two entries)");
        StartRoutine(WaitSomeTime());
        return;
    }
    StartRoutine(AnimateCamera());
}

engine::Routine CameraController::AnimateCamera() {
    auto& transform = GetTransform();
    // The end point is read again every step, so one that moves is still followed. The arrival
    // test comes after the wait, so at least one step is taken even from within kSweepArrival.
    for (;;) {
        if (!_animFinalPos[1]) co_return;  // the end point was destroyed under the sweep
        const engine::Vec3 end = _animFinalPos[1]->GetTransform().Position();
        const engine::Vec3 direction = (end - transform.Position()).Normalized();
        if (lookAtPos) transform.LookAt(lookAtPos->GetTransform().Position());
        transform.SetPosition(transform.Position() + direction * engine::Time::DeltaTime() * _cameraConfig->AnimationSpeed);
        co_await engine::WaitSeconds{kSweepStepWait};
        // The reference may have emptied during the wait, so it is tested again before the
        // distance is measured.
        if (!_animFinalPos[1]) co_return;
        if (engine::Distance(transform.Position(), _animFinalPos[1]->GetTransform().Position()) <= kSweepArrival) {
            StartRoutine(WaitSomeTime());
            co_return;
        }
    }
}

// Both the finished sweep and the branch without an end point come here, so OnWin follows either
// after the same delay.
engine::Routine CameraController::WaitSomeTime() {
    co_await engine::WaitSeconds{kWinDelay};
    _signalBus->Fire(OnWin{});
}
