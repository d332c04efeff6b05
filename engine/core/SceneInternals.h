#pragma once
// The engine's own way into a scene: its building, its frame steps and its teardown, which the
// public header keeps private. The runtime, the scene loader, the copier and scene objects use it;
// nothing above the engine includes it (the include check refuses that): a game drives scenes
// through the runtime (engine/runtime/Runtime.h).
//
//   Start                      ends building: creation and activation steps of active objects
//   RunFirstFrameSteps / RunFrameSteps / RunLateFrameSteps   one frame's component steps
//   FlushDestroyed             carries out the destructions requested during the frame
//   NotifyApplicationQuit      the application-quit steps
//   Teardown                   deactivation and destruction steps of everything, then release
//   HoldLifecycle / ReleaseLifecycle / DropHold
//                              a copy into a running scene holds the lifecycle until it is whole;
//                              the release gives the copy's active objects their creation and
//                              activation steps (the drop gives up a hold after a failed copy)
//   AdoptChildren              while building: each child under its parent, in list order, in one
//                              pass (the scene loader's hierarchy, which it has checked for cycles)
//   OnAttached / OnReparented  a scene object tells its scene of a new component, a new parent
//   Roots                      the scene's root list itself, for a scene object that moves

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Scene.h"

namespace engine {

struct SceneInternals {
    static void Start(Scene& scene) { scene.Start(); }
    static void RunFirstFrameSteps(Scene& scene) { scene.RunFirstFrameSteps(); }
    static void RunFrameSteps(Scene& scene) { scene.RunFrameSteps(); }
    static void RunLateFrameSteps(Scene& scene) { scene.RunLateFrameSteps(); }
    static void FlushDestroyed(Scene& scene) { scene.FlushDestroyed(); }
    static void NotifyApplicationQuit(Scene& scene) { scene.NotifyApplicationQuit(); }
    static void Teardown(Scene& scene) { scene.Teardown(); }

    static void HoldLifecycle(Scene& scene) noexcept { scene.HoldLifecycle(); }
    static void ReleaseLifecycle(Scene& scene, SceneObject& copiedRoot) { scene.ReleaseLifecycle(copiedRoot); }
    static void DropHold(Scene& scene) noexcept { scene.DropHold(); }
    static void AdoptChildren(Scene& scene, const std::vector<std::pair<SceneObject*, SceneObject*>>& childAndParent) {
        scene.AdoptChildren(childAndParent);
    }

    static void OnAttached(Scene& scene, Component& component) { scene.OnAttached(component); }
    static void OnReparented(Scene& scene, SceneObject& object, SceneObject* oldParent) {
        scene.OnReparented(object, oldParent);
    }
    [[nodiscard]] static std::vector<std::shared_ptr<SceneObject>>& Roots(Scene& scene) noexcept { return scene._roots; }
};

}  // namespace engine
