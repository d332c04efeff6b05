#pragma once
// Launches of the shipped level 1 on one set of preferences, with the wall clock in the test's hands.

#include <cstdint>
#include <memory>

#include "engine/platform/Clock.h"
#include "game/rewards/RewardClock.h"
#include "shop/ShopFixture.h"
#include "template/time_services/DateTime.h"

namespace rewards_test {

using Template::Scripts::TimeServices::DateTime;

class Launches : public ::testing::Test {
protected:
    Launches() { RewardClock::Use(&clock); }
    ~Launches() override { RewardClock::Use(nullptr); }

    void At(const DateTime& when) { clock.Set(when.Ticks()); }
    // A launch of level 1 at the clock's time, a few frames in.
    [[nodiscard]] std::unique_ptr<shop_test::Level> Launch() { return std::make_unique<shop_test::Level>(disk); }
    [[nodiscard]] float Coins() const { return shop_test::CoinsOn(disk->stored); }

    engine::TestClock clock;
    std::shared_ptr<shop_test::Disk> disk = std::make_shared<shop_test::Disk>();
    const DateTime start = DateTime::FromParts(2026, 3, 2, 9, 0, 0);
};

}  // namespace rewards_test
