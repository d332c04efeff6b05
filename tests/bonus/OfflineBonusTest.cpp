// The offline bonus: amounts for time away, added to the wallet.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "template/bonus/OfflineBonusService.h"

namespace {

using namespace Template::Scripts::Bonus;

// A wallet that notes every read and write.
struct Wallet final : ISavableOfflineData {
    std::uint64_t Gold() const override { return Read("gold", gold); }
    void SetGold(std::uint64_t value) override { Write("gold", gold, value); }
    std::uint64_t Diamond() const override { return Read("diamond", diamond); }
    void SetDiamond(std::uint64_t value) override { Write("diamond", diamond, value); }
    std::uint64_t Score() const override { return Read("score", score); }
    void SetScore(std::uint64_t value) override { Write("score", score, value); }

    // Const because the getters are const, which is why the log is mutable.
    std::uint64_t Read(const char* what, std::uint64_t value) const {
        log.push_back(std::string("read ") + what);
        return value;
    }
    // Takes the field by reference, so one function serves all three amounts and notes the write
    // beside it.
    void Write(const char* what, std::uint64_t& field, std::uint64_t value) {
        log.push_back(std::string("write ") + what);
        field = value;
    }

    // Tests set and read these fields directly, which leaves no entry in the log.
    std::uint64_t gold = 0, diamond = 0, score = 0;
    mutable std::vector<std::string> log;
};

// The expected amounts are increases, not final balances.
struct BonusCase {
    const char* name;
    OfflineBonusConfig rates;
    double seconds;
    std::uint64_t gold, diamond, score;  // added
};

class OfflineBonus : public ::testing::TestWithParam<BonusCase> {};

// Starting from 1000 gold and 7 diamonds shows that the bonus is added to the balance and does not
// replace it. The differences are unsigned, so a balance that shrank would appear as a huge number
// and fail.
TEST_P(OfflineBonus, AddsRateTimesSecondsRoundedInSinglePrecision) {
    const auto& c = GetParam();
    Wallet wallet;
    wallet.gold = 1000;
    wallet.diamond = 7;
    OfflineBonusService service(c.rates, wallet);
    service.OnMissing(c.seconds);
    EXPECT_EQ(wallet.gold - 1000, c.gold);
    EXPECT_EQ(wallet.diamond - 7, c.diamond);
    EXPECT_EQ(wallet.score, c.score);
}

// The most that one absence adds to one amount: 1000000000 per second for 10 seconds would be
// 10000000000 and is cut to this.
constexpr std::uint64_t most = 2147483647;  // 2^31 - 1

// In the endless absence the diamond rate is 0, and 0 times infinity is not a number, yet the
// expected grant is 0.
const BonusCase bonusCases[] = {
    {"TwoZeroOneFor90AndAQuarter", {2, 0, 1}, 90.25, 180, 0, 90},  // 180.5 goes to the even 180
    {"TwoAndAHalfSeconds", {1, 1, 1}, 2.5, 2, 2, 2},
    {"ThreeAndAHalfSeconds", {1, 1, 1}, 3.5, 4, 4, 4},
    {"NoTimeAway", {5, 5, 5}, 0.0, 0, 0, 0},
    {"ARateOfZeroGrantsNothing", {0, 3, 0}, 100.0, 0, 300, 0},
    {"SecondsInSinglePrecision", {1, 0, 0}, 16777217.0, 16777216, 0, 0},  // 2^24 + 1 is not a single
    {"RateInSinglePrecision", {16777217, 0, 0}, 1.0, 16777216, 0, 0},
    {"LargeProductsAreLimited", {1000000000, 1, 0}, 10.0, most, 10, 0},
    {"AnEndlessAbsence", {1, 0, 2}, std::numeric_limits<double>::infinity(), most, 0, most},
    {"PastSinglePrecision", {1, 0, 0}, 1e300, most, 0, 0},
    {"NegativeSecondsGrantNothing", {5, 5, 5}, -10.0, 0, 0, 0},
    {"UnknownSecondsGrantNothing", {5, 5, 5}, std::numeric_limits<double>::quiet_NaN(), 0, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, OfflineBonus, ::testing::ValuesIn(bonusCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The exact log shows that each amount is finished before the next one is read, with no extra
// access in between.
TEST(OfflineBonusWallet, ReadsAndWritesEachAmountOnceInOrder) {
    Wallet wallet;
    OfflineBonusService service({1, 1, 1}, wallet);
    service.OnMissing(5.0);
    EXPECT_EQ(wallet.log, (std::vector<std::string>{"read gold", "write gold", "read diamond", "write diamond",
                                                    "read score", "write score"}));
}

// Half a second would round to 0 anyway, so the balances could not show the difference; the empty
// log proves that the wallet is not even read.
TEST(OfflineBonusWallet, NegativeSecondsTouchNothing) {
    Wallet wallet;
    OfflineBonusService service({1, 1, 1}, wallet);
    service.OnMissing(-0.5);
    EXPECT_TRUE(wallet.log.empty());
}

// The limit holds for the grant, not for the balance: 2^64 - 1 plus 2 wraps to 1.
TEST(OfflineBonusWallet, AmountsWrapAroundAtTwoToTheSixtyFour) {
    Wallet wallet;
    wallet.gold = std::numeric_limits<std::uint64_t>::max();
    OfflineBonusService service({2, 0, 0}, wallet);
    service.OnMissing(1.0);
    EXPECT_EQ(wallet.gold, 1u);
}

// The service must not look at the caller's config again: with the changed rate, two seconds would
// give 200 instead of 6.
TEST(OfflineBonusWallet, KeepsItsOwnCopyOfTheRates) {
    Wallet wallet;
    OfflineBonusConfig rates{3, 0, 0};
    OfflineBonusService service(rates, wallet);
    rates.GoldPerMissingSeconds = 100;
    service.OnMissing(2.0);
    EXPECT_EQ(wallet.gold, 6u);
}

}  // namespace
