// The offline bonus on the shipped level 1: time away between two launches pays the record's rate
// (1 coin a second) up to its cap (1000), nothing under its minimum (60 s), and says so once.
#include <gtest/gtest.h>

#include "engine/ui/Label.h"
#include "game/rewards/OfflineBonusUI.h"
#include "game/ui/CoinBarUI.h"
#include "rewards/RewardsFixture.h"

namespace {

using namespace rewards_test;

class OfflineBonus : public Launches {};

TEST_F(OfflineBonus, PaysRateTimesTheTimeAwayUpToTheCap) {
    struct Case {
        long long away;
        float paid;
    };
    const Case cases[] = {{0, 0}, {5, 0}, {59, 0}, {60, 60}, {90, 90}, {600, 600}, {999, 999}, {1001, 1000}, {86400, 1000}, {-3600, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("away " + std::to_string(c.away) + " s");
        disk = std::make_shared<shop_test::Disk>();
        disk->stored["DailyCollected"] = 0;  // today's reward collected: the coins are the bonus's alone
        At(start);
        (void)Launch();
        At(start.AddSeconds(c.away));
        const float before = Coins();
        auto l = Launch();
        auto bonus = l->One<OfflineBonusUI>();
        EXPECT_EQ(Coins() - before, c.paid);
        EXPECT_EQ(bonus->LastPaid(), c.paid);
        EXPECT_EQ(bonus->_banner->ActiveSelf(), c.paid > 0);
        if (c.paid > 0) {
            EXPECT_EQ(bonus->_text->Text, "While you were away: " + std::to_string(static_cast<int>(c.paid)));
            EXPECT_EQ(l->One<CoinBarUI>()->_coinsValueText->Text, CoinBarUI::PlainNumber(Coins()));
            l->Frames(static_cast<int>(OfflineBonusUI::kBannerSeconds * 60) + 5);
            EXPECT_FALSE(bonus->_banner->ActiveSelf()) << "shown once, for a while";
            EXPECT_EQ(bonus->LastPaid(), c.paid) << "the frames since paid nothing more";
            EXPECT_EQ(Coins() - before, c.paid);
        }
    }
}

}  // namespace
