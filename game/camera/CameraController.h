#pragma once
// The level's camera rig: the opening flight from _finalPos back to the camera's own place (then
// OnCameraIsOnStart), following the leader at the offset _difference late in every frame, the
// offset's growth while the crowd count lies in [MinValue, MaxValue], see-through buildings inside
// its trigger volume, and the closing sweep to _animFinalPos[1] facing the finish line (then, 2 s
// later, OnWin).
//
//   GrowOffset(offset, config, n)     the offset after one recruit that brings the count to n
//   Shake(seconds, amplitude)         a short shake of the following camera, fading out; a new one
//                                     replaces one still running
//   ShakeOffset(left, seconds, amplitude)   the shake's displacement with `left` seconds to go

#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/ClassDesc.h"
#include "game/config/CameraConfig.h"
#include "template/di/InjectedMono.h"

class BuildingMaterialSetter;
class ConfigsHandler;
struct OnIncreaseCameraFOV;
struct AnimateCameraOnFinish;

class CameraController : public Template::Scripts::DI::InjectedMono {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }

    static constexpr float kStartArrival = 3;      // strictly closer ends the opening flight
    static constexpr float kStartStepWait = 0.01f;
    static constexpr float kSweepArrival = 1;      // at most this far ends the sweep
    static constexpr float kSweepStepWait = 0.001f;
    static constexpr float kWinDelay = 2;

    [[nodiscard]] static engine::Vec3 GrowOffset(engine::Vec3 offset, const CameraConfig& config, int crowdNumber);
    [[nodiscard]] static engine::Vec3 ShakeOffset(float left, float seconds, float amplitude);
    void Shake(float seconds, float amplitude);

    void OnFirstFrame() override;
    void OnLateFrame() override;
    void OnTriggerEntry(engine::SceneObject& other) override;
    void OnTriggerExit(engine::SceneObject& other) override;

    engine::Routine MoveCameraToCharacter();
    void IncreaseCameraFOV(OnIncreaseCameraFOV cameraFOV);
    void AnimateCameraOnFinish(::AnimateCameraOnFinish finish);
    engine::Routine AnimateCamera();
    engine::Routine WaitSomeTime();

    // For tests and tools
    [[nodiscard]] bool CanMove() const noexcept { return _canMove; }
    [[nodiscard]] engine::Ref<BuildingMaterialSetter> Setter() const { return _setter; }

    // Authored
    engine::Vec3 _difference{};
    engine::Ref<engine::SceneObject> _mainCharacter;
    engine::Ref<engine::SceneObject> _finalPos;
    std::vector<engine::Ref<engine::SceneObject>> _animFinalPos;

private:
    engine::Ref<ConfigsHandler> _configsHandler;
    std::shared_ptr<const CameraConfig> _cameraConfig;
    engine::Vec3 _startPosition{};
    engine::Ref<engine::SceneObject> lookAtPos;
    bool _canMove = false;
    float _shakeLeft = 0, _shakeTime = 0, _shakeAmplitude = 0;
    engine::Ref<BuildingMaterialSetter> _setter;
};
