#pragma once
// Registers the engine's built-in component classes (cameras, colliders, navigation, animation
// controllers, renderers, particle effects) with a registry.

#include "engine/core/ComponentRegistry.h"

namespace engine {
void RegisterEngineComponents(ComponentRegistry& registry);
}
