#pragma once
// EngineParts on the engine's physics, navigation, animation and render modules.

#include "game/EngineParts.h"

// Installs the module-backed parts (what every app does before it runs a level).
void InstallModuleParts();
