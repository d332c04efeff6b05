#include "engine/runtime/EngineComponents.h"

#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

namespace engine {

void RegisterEngineComponents(ComponentRegistry& registry) {
    registry.Add(Camera::Desc());
    RegisterPhysicsComponents(registry);
}

}  // namespace engine
