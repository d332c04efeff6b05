#include "engine/anim/Animation.h"

#include "engine/anim/SceneRoster.h"
#include "engine/core/Prefetch.h"
#include "engine/core/Time.h"

namespace engine {

void RegisterAnimation(ComponentRegistry& registry) { registry.Add(AnimationController::Desc()); }

void AnimateScene(const Scene& scene, float deltaTime) {
    const auto* roster = SceneRoster<AnimationController>::Find(scene);
    if (!roster) return;
    const auto& items = roster->Items();
    // The controllers lie all over the heap: each is asked for a few turns before its own.
    constexpr std::size_t kAhead = 24;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i + kAhead < items.size()) PrefetchShared(items[i + kAhead].Address(), 4);
        if (AnimationController* c = items[i].Get()) c->Animate(deltaTime);
    }
}

void InstallAnimation(FramePhases& phases, ComponentRegistry& registry) {
    RegisterAnimation(registry);
    phases.Join(FramePhase::Animation, "animation", [](Scene& scene) { AnimateScene(scene, Time::DeltaTime()); }).Release();
}

}  // namespace engine
