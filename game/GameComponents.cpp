#include "game/GameComponents.h"

#include "game/ui/TapToContinue.h"

void RegisterGameComponents(engine::ComponentRegistry& registry) { registry.Add(TapToContinue::Desc()); }
