#pragma once
// One look's card in the shop: its name, its colours, and a badge that tells at a glance what a tap
// does: "WORN" (green, it is on), "WEAR" (blue, owned), the price on gold (affordable) or on grey
// with the card dimmed (locked: too few coins). A tap buys and wears, or wears; a tap on a locked
// card changes nothing.
//
//   OnFirstFrame   shows the look (_code in the Wardrobe's catalog); follows OnWalletChanged
//   OnPress        bound to the card's button
//   State()        the offer shown now (what a bot reads to choose)

#include "engine/core/ClassDesc.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/shop/OnWalletChanged.h"
#include "game/shop/Wardrobe.h"
#include "template/di/InjectedMono.h"

class ShopCard : public Template::Scripts::DI::InjectedMono {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }

    void OnFirstFrame() override;
    void OnPress();
    void Refresh();
    [[nodiscard]] Wardrobe::Offer State() const noexcept { return _state; }
    [[nodiscard]] int Code() const noexcept { return _code; }

    int _code = 0;
    engine::Ref<engine::Label> _name;
    engine::Ref<engine::Image> _card;
    engine::Ref<engine::Image> _swatch;
    engine::Ref<engine::Image> _hat;
    engine::Ref<engine::Image> _badge;
    engine::Ref<engine::Image> _coin;
    engine::Ref<engine::Label> _badgeText;

private:
    void OnWallet(OnWalletChanged) { Refresh(); }

    engine::Ref<Wardrobe> _wardrobe;
    Wardrobe::Offer _state = Wardrobe::Offer::Locked;
};
