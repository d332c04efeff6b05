#pragma once
// The shop screen: opened from the start screen's SHOP button, closed with its own button. Its coin
// label shows the stored total, as the start screen's counter does, and follows every purchase.
//
//   OnFirstFrame   hides the shop; follows OnWalletChanged
//   OnLateFrame    while open, shows the stored total again when it moved (coins paid in by others)
//   Open / Close   bound to the SHOP button and to the shop's close button
//   IsOpen         whether it shows

#include "engine/core/SceneObject.h"
#include "engine/core/ClassDesc.h"
#include "engine/ui/Label.h"
#include "game/shop/OnWalletChanged.h"
#include "template/di/InjectedMono.h"

class ShopUI : public Template::Scripts::DI::InjectedMono {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }

    void OnFirstFrame() override;
    void OnLateFrame() override;
    void Open();
    void Close();
    [[nodiscard]] bool IsOpen() const { return _view && _view->ActiveSelf(); }

    engine::Ref<engine::SceneObject> _view;
    engine::Ref<engine::Label> _coinsText;

private:
    void OnWallet(OnWalletChanged changed);
    void ShowCoins(float coins);

    float _shown = -1;  // the total on the label
};
