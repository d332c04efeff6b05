/*
 * Looks up, moves and starts effect objects for other classes. The effects are moved and not
 * copied, and the static functions work on the object they are given. Empty references are ignored
 * throughout, so an absent effect does not stop its caller.
 */
#include "game/neutrals/ParticleSystemController.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/ParticleEffect.h"

const engine::ClassDesc& ParticleSystemController::Desc() {
    static const engine::ClassDesc desc =
        engine::ClassDesc::Of<ParticleSystemController, Template::Scripts::DI::InjectedMono>("ParticleSystemController")
            .Field("_emoji", &ParticleSystemController::_emoji)
            .Field("_catched", &ParticleSystemController::_catched)
            .Field("_recruited", &ParticleSystemController::_recruited);
    return desc;
}

// With five entries, 4 is the last valid index. For 5 the caller gets an empty reference, which
// PlayAt, MoveTo and Play ignore, so the log is the one sign of it.
engine::Ref<engine::SceneObject> ParticleSystemController::Emoji(std::size_t index) const {
    if (index < _emoji.size()) return _emoji[index];
    engine::Log::Error("ParticleSystemController on \"" + Owner().Name() + "\" has no emoji entry " +
                       std::to_string(index));
    return {};
}

void ParticleSystemController::MoveTo(const engine::Ref<engine::SceneObject>& effect, engine::Vec3 point) {
    if (effect) effect->GetTransform().SetPosition(point);
}

void ParticleSystemController::PlayAt(const engine::Ref<engine::SceneObject>& effect, engine::Vec3 point) {
    if (!effect) return;
    // Moved before it starts, so it does not begin at the previous user's spot.
    effect->GetTransform().SetPosition(point);
    Play(effect);
}

void ParticleSystemController::Play(const engine::Ref<engine::SceneObject>& effect) {
    if (!effect) return;
    if (auto particles = effect->GetComponent<engine::ParticleEffect>()) particles->Play();
}
