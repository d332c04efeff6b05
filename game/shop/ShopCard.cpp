/*
 * Draws one look of the catalog as a card whose tint, coin icon and badge all follow from a single
 * value, the Wardrobe's offer for that look. The first frame checks the Wardrobe and the code,
 * then subscribes to wallet changes and draws. After that, wallet signals and presses both lead to
 * Refresh, which asks the Wardrobe again instead of tracking coins here, so a purchase on one card
 * can also unlock or lock the others.
 */
#include "game/shop/ShopCard.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "template/signal/SignalBus.h"

const engine::ClassDesc& ShopCard::Desc() {
    static const engine::ClassDesc desc = engine::ClassDesc::Of<ShopCard, Template::Scripts::DI::InjectedMono>("ShopCard")
                                              .Slot("_wardrobe", &ShopCard::_wardrobe, Template::Scripts::DI::In)
                                              .Field("_code", &ShopCard::_code)
                                              .Field("_name", &ShopCard::_name)
                                              .Field("_card", &ShopCard::_card)
                                              .Field("_swatch", &ShopCard::_swatch)
                                              .Field("_hat", &ShopCard::_hat)
                                              .Field("_badge", &ShopCard::_badge)
                                              .Field("_coin", &ShopCard::_coin)
                                              .Field("_badgeText", &ShopCard::_badgeText);
    return desc;
}

namespace {

constexpr engine::Color kWornGreen{0.22f, 0.76f, 0.33f, 1};
constexpr engine::Color kWearBlue{0.22f, 0.52f, 0.96f, 1};
constexpr engine::Color kPriceGold{1.0f, 0.72f, 0.1f, 1};
constexpr engine::Color kLockedGrey{0.62f, 0.64f, 0.7f, 1};
constexpr engine::Color kCardWhite{1, 1, 1, 1};
constexpr engine::Color kCardWorn{0.86f, 0.97f, 0.87f, 1};
constexpr engine::Color kCardLocked{0.86f, 0.87f, 0.9f, 1};

// Replaces the alpha of a locked look's colour with 0.45 and keeps its red, green and blue; other
// looks keep their authored alpha.
engine::Color Faded(engine::Color c, bool locked) { return locked ? engine::Color{c.r, c.g, c.b, 0.45f} : c; }

}  // namespace

void ShopCard::OnFirstFrame() {
    if (!_wardrobe) {
        engine::Log::Error("ShopCard on \"" + Owner().Name() + "\" has no Wardrobe in its scene");
        return;
    }
    if (!_wardrobe->Catalog().Find(_code)) {
        engine::Log::Error("ShopCard on \"" + Owner().Name() + "\": no look with code " + std::to_string(_code) + " in the shop's catalog");
        Owner().SetActive(false);
        return;
    }
    // Reached only after both checks, so a card without a look never subscribes.
    _signalBus->Sub<OnWalletChanged>(this, &ShopCard::OnWallet);
    Refresh();
}

void ShopCard::Refresh() {
    if (!_wardrobe) return;
    const Look* look = _wardrobe->Catalog().Find(_code);
    if (!look) return;
    // For an unowned look priced 300, 250 coins give Locked and 300 give Affordable; once bought
    // it is Worn, and Owned when another look replaces it.
    _state = _wardrobe->OfferOf(*look);
    const bool locked = _state == Wardrobe::Offer::Locked;
    _name->SetText(look->Name);
    _swatch->Color = Faded(look->Color, locked);
    _hat->Owner().SetActive(!look->Hat.empty());
    _hat->Color = Faded(look->HatColor, locked);
    _card->Color = _state == Wardrobe::Offer::Worn ? kCardWorn : locked ? kCardLocked : kCardWhite;
    // Only a look still to be bought has a number on its badge, so the coin icon goes with these
    // two offers.
    const bool priced = _state == Wardrobe::Offer::Affordable || locked;
    _coin->Owner().SetActive(priced);
    switch (_state) {
        case Wardrobe::Offer::Worn: _badge->Color = kWornGreen; _badgeText->SetText("WORN"); break;
        case Wardrobe::Offer::Owned: _badge->Color = kWearBlue; _badgeText->SetText("WEAR"); break;
        case Wardrobe::Offer::Affordable: _badge->Color = kPriceGold; _badgeText->SetText(std::to_string(look->Price)); break;
        case Wardrobe::Offer::Locked: _badge->Color = kLockedGrey; _badgeText->SetText(std::to_string(look->Price)); break;
    }
}

void ShopCard::OnPress() {
    if (!_wardrobe) return;
    _wardrobe->Choose(_code);  // refused with too few coins: nothing changes, nothing is fired
    // Choose may already have redrawn this card through its signal. Refresh only rereads stored
    // state, so a second run gives the same card.
    Refresh();
}
