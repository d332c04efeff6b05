#include "game/ui/GameScreens.h"

#include "engine/scene_io/ComponentRegistry.h"
#include "engine/ui/UiOperations.h"
#include "game/ui/CoinBarUI.h"
#include "game/ui/CoinFlight.h"
#include "game/ui/CrowdPopups.h"
#include "game/ui/SliderUIController.h"
#include "game/ui/TapToPlayUI.h"
#include "game/ui/UserInterfaceManager.h"
#include "game/ui/WinPopUpUI.h"

void RegisterGameScreens(engine::ComponentRegistry& registry) {
    registry.Add(TapToPlayUI::Desc());
    registry.Add(CoinBarUI::Desc());
    registry.Add(UserInterfaceManager::Desc());
    registry.Add(WinPopUpUI::Desc());
    registry.Add(SliderUIController::Desc());
    registry.Add(CrowdPopups::Desc());
    registry.Add(CoinFlight::Desc());
    engine::UiOperations::Add<TapToPlayUI>("OnButtonDown", &TapToPlayUI::OnButtonDown);
    engine::UiOperations::Add<WinPopUpUI>("OnPressButton", &WinPopUpUI::OnPressButton);
}
