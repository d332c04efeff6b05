#pragma once
// Owns the crowd slots, hands them out in list order, keeps the crowd count (slots handed out minus
// followers caught) and, at the finish, decides the level: 5 or more wins.
//
//   CrowdNumber / SetCrowdNumber      the count, not clamped
//   GetFreeTarget()                   first slot not yet taken, or null; counts the recruit in and fires
//                                     OnIncreaseCameraFOV. The caller marks the slot taken.
//   CheckTheCrowdNumber(signal)       listener of OnFinishCheckCrowdNumber: OnFinishLevel, and when won
//                                     AnimateCameraOnFinish after it

#include <memory>
#include <vector>

#include "engine/core/ClassDesc.h"
#include "game/crowd/Targets.h"
#include "template/di/InjectedMono.h"

struct OnFinishCheckCrowdNumber;

class CrowdTargetController : public Template::Scripts::DI::InjectedMono {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }

    static constexpr int kWinningCrowd = 5;

    void OnFirstFrame() override;

    [[nodiscard]] int CrowdNumber() const noexcept { return _crowdNumber; }
    void SetCrowdNumber(int value) noexcept { _crowdNumber = value; }

    [[nodiscard]] std::shared_ptr<Targets> GetFreeTarget();
    void CheckTheCrowdNumber(OnFinishCheckCrowdNumber number);

    [[nodiscard]] const std::vector<std::shared_ptr<Targets>>& Slots() const noexcept { return _targets; }

    // Authored
    std::vector<engine::Ref<engine::SceneObject>> _targetTransforms;
    // Slots placed in front of the formation's, by code (scene files give formation points only)
    std::vector<std::shared_ptr<Targets>> _targets;

private:
    int _crowdNumber = 0;
};
