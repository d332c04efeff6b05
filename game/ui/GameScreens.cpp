/*
 * Fills the component registry with the descriptions of the level, shop and reward screens, and
 * ties operation names to the methods that buttons call. Each component passes its Desc(), while
 * an operation is added under its class with a name and a method pointer. The two loader calls sit
 * among them but take no registry.
 */
#include "game/ui/GameScreens.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/UiOperations.h"
#include "game/rewards/DailyRewardRecord.h"
#include "game/rewards/DailyRewardUI.h"
#include "game/rewards/GameSave.h"
#include "game/rewards/OfflineBonusUI.h"
#include "game/shop/ShopCard.h"
#include "game/shop/ShopCatalog.h"
#include "game/shop/ShopUI.h"
#include "game/shop/Wardrobe.h"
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
    // Buttons find the method by this string, not by the C++ name, so renaming the method is
    // harmless here but changing the string breaks the buttons that use it.
    engine::UiOperations::Add<TapToPlayUI>(registry, "OnButtonDown", &TapToPlayUI::OnButtonDown);
    engine::UiOperations::Add<WinPopUpUI>(registry, "OnPressButton", &WinPopUpUI::OnPressButton);
    ShopCatalog::RegisterLoader();
    registry.Add(Wardrobe::Desc());
    registry.Add(ShopUI::Desc());
    registry.Add(ShopCard::Desc());
    engine::UiOperations::Add<ShopUI>(registry, "Open", &ShopUI::Open);
    engine::UiOperations::Add<ShopUI>(registry, "Close", &ShopUI::Close);
    engine::UiOperations::Add<ShopCard>(registry, "OnPress", &ShopCard::OnPress);
    RegisterDailyRewardLoader();
    registry.Add(GameSave::Desc());
    registry.Add(DailyRewardUI::Desc());
    registry.Add(OfflineBonusUI::Desc());
    engine::UiOperations::Add<DailyRewardUI>(registry, "OnCollect", &DailyRewardUI::OnCollect);
}
