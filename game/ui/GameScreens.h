#pragma once
// The level's screens in the component registry, and the operations their buttons call by name.
//
//   RegisterGameScreens   TapToPlayUI, CoinBarUI, UserInterfaceManager, WinPopUpUI, SliderUIController
//                         and the operations TapToPlayUI.OnButtonDown and WinPopUpUI.OnPressButton;
//                         the shop: Wardrobe, ShopUI, ShopCard, the shop's record and its operations;
//                         the rewards: GameSave, DailyRewardUI (and its record), OfflineBonusUI

namespace engine {
class ComponentRegistry;
}

void RegisterGameScreens(engine::ComponentRegistry& registry);
