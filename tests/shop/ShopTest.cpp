// The shop on the shipped level 1: opened from the start screen, a purchase takes the price off the
// coins and wears the look with one write, the counters agree, a purchase beyond the coins changes
// nothing, a kill at any write leaves coins and looks consistent, and the level wears the looks.
#include <gtest/gtest.h>

#include "engine/render/Renderer.h"
#include "engine/ui/Label.h"
#include "game/neutrals/NeutralAIController.h"
#include "game/shop/ShopCard.h"
#include "game/shop/ShopUI.h"
#include "game/shop/Wardrobe.h"
#include "game/player/MovementController.h"
#include "game/ui/CoinBarUI.h"
#include "game/visuals/FollowerMaterialSetter.h"
#include "shop/ShopFixture.h"

namespace {

using namespace shop_test;

std::string CounterText(Level& l) { return l.One<CoinBarUI>()->_coinsValueText->Text; }
std::string ShopText(Level& l) { return l.One<ShopUI>()->_coinsText->Text; }
Wardrobe::Offer StateOf(Level& l, const std::string& card) { return l.Named(card)->GetComponent<ShopCard>()->State(); }
engine::Color LeaderColor(Level& l) {
    return l.One<MovementController>()->Owner().GetComponent<engine::MeshRenderer>()->DrawnMaterial().MainColor;
}
engine::SceneObject* HatOn(engine::SceneObject& o) {
    for (engine::SceneObject* c : o.Children())
        if (c->Name().rfind("Hat ", 0) == 0 && c->ActiveSelf()) return c;
    return nullptr;
}

TEST(Shop, APurchaseTakesThePriceStoresTheLookAndTheCountersAgree) {
    auto disk = DiskWithCoins(2600);
    Level l(disk);
    EXPECT_EQ(CounterText(l), "2600");
    l.Tap("ShopUI.Open");
    ASSERT_TRUE(l.One<ShopUI>()->IsOpen());
    EXPECT_EQ(ShopText(l), "2600");
    EXPECT_EQ(StateOf(l, "Card1"), Wardrobe::Offer::Worn);
    EXPECT_EQ(StateOf(l, "Card2"), Wardrobe::Offer::Affordable);
    const engine::Color sunny = LeaderColor(l);

    const int writesBefore = disk->writes;
    l.Tap("ShopCard.OnPress", "Card2");  // CHERRY, 300
    EXPECT_EQ(disk->writes, writesBefore + 1) << "coins, the look owned and the look worn in one write";
    EXPECT_FLOAT_EQ(CoinsOn(disk->stored), 2300);
    EXPECT_EQ(IntOn(disk->stored, "LookOwned.2"), 1);
    EXPECT_EQ(IntOn(disk->stored, "LookWorn.Leader"), 2);
    EXPECT_EQ(CounterText(l), "2300");
    EXPECT_EQ(ShopText(l), "2300");
    EXPECT_EQ(StateOf(l, "Card2"), Wardrobe::Offer::Worn);
    EXPECT_EQ(StateOf(l, "Card1"), Wardrobe::Offer::Owned);
    const engine::Color cherry = LeaderColor(l);
    EXPECT_NE(cherry, sunny);
    EXPECT_EQ(cherry, l.One<Wardrobe>()->Catalog().Find(2)->Color);

    l.Tap("ShopCard.OnPress", "Card1");  // owned: worn again, nothing paid
    EXPECT_FLOAT_EQ(CoinsOn(disk->stored), 2300);
    EXPECT_EQ(IntOn(disk->stored, "LookWorn.Leader"), 1);
    EXPECT_EQ(LeaderColor(l), sunny);

    l.Tap("ShopCard.OnPress", "Card5");  // TOP HAT, 1200
    EXPECT_FLOAT_EQ(CoinsOn(disk->stored), 1100);
    engine::SceneObject* hat = HatOn(l.One<MovementController>()->Owner());
    ASSERT_NE(hat, nullptr);
    EXPECT_EQ(hat->Name(), "Hat top_hat");
    EXPECT_FALSE(hat->GetComponents<engine::MeshRenderer>().empty());
    EXPECT_EQ(StateOf(l, "Card6"), Wardrobe::Offer::Locked) << "2000 with 1100 left";

    l.Tap("ShopCard.OnPress", "Card2");  // back to CHERRY: the hat comes off
    l.Frames(1);
    EXPECT_EQ(HatOn(l.One<MovementController>()->Owner()), nullptr);

    l.Tap("ShopUI.Close");
    EXPECT_FALSE(l.One<ShopUI>()->IsOpen());
    EXPECT_TRUE(l.Find("TapToPlayUI.OnButtonDown")) << "the start screen is there again";
}

TEST(Shop, APurchaseBeyondTheCoinsIsRefusedAndChangesNothing) {
    auto disk = DiskWithCoins(250);
    Level l(disk);
    l.Tap("ShopUI.Open");
    const engine::PrefMap before = disk->stored;
    const int writes = disk->writes;
    EXPECT_EQ(StateOf(l, "Card2"), Wardrobe::Offer::Locked);
    l.Tap("ShopCard.OnPress", "Card2");  // 300
    l.Tap("ShopCard.OnPress", "Card16");  // 2000
    EXPECT_EQ(disk->writes, writes);
    EXPECT_EQ(disk->stored, before);
    EXPECT_EQ(StateOf(l, "Card2"), Wardrobe::Offer::Locked);
    EXPECT_EQ(StateOf(l, "Card1"), Wardrobe::Offer::Worn);
    EXPECT_EQ(CounterText(l), "250");
    EXPECT_EQ(ShopText(l), "250");
    EXPECT_EQ(l.One<Wardrobe>()->Choose(12345), Wardrobe::Outcome::NoSuchLook);
    EXPECT_EQ(disk->stored, before);
}

// A run whose Nth write fails as a killed process's would: what storage holds afterwards is what
// the next launch reads. At every N the coins and the looks agree.
TEST(Shop, AKillAtAnyWriteLeavesCoinsAndLooksConsistent) {
    const auto run = [](int failAt) {
        auto disk = DiskWithCoins(2600);
        disk->failAt = failAt;
        Level l(disk);
        l.Tap("ShopUI.Open");
        l.Tap("ShopCard.OnPress", "Card14");  // OCEAN, 800
        l.Frames(3);
        return disk;
    };
    const int writes = run(0)->writes;
    ASSERT_GT(writes, 1);
    bool sawBefore = false, sawAfter = false;
    for (int k = 1; k <= writes + 1; ++k) {
        const auto disk = run(k);
        const float coins = CoinsOn(disk->stored);
        const bool owned = IntOn(disk->stored, "LookOwned.14") == 1;
        const bool worn = IntOn(disk->stored, "LookWorn.Crowd") == 14;
        if (coins == 2600) {
            EXPECT_FALSE(owned) << "write " << k << ": the look without the coins";
            EXPECT_FALSE(worn) << "write " << k;
            sawBefore = true;
        } else {
            EXPECT_FLOAT_EQ(coins, 1800) << "write " << k;
            EXPECT_TRUE(owned) << "write " << k << ": the coins without the look";
            EXPECT_TRUE(worn) << "write " << k;
            sawAfter = true;
        }
        // What the next launch shows: the shop on what survived.
        disk->failAt = 0;
        Level next(disk);
        next.Tap("ShopUI.Open");
        EXPECT_EQ(ShopText(next), CounterText(next));
        EXPECT_EQ(StateOf(next, "Card14"), owned ? Wardrobe::Offer::Worn : Wardrobe::Offer::Affordable) << "write " << k;
    }
    EXPECT_TRUE(sawBefore && sawAfter) << "the kills fell before and after the purchase's write";
}

TEST(Shop, AFollowerTakesTheCrowdsLookAndHatWhenItJoins) {
    auto disk = DiskWithCoins(1500);
    Level l(disk);
    l.Tap("ShopUI.Open");
    l.Tap("ShopCard.OnPress", "Card15");  // CAPS, 1200
    l.Tap("ShopUI.Close");
    const Look& caps = *l.One<Wardrobe>()->Catalog().Find(15);

    // A recruit's touch makes it no longer neutral; the late frame shows it as one of the crowd.
    const auto setters = l.rt.ActiveScene().FindAll<FollowerMaterialSetter>();
    ASSERT_FALSE(setters.empty());
    engine::SceneObject& joiner = setters.front()->Owner();
    const auto body = joiner.GetComponent<engine::MeshRenderer>();
    EXPECT_EQ(HatOn(joiner), nullptr);
    EXPECT_NE(body->DrawnMaterial().MainColor, caps.Color);
    joiner.GetComponent<NeutralAIController>()->_isNeutral = false;
    l.Frames(1);
    ASSERT_TRUE(setters.front()->IsFollower());
    EXPECT_EQ(body->DrawnMaterial().MainColor, caps.Color);
    engine::SceneObject* hat = HatOn(joiner);
    ASSERT_NE(hat, nullptr);
    EXPECT_EQ(hat->Name(), "Hat cap");
    EXPECT_EQ(hat->GetComponent<engine::MeshRenderer>()->Tint, caps.HatColor);
    // Caught: the authored look and no hat.
    joiner.GetComponent<NeutralAIController>()->_isCatched = true;
    l.Frames(2);
    EXPECT_EQ(HatOn(joiner), nullptr);
    EXPECT_NE(body->DrawnMaterial().MainColor, caps.Color);
}

}  // namespace
