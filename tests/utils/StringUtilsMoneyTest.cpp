/*
 * Checks the short money text of ToKMB, called with a float and with a 32-bit integer. The two
 * have their own case types and tables because they differ in places: a float of 1e9 reads
 * "$1,000,0M", the integer 1000000000 reads "$1.0B". Each parameterised test compares one amount
 * with one literal text, and the tables go from the common amounts to the limits between letters,
 * rounding edges and negative amounts.
 */
#include "template/utils/StringUtils.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

namespace StringUtils = Template::Scripts::Utils::StringUtils;

// The field's type decides which form of ToKMB the test calls, so these cases cannot be merged
// with the integer ones.
struct SingleCase {
    float amount;
    const char* text;
};

void PrintTo(const SingleCase& c, std::ostream* out) { *out << c.amount << " -> " << c.text; }

class ToKMBSingle : public ::testing::TestWithParam<SingleCase> {};

TEST_P(ToKMBSingle, WritesTheShortMoneyText) {
    EXPECT_EQ(StringUtils::ToKMB(GetParam().amount), GetParam().text);
}

constexpr float InfF = std::numeric_limits<float>::infinity();

// Small amounts are floored, so -5.5 gives -6. In K and M the comma is the thousands separator of
// the whole amount with its tail cut: 2,500,000 keeps "2,5". From B upward the text is a quotient
// with a decimal point, rounded to one digit: 1.5e11 is 0.15 of a T and reads 0.2.
INSTANTIATE_TEST_SUITE_P(
    Table, ToKMBSingle,
    ::testing::Values(SingleCase{0.0f, "$0"}, SingleCase{5.7f, "$5"}, SingleCase{-5.5f, "$-6"},
                      SingleCase{999.0f, "$999"}, SingleCase{-999.0f, "$-999"}, SingleCase{1000.0f, "$1,0K"},
                      SingleCase{1500.0f, "$1,5K"}, SingleCase{1999.5f, "$2,0K"}, SingleCase{15000.0f, "$15,0K"},
                      SingleCase{999999.0f, "$999,9K"}, SingleCase{1000000.0f, "$1,0M"},
                      SingleCase{2500000.0f, "$2,5M"}, SingleCase{123456789.0f, "$123,4M"},
                      SingleCase{1e9f, "$1,000,0M"}, SingleCase{1.25e9f, "$1.3B"},
                      SingleCase{2147483647.0f, "$2.1B"}, SingleCase{2.5e9f, "$2.5B"},
                      SingleCase{-2.5e9f, "-$2.5B"}, SingleCase{1.5e11f, "$0.2T"}, SingleCase{5e11f, "$0.5T"},
                      SingleCase{1e36f, "$1.0W"}));

// Every letter from T upward takes over at one tenth of its unit; each limit itself still belongs
// to the letter below.
INSTANTIATE_TEST_SUITE_P(
    Letters, ToKMBSingle,
    ::testing::Values(SingleCase{1e11f, "$100.0B"}, SingleCase{1e12f, "$1.0T"}, SingleCase{2e14f, "$0.2Q"},
                      SingleCase{3e17f, "$0.3P"}, SingleCase{4e20f, "$0.4A"}, SingleCase{5e23f, "$0.5L"},
                      SingleCase{6e26f, "$0.6Z"}, SingleCase{7e29f, "$0.7Y"}, SingleCase{8e32f, "$0.8E"},
                      SingleCase{1e35f, "$100.0E"}, SingleCase{9e35f, "$0.9W"},
                      SingleCase{std::numeric_limits<float>::max(), "$340.3W"},
                      SingleCase{-std::numeric_limits<float>::max(), "-$340.3W"}));

// Rounding and cutting come in that order: 1049.5 rounds to 1,050 and is then cut to "1,0K", not
// raised to "1,1K". The float just below 8 is about 7.9999995; reduced to seven digits it would
// become 8, so "$7" shows that it is floored directly.
INSTANTIATE_TEST_SUITE_P(
    Edges, ToKMBSingle,
    ::testing::Values(
        // The first single above 10^9 is 1,000,000,064.
        SingleCase{std::nextafter(1e9f, 2e9f), "$1.0B"},
        // The single just below 1.05e9 reads 1.050000e9 at seven digits, so its half rounds up.
        SingleCase{std::nextafter(1.05e9f, 0.0f), "$1.1B"},
        // The K and M texts cut their digits; only the whole amount is rounded.
        SingleCase{1999.4f, "$1,9K"}, SingleCase{1049.5f, "$1,0K"}, SingleCase{999.5f, "$1,0K"},
        SingleCase{999999.5f, "$1,0M"}, SingleCase{1234567.5f, "$1,2M"},
        // Below the K row the amount is floored as it is, without the seven-digit reduction.
        SingleCase{std::nextafter(999.0f, 0.0f), "$998"}, SingleCase{std::nextafter(8.0f, 0.0f), "$7"},
        SingleCase{-0.5f, "$-1"}, SingleCase{-0.0f, "$0"}, SingleCase{0.99f, "$0"}));

// Texts this code chooses where the magnitude rules alone would write a stub or a parenthesis.
INSTANTIATE_TEST_SUITE_P(
    Chosen, ToKMBSingle,
    ::testing::Values(SingleCase{-1000.0f, "-$1,0K"}, SingleCase{-1500.0f, "-$1,5K"},
                      SingleCase{-999999.0f, "-$999,9K"}, SingleCase{-1000000.0f, "-$1,0M"},
                      SingleCase{-2500000.0f, "-$2,5M"}, SingleCase{-1e9f, "-$1,000,0M"},
                      SingleCase{999.25f, "$999"}, SingleCase{std::nextafter(999.0f, 1000.0f), "$999"},
                      SingleCase{-999.25f, "-$999"}, SingleCase{999999.25f, "$999,9K"},
                      SingleCase{-999999.25f, "-$999,9K"}, SingleCase{InfF, "$Infinity"},
                      SingleCase{-InfF, "-$Infinity"},
                      SingleCase{std::numeric_limits<float>::quiet_NaN(), "$NaN"}));

// Integers are exact, so no rounding to a whole amount is involved, and the 32-bit range ends at
// about 2.1 billion, before the T row begins.
struct IntegerCase {
    std::int32_t amount;
    const char* text;
};

// Shows the amount and the expected text when a case fails.
void PrintTo(const IntegerCase& c, std::ostream* out) { *out << c.amount << " -> " << c.text; }

class ToKMBInteger : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(ToKMBInteger, WritesTheShortMoneyText) {
    EXPECT_EQ(StringUtils::ToKMB(GetParam().amount), GetParam().text);
}

// 999,999,999 is the last amount in M; one more changes to B and to a decimal point.
INSTANTIATE_TEST_SUITE_P(
    Table, ToKMBInteger,
    ::testing::Values(IntegerCase{0, "$0"}, IntegerCase{999, "$999"}, IntegerCase{-999, "$-999"},
                      IntegerCase{1000, "$1,0K"}, IntegerCase{1500, "$1,5K"}, IntegerCase{15000, "$15,0K"},
                      IntegerCase{999999, "$999,9K"}, IntegerCase{1000000, "$1,0M"},
                      IntegerCase{2500000, "$2,5M"}, IntegerCase{123456789, "$123,4M"},
                      IntegerCase{1000000000, "$1.0B"}, IntegerCase{1250000000, "$1.3B"},
                      IntegerCase{2147483647, "$2.1B"}));

// 1,050,000,000 is exactly 1.05 B and its half rounds up, while 1,049,999,999 stays at 1.0: unlike
// the float form, there is no reduction to seven digits first. The minimum has a magnitude of
// 2,147,483,648, which does not fit in 32 bits, so negating it in that type would overflow.
INSTANTIATE_TEST_SUITE_P(
    Edges, ToKMBInteger,
    ::testing::Values(IntegerCase{1050000000, "$1.1B"}, IntegerCase{1049999999, "$1.0B"},
                      IntegerCase{999999999, "$999,9M"}, IntegerCase{1, "$1"}, IntegerCase{-1, "$-1"},
                      IntegerCase{1999, "$1,9K"}, IntegerCase{-1000000000, "-$1.0B"},
                      IntegerCase{-1250000000, "-$1.3B"},
                      IntegerCase{std::numeric_limits<std::int32_t>::min(), "-$2.1B"}));

// From -1000 down the sign stands before the dollar and the digits match the positive amount, cut
// and not floored: -1500 reads "-$1,5K". Above that the sign follows the dollar, as in "$-999".
INSTANTIATE_TEST_SUITE_P(
    Chosen, ToKMBInteger,
    ::testing::Values(IntegerCase{-1000, "-$1,0K"}, IntegerCase{-1500, "-$1,5K"},
                      IntegerCase{-999999, "-$999,9K"}, IntegerCase{-1000000, "-$1,0M"},
                      IntegerCase{-2500000, "-$2,5M"}, IntegerCase{-999999999, "-$999,9M"}));

}  // namespace
