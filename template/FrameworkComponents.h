#pragma once
// Registers every component class of the framework, and the engine's built-in ones, with a registry.

#include "engine/core/ComponentRegistry.h"

namespace Template {
void RegisterFrameworkComponents(engine::ComponentRegistry& registry);
}
