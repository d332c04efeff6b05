#pragma once
// The animation module: animation controllers and the frame step that gives them their pose.
//
//   AnimationController        see AnimationController.h
//   RegisterAnimation(registry) registers the module's components
//   AnimateScene(scene, dt)    the Animation phase: every active, enabled controller of the scene
//                              takes its pose for this frame and advances its phase by dt seconds
//   InstallAnimation(phases, registry)   registers the components and joins the Animation phase: the
//                              controllers of the scene are animated with scaled frame time

#include "engine/anim/AnimationController.h"
#include "engine/core/FramePhases.h"
#include "engine/core/ComponentRegistry.h"

namespace engine {

void RegisterAnimation(ComponentRegistry& registry);
void AnimateScene(const Scene& scene, float deltaTime);
void InstallAnimation(FramePhases& phases, ComponentRegistry& registry);

}  // namespace engine
