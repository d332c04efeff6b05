#pragma once
// What the player owns and wears from the shop, kept in the preferences store beside the coins:
// "LookOwned.CODE" (1 when bought), "LookWorn.Leader" and "LookWorn.Crowd" (the codes worn), and
// "Coins", the coin counter's total. A purchase stores the coins left, the look owned and the look
// worn with one write, so a kill at any moment leaves either the old state or the new one whole.
//
// It dresses the level: the leader (the "MainCharacter" object) draws with the material
// "worn_leader" and the crowd with "worn_crowd", both in the worn looks' colours, and a look with a
// hat puts one on (a child object "Hat"); followers take theirs as they join (FollowerMaterialSetter).
//
//   Catalog()              the looks (the authored record _catalog)
//   Coins()                the stored total
//   OfferOf(look)          Worn, Owned, Affordable or Locked, as the shop shows it
//   Choose(code)           buys the look when it is not owned yet (the price off the coins) and wears it;
//                          with too few coins, or an unknown code, nothing changes
//   Worn(for)              the look worn now (the free one when nothing valid is stored)
//   CrowdMaterial()        the material followers draw with
//   Dress(character, for, on)   puts the worn hat on a character, or takes it off

#include <memory>
#include <string>

#include "engine/core/AssetRef.h"
#include "engine/render/Material.h"
#include "engine/core/ClassDesc.h"
#include "game/shop/ShopCatalog.h"
#include "template/di/InjectedMono.h"

namespace engine {
class SceneObject;
}

class Wardrobe : public Template::Scripts::DI::SingleMono {
public:
    static const engine::ClassDesc& Desc();
    const engine::ClassDesc& GetDesc() const override { return Desc(); }

    enum class Offer : unsigned char { Worn, Owned, Affordable, Locked };
    enum class Outcome : unsigned char { Bought, PutOn, TooFewCoins, NoSuchLook };

    void OnFirstFrame() override;

    [[nodiscard]] const ShopCatalog& Catalog() const;
    [[nodiscard]] static float Coins();
    [[nodiscard]] bool Owns(const Look& look) const;
    [[nodiscard]] Offer OfferOf(const Look& look) const;
    [[nodiscard]] const Look& Worn(LookFor who) const;
    Outcome Choose(int code);

    [[nodiscard]] std::shared_ptr<engine::Material> CrowdMaterial();
    void Dress(engine::SceneObject& character, LookFor who, bool on);

    static constexpr const char* kCoins = "Coins";
    [[nodiscard]] static std::string OwnedKey(int code) { return "LookOwned." + std::to_string(code); }
    [[nodiscard]] static const char* WornKey(LookFor who) { return who == LookFor::Leader ? "LookWorn.Leader" : "LookWorn.Crowd"; }

    engine::AssetRef<ShopCatalog> _catalog;  // authored: "configs/shop.json"

private:
    std::shared_ptr<engine::Material> WornMaterial(LookFor who);
    void DressLeader();
};
