/*
 * Plays a sound as soon as the object tagged MainCharacter enters the trigger, then leaves a
 * routine to fire the crowd check on the signal bus after a short wait. Objects with another tag
 * are ignored.
 */
#include "game/finish/FinishTriggerController.h"

#include "engine/audio/Audio.h"
#include "engine/core/SceneObject.h"
#include "game/finish/OnFinishCheckCrowdNumber.h"
#include "template/signal/SignalBus.h"

const engine::ClassDesc& FinishTriggerController::Desc() {
    static const engine::ClassDesc desc =
        engine::ClassDesc::Of<FinishTriggerController, Template::Scripts::DI::InjectedMono>("FinishTriggerController");
    return desc;
}

void FinishTriggerController::OnTriggerEntry(engine::SceneObject& other) {
    if (!other.CompareTag("MainCharacter")) return;
    engine::Sound::Play("finish", 0.9f);
    StartRoutine(WaitSomeTime());
}

engine::Routine FinishTriggerController::WaitSomeTime() {
    co_await engine::WaitSeconds{kCheckDelay};
    _signalBus->Fire(OnFinishCheckCrowdNumber{});
}
