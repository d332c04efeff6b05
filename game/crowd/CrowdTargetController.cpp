/*
 * Turns the authored formation points into slots, gives them out one at a time and compares the
 * count with kWinningCrowd when the finish signal arrives.
 */
#include "game/crowd/CrowdTargetController.h"

#include <algorithm>

#include "engine/audio/Audio.h"
#include "game/crowd/AnimateCameraOnFinish.h"
#include "game/crowd/OnFinishLevel.h"
#include "game/crowd/OnIncreaseCameraFOV.h"
#include "game/finish/OnFinishCheckCrowdNumber.h"
#include "template/signal/SignalBus.h"

const engine::ClassDesc& CrowdTargetController::Desc() {
    static const engine::ClassDesc desc =
        engine::ClassDesc::Of<CrowdTargetController, Template::Scripts::DI::InjectedMono>("CrowdTargetController")
            .Field("_targetTransforms", &CrowdTargetController::_targetTransforms);
    return desc;
}

void CrowdTargetController::OnFirstFrame() {
    _crowdNumber = 0;
    _signalBus->Sub<OnFinishCheckCrowdNumber>(this, &CrowdTargetController::CheckTheCrowdNumber);
    // Appends, so slots that code added before the first frame stay ahead and are given out first.
    for (const auto& point : _targetTransforms) _targets.push_back(std::make_shared<Targets>(Targets{point, false}));
}

std::shared_ptr<Targets> CrowdTargetController::GetFreeTarget() {
    for (const auto& slot : _targets) {
        // IsTarget is not set here; until the caller sets it, another call returns the same slot
        // and counts again.
        if (!slot || slot->IsTarget) continue;
        _crowdNumber += 1;
        _signalBus->Fire(OnIncreaseCameraFOV{_crowdNumber});
        // The last argument is 1.0 for a count of 1, 1.2 for 5, and stays at 2.0 from 21 on.
        engine::Sound::Play("join", 0.8f, std::min(2.0f, 1.0f + 0.05f * static_cast<float>(_crowdNumber - 1)));
        return slot;
    }
    return nullptr;
}

void CrowdTargetController::CheckTheCrowdNumber(OnFinishCheckCrowdNumber) {
    if (_crowdNumber < kWinningCrowd) {
        _signalBus->Fire(OnFinishLevel{false});
        return;
    }
    _signalBus->Fire(OnFinishLevel{true});
    _signalBus->Fire(AnimateCameraOnFinish{});
}
