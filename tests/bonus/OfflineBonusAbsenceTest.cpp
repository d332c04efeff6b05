// The offline bonus registered with an absence detector: time away becomes currency.

#include <gtest/gtest.h>

#include "engine/platform/Clock.h"
#include "template/bonus/OfflineBonusService.h"
#include "template/time_services/DateTime.h"
#include "template/time_services/MissingDetector.h"
#include "time_services/StoreFixture.h"

namespace {

using namespace Template::Scripts::Bonus;
using namespace Template::Scripts::TimeServices;

// Plays two runs of a game over one store and a hand-driven clock, with the offline bonus
// registered at an absence detector each time. The purse and the bonus outlive both runs, so the
// final totals would show a payment made in the first run or made twice.
struct Purse final : ISavableOfflineData {
    std::uint64_t Gold() const override { return gold; }
    void SetGold(std::uint64_t value) override { gold = value; }
    std::uint64_t Diamond() const override { return diamond; }
    void SetDiamond(std::uint64_t value) override { diamond = value; }
    std::uint64_t Score() const override { return score; }
    void SetScore(std::uint64_t value) override { score = value; }
    std::uint64_t gold = 0, diamond = 0, score = 0;
};

TEST(OfflineBonusFromAbsence, TimeAwayBetweenTwoRunsIsPaidOnce) {
    storetest::StoreFixture store;
    engine::TestClock clock(DateTime::FromParts(2024, 7, 1, 22, 0, 0).Ticks());
    Purse purse;
    OfflineBonusService bonus({2, 0, 1}, purse);
    {
        // The inner scope ends the first run: its detector and frame source are gone before the
        // store is reopened.
        TimeService frames;
        MissingDetector detector(store.Store(), frames, 3, clock);
        detector.Register(&bonus);
        frames.UpdateFromMono(0.016f);
    }
    store.Reopen();
    // 90.25 seconds at 2 gold each make 180.5, which rounds to the even 180; score at 1 each gives
    // 90.
    clock.Advance(90 * DateTime::TicksPerSecond + DateTime::TicksPerSecond / 4);
    TimeService frames;
    MissingDetector detector(store.Store(), frames, 3, clock);
    detector.Register(&bonus);
    frames.UpdateFromMono(0.016f);
    // A second frame must not pay the same absence again.
    frames.UpdateFromMono(0.016f);
    EXPECT_EQ(purse.gold, 180u);
    EXPECT_EQ(purse.diamond, 0u);
    EXPECT_EQ(purse.score, 90u);
}

}  // namespace
