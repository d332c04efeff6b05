/*
 * Listens on the signal bus for the end of the level and, on a win, plays the listed effects at
 * one point above the leader.
 */
#include "game/finish/WinConfetti.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "game/crowd/OnFinishLevel.h"
#include "game/neutrals/ParticleSystemController.h"
#include "game/player/MovementController.h"
#include "template/signal/SignalBus.h"

const engine::ClassDesc& WinConfetti::Desc() {
    static const engine::ClassDesc desc = engine::ClassDesc::Of<WinConfetti, Template::Scripts::DI::InjectedMono>("WinConfetti")
                                              .Field("_effects", &WinConfetti::_effects);
    return desc;
}

void WinConfetti::OnFirstFrame() { _signalBus->Sub<OnFinishLevel>(this, &WinConfetti::OnFinish); }

void WinConfetti::OnFinish(OnFinishLevel finishLevel) {
    if (!finishLevel.Done) return;
    // Looked up at each win, not kept from the first frame; with no leader found, nothing plays.
    const auto leader = GetScene().Find<MovementController>();
    if (!leader) return;
    const engine::Vec3 p = leader->GetTransform().Position();
    for (const auto& effect : _effects) ParticleSystemController::PlayAt(effect, {p.x, p.y + kAbove, p.z});
}
