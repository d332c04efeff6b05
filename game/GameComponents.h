#pragma once
// Registers every component class of the game with a registry.

#include "engine/scene_io/ComponentRegistry.h"

void RegisterGameComponents(engine::ComponentRegistry& registry);
