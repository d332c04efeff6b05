#pragma once
// Registers every component class of the game with a registry.

#include "engine/core/ComponentRegistry.h"

void RegisterGameComponents(engine::ComponentRegistry& registry);
