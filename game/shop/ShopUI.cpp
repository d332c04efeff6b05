/*
 * Shows and hides the shop and keeps its coin label current. Wallet signals carry the new total to
 * the label, even while the shop is closed; the late frame catches changes to the store that came
 * without one.
 */
#include "game/shop/ShopUI.h"

#include "game/shop/Wardrobe.h"
#include "game/ui/CoinBarUI.h"
#include "template/signal/SignalBus.h"

const engine::ClassDesc& ShopUI::Desc() {
    static const engine::ClassDesc desc = engine::ClassDesc::Of<ShopUI, Template::Scripts::DI::InjectedMono>("ShopUI")
                                              .Field("_view", &ShopUI::_view)
                                              .Field("_coinsText", &ShopUI::_coinsText);
    return desc;
}

void ShopUI::OnFirstFrame() {
    _view->SetActive(false);
    _signalBus->Sub<OnWalletChanged>(this, &ShopUI::OnWallet);
}

void ShopUI::OnLateFrame() {
    // Compared with the last total shown, so the text is set only when the total differs.
    if (IsOpen() && Wardrobe::Coins() != _shown) ShowCoins(Wardrobe::Coins());
}

void ShopUI::Open() {
    ShowCoins(Wardrobe::Coins());
    _view->SetActive(true);
}

void ShopUI::Close() { _view->SetActive(false); }

void ShopUI::OnWallet(OnWalletChanged changed) { ShowCoins(changed.Coins); }

void ShopUI::ShowCoins(float coins) {
    _shown = coins;
    _coinsText->SetText(CoinBarUI::PlainNumber(coins));
}
