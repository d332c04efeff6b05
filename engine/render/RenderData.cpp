/*
 * Connects the render components to the frame: InstallRender registers them and joins a callback
 * to the Render phase, which looks up the scene's active effects and advances each one.
 */
#include "engine/render/RenderData.h"

#include "engine/anim/SceneRoster.h"
#include "engine/core/Time.h"

namespace engine {

void RegisterRender(ComponentRegistry& registry) {
    registry.Add(Renderer::Desc());
    registry.Add(MeshRenderer::Desc());
    registry.Add(SpriteRenderer::Desc());
    registry.Add(ParticleEffect::Desc());
}

void AdvanceParticles(const Scene& scene, float deltaTime) {
    const auto* effects = ActiveParticleEffects(scene);
    // A scene without a roster of effects has nothing to advance.
    if (!effects) return;
    for (const Ref<ParticleEffect>& effect : *effects)
        if (ParticleEffect* e = effect.Get()) e->Advance(deltaTime);
}

void InstallRender(FramePhases& phases, ComponentRegistry& registry) {
    RegisterRender(registry);
    phases.Join(FramePhase::Render, "particles", [](Scene& scene) { AdvanceParticles(scene, Time::DeltaTime()); }).Release();
}

const std::vector<Ref<Renderer>>* ActiveRenderers(const Scene& scene) {
    const auto* roster = SceneRoster<Renderer>::Find(scene);
    // Points at the roster's own list, not a copy, so joins and leaves show through it.
    return roster ? &roster->Items() : nullptr;
}

const std::vector<Ref<ParticleEffect>>* ActiveParticleEffects(const Scene& scene) {
    const auto* roster = SceneRoster<ParticleEffect>::Find(scene);
    return roster ? &roster->Items() : nullptr;
}

}  // namespace engine
