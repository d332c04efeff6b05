#include "engine/anim/Animation.h"

#include "engine/anim/SceneRoster.h"
#include "engine/core/Time.h"

namespace engine {

void RegisterAnimation(ComponentRegistry& registry) { registry.Add(AnimationController::Desc()); }

void AnimateScene(const Scene& scene, float deltaTime) {
    const auto* roster = SceneRoster<AnimationController>::Find(scene);
    if (!roster) return;
    for (const Ref<AnimationController>& controller : roster->Items())
        if (AnimationController* c = controller.Get()) c->Animate(deltaTime);
}

void InstallAnimation(FramePhases& phases, ComponentRegistry& registry) {
    RegisterAnimation(registry);
    phases.Join(FramePhase::Animation, "animation", [](Scene& scene) { AnimateScene(scene, Time::DeltaTime()); }).Release();
}

}  // namespace engine
