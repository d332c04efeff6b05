#include "game/GameComponents.h"

#include "game/ui/GameScreens.h"

void RegisterGameComponents(engine::ComponentRegistry& registry) { RegisterGameScreens(registry); }
