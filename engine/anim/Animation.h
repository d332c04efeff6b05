#pragma once
// The animation module: animation controllers and the frame step that gives them their pose.
//
//   AnimationController        see AnimationController.h
//   RegisterAnimation(registry) registers the module's components
//   AnimateScene(scene, dt)    the Animation phase: every active, enabled controller of the scene
//                              takes its pose for this frame and advances its phase by dt seconds
//   InstallAnimation(runtime)  registers the components and joins the frame: the controllers of the
//                              active scene are animated with scaled frame time once a frame

#include "engine/anim/AnimationController.h"
#include "engine/core/Runtime.h"
#include "engine/scene_io/ComponentRegistry.h"

namespace engine {

void RegisterAnimation(ComponentRegistry& registry);
void AnimateScene(const Scene& scene, float deltaTime);
void InstallAnimation(Runtime& runtime);

}  // namespace engine
