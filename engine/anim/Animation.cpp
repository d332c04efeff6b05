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

void InstallAnimation(Runtime& runtime) {
    RegisterAnimation(runtime.Registry());
    runtime.AddFrameTask([&runtime] {
        if (runtime.HasScene()) AnimateScene(runtime.ActiveScene(), Time::DeltaTime());
    });
}

}  // namespace engine
