/*
 * Fills a registry with the camera's description directly and the rest through each module's own
 * function, so classes added there need no change here.
 */
#include "engine/runtime/EngineComponents.h"

#include "engine/anim/Animation.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderData.h"

namespace engine {

void RegisterEngineComponents(ComponentRegistry& registry) {
    registry.Add(Camera::Desc());
    RegisterPhysicsComponents(registry);
    RegisterNavigationComponents(registry);
    RegisterAnimation(registry);
    RegisterRender(registry);
}

}  // namespace engine
