#include "game/shop/Wardrobe.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Prefs.h"
#include "engine/render/Renderer.h"
#include "game/player/MovementController.h"
#include "game/shop/OnWalletChanged.h"
#include "game/visuals/FollowerMaterialSetter.h"
#include "template/signal/SignalBus.h"

const engine::ClassDesc& Wardrobe::Desc() {
    static const engine::ClassDesc desc = engine::ClassDesc::Of<Wardrobe, Template::Scripts::DI::SingleMono>("Wardrobe")
                                              .Field("_catalog", &Wardrobe::_catalog);
    return desc;
}

namespace {

// A hat is a few plain meshes over the character's head (the head's top is 2.12 above its feet).
struct HatPart {
    const char* mesh;
    engine::Vec3 offset;
    engine::Vec3 size;
};

std::vector<HatPart> HatParts(const std::string& hat) {
    if (hat == "top_hat") return {{"cylinder", {0, 2.06f, 0}, {0.86f, 0.05f, 0.86f}}, {"cylinder", {0, 2.3f, 0}, {0.56f, 0.46f, 0.56f}}};
    if (hat == "crown")
        return {{"cylinder", {0, 2.14f, 0}, {0.6f, 0.2f, 0.6f}},
                {"sphere", {0.2f, 2.28f, 0}, {0.13f, 0.13f, 0.13f}},
                {"sphere", {-0.2f, 2.28f, 0}, {0.13f, 0.13f, 0.13f}},
                {"sphere", {0, 2.28f, 0.2f}, {0.13f, 0.13f, 0.13f}},
                {"sphere", {0, 2.28f, -0.2f}, {0.13f, 0.13f, 0.13f}}};
    if (hat == "cap") return {{"sphere", {0, 1.98f, -0.04f}, {0.88f, 0.5f, 0.84f}}, {"box", {0, 1.95f, 0.4f}, {0.5f, 0.05f, 0.34f}}};
    if (hat == "beanie") return {{"sphere", {0, 2.0f, -0.04f}, {0.88f, 0.62f, 0.84f}}, {"sphere", {0, 2.32f, -0.04f}, {0.2f, 0.2f, 0.2f}}};
    return {};
}

// The hat's object is named after it ("Hat top_hat"), so a change of look finds the old one to take off.
engine::SceneObject* HatOf(engine::SceneObject& character) {
    for (engine::SceneObject* child : character.Children())
        if (child->Name().rfind("Hat ", 0) == 0) return child;
    return nullptr;
}

}  // namespace

void Wardrobe::OnFirstFrame() {
    // The worn materials exist before any follower's first frame asks for them.
    WornMaterial(LookFor::Leader);
    WornMaterial(LookFor::Crowd);
    DressLeader();
}

const ShopCatalog& Wardrobe::Catalog() const { return *_catalog; }

float Wardrobe::Coins() { return engine::Prefs::HasKey(kCoins) ? engine::Prefs::GetFloat(kCoins) : 0.0f; }

bool Wardrobe::Owns(const Look& look) const { return look.Price == 0 || engine::Prefs::GetInt(OwnedKey(look.Code)) == 1; }

const Look& Wardrobe::Worn(LookFor who) const {
    const Look* look = Catalog().Find(engine::Prefs::GetInt(WornKey(who)));
    // A code the catalog no longer has, or one that is not owned (a hand-edited file): the free look.
    if (!look || look->For != who || !Owns(*look)) return Catalog().Default(who);
    return *look;
}

Wardrobe::Offer Wardrobe::OfferOf(const Look& look) const {
    if (Worn(look.For).Code == look.Code) return Offer::Worn;
    if (Owns(look)) return Offer::Owned;
    return Coins() >= static_cast<float>(look.Price) ? Offer::Affordable : Offer::Locked;
}

Wardrobe::Outcome Wardrobe::Choose(int code) {
    const Look* look = Catalog().Find(code);
    if (!look) return Outcome::NoSuchLook;
    const bool owned = Owns(*look);
    const float coins = Coins();
    if (!owned && coins < static_cast<float>(look->Price)) return Outcome::TooFewCoins;
    engine::PrefMap changes{{WornKey(look->For), look->Code}};
    if (!owned) {
        changes.emplace(OwnedKey(look->Code), 1);
        changes.emplace(kCoins, coins - static_cast<float>(look->Price));
    }
    engine::Prefs::SetValues(changes);  // one write: coins, owned and worn together
    WornMaterial(look->For);
    if (look->For == LookFor::Leader) DressLeader();
    else
        for (const auto& follower : GetScene().FindAll<FollowerMaterialSetter>())
            if (follower->IsFollower()) Dress(follower->Owner(), LookFor::Crowd, true);
    if (_signalBus) _signalBus->Fire(OnWalletChanged{Coins(), owned ? 0.0f : -static_cast<float>(look->Price)});
    return owned ? Outcome::PutOn : Outcome::Bought;
}

std::shared_ptr<engine::Material> Wardrobe::CrowdMaterial() { return WornMaterial(LookFor::Crowd); }

std::shared_ptr<engine::Material> Wardrobe::WornMaterial(LookFor who) {
    const char* name = who == LookFor::Leader ? "worn_leader" : "worn_crowd";
    auto& library = engine::MaterialLibrary::Shared();
    auto material = library.Get(name);
    if (!material) {
        material = std::make_shared<engine::Material>(name, "lit", engine::Color{1, 1, 1, 1});
        library.Add(material);
    }
    material->MainColor = Worn(who).Color;  // shared: every renderer drawing with it changes at once
    return material;
}

void Wardrobe::DressLeader() {
    const auto leaderMaterial = WornMaterial(LookFor::Leader);
    // The leader is the object that moves under the player's finger.
    for (const auto& mover : GetScene().FindAll<MovementController>(true)) {
        engine::SceneObject& leader = mover->Owner();
        for (const auto& r : leader.GetComponents<engine::MeshRenderer>()) r->SetSharedMaterial(leaderMaterial);
        Dress(leader, LookFor::Leader, true);
    }
}

void Wardrobe::Dress(engine::SceneObject& character, LookFor who, bool on) {
    const Look& look = Worn(who);
    engine::SceneObject* hat = HatOf(character);
    // The hat on the character is the worn one's: made again when the look changed.
    const std::string wanted = on ? look.Hat : std::string{};
    if (hat && hat->Name() != "Hat " + wanted) {
        hat->SetName("Taken-off hat");  // destroyed at the end of the frame; not found again before then
        hat->SetActive(false);
        GetScene().Destroy(*hat);
        hat = nullptr;
    }
    if (wanted.empty() || hat) return;
    engine::SceneObject& made = GetScene().CreateObject("Hat " + wanted, &character);
    made.GetTransform().SetLocalPosition({0, 0, 0});
    for (const HatPart& part : HatParts(wanted)) {
        auto r = made.AddComponent<engine::MeshRenderer>();
        r->Mesh = part.mesh;
        r->Offset = part.offset;
        r->Size = part.size;
        r->Tint = look.HatColor;
    }
}
