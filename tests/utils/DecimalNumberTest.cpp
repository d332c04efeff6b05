/*
 * Checks a decimal number held as a sign, a 64-bit significand and a power of ten, from its making
 * to its rounding. Doubles are converted from their exact binary value and integers without loss;
 * the results can then be scaled and rounded to a whole number or stripped of trailing zeros. The
 * two roundings differ: conversion sends exact ties to the even digit, while RoundedMagnitude
 * sends them away from zero.
 */
#include "template/utils/DecimalNumber.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstdint>
#include <limits>

namespace {

using Template::Scripts::Utils::DecimalNumber;

// The expected number is significand × 10^exponent, negated if `negative` is set.
struct RoundingCase {
    double value;
    int digits;
    bool negative;
    std::uint64_t significand;
    int exponent;
};

void PrintTo(const RoundingCase& c, std::ostream* out) { *out << c.value << " to " << c.digits << " digits"; }

class DecimalNumberFromDouble : public ::testing::TestWithParam<RoundingCase> {};

TEST_P(DecimalNumberFromDouble, KeepsTheExactValueRoundedToItsDigits) {
    const RoundingCase& c = GetParam();
    const DecimalNumber number = DecimalNumber::FromDouble(c.value, c.digits);
    // Compared field by field, so an equal value in another form, such as 15e2 for 1500, would
    // fail.
    EXPECT_EQ(number.negative, c.negative);
    EXPECT_EQ(number.significand, c.significand);
    EXPECT_EQ(number.exponent, c.exponent);
}

// Whole numbers that fit in the digits keep exponent 0, while 0.1 is filled up to 1000000e-7.
// 9999999.5 is a tie that goes to 10000000, one digit too many, and so becomes 1000000e1. Negative
// zero keeps its sign. The largest and smallest doubles show that the exponent can reach 292 and
// -340.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecimalNumberFromDouble,
    ::testing::Values(
        RoundingCase{0.0, 7, false, 0, 0}, RoundingCase{1.0, 7, false, 1, 0},
        RoundingCase{1500.0, 7, false, 1500, 0},
        // 0.1 in binary is 0.1000000000000000055511151231257827..., which rounds up at 19 digits
        RoundingCase{0.1, 7, false, 1000000, -7}, RoundingCase{0.1, 19, false, 1000000000000000056, -19},
        RoundingCase{-2.5e9, 7, true, 2500000, 3},
        // The single nearest to 1.5e11 is 149,999,992,832.
        RoundingCase{static_cast<double>(1.5e11f), 7, false, 1500000, 5},
        RoundingCase{static_cast<double>(1.5e11f), 12, false, 149999992832, 0},
        // Exact ties go to the even digit; anything past the tie rounds up.
        RoundingCase{0.125, 2, false, 12, -2}, RoundingCase{0.375, 2, false, 38, -2},
        RoundingCase{2.5, 1, false, 2, 0}, RoundingCase{1234567.5, 7, false, 1234568, 0},
        RoundingCase{1234566.5, 7, false, 1234566, 0}, RoundingCase{1234566.5000001, 7, false, 1234567, 0},
        // A carry past the last digit adds one to the exponent.
        RoundingCase{9999999.5, 7, false, 1000000, 1}, RoundingCase{-0.0, 7, true, 0, 0},
        RoundingCase{std::numeric_limits<double>::max(), 17, false, 17976931348623157, 292},
        RoundingCase{std::numeric_limits<double>::denorm_min(), 17, false, 49406564584124654, -340},
        RoundingCase{static_cast<double>(std::numeric_limits<float>::max()), 7, false, 3402823, 32}));

// `rounded` is the absolute value of number × 10^power as a whole number; the sign is dropped.
struct MagnitudeCase {
    DecimalNumber number;
    int power;
    std::uint64_t rounded;
};

void PrintTo(const MagnitudeCase& c, std::ostream* out) {
    *out << c.number.significand << "e" << c.number.exponent << " x 10^" << c.power;
}

class DecimalNumberRoundedMagnitude : public ::testing::TestWithParam<MagnitudeCase> {};

// Here 2.5 gives 3, whereas FromDouble turns 2.5 at one digit into 2.
TEST_P(DecimalNumberRoundedMagnitude, RoundsHalvesAwayFromZero) {
    const MagnitudeCase& c = GetParam();
    EXPECT_EQ(c.number.RoundedMagnitude(c.power), c.rounded);
}

// 105e-2 × 10 is 10.5 and gives 11. The largest significand divided by 10^19 is about 1.84 and
// gives 2; divided by 10^20 it gives 0, and that divisor no longer fits in 64 bits.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecimalNumberRoundedMagnitude,
    ::testing::Values(MagnitudeCase{{false, 105, -2}, 1, 11},     // 1.05 -> 1.1
                      MagnitudeCase{{false, 104, -2}, 1, 10},     // 1.04 -> 1.0
                      MagnitudeCase{{true, 105, -2}, 1, 11},      // -1.05 -> -1.1
                      MagnitudeCase{{false, 25, -1}, 0, 3},       // 2.5 -> 3
                      MagnitudeCase{{false, 15, 0}, 2, 1500},     // 15 × 100
                      MagnitudeCase{{false, 1, 0}, -1, 0},        // 0.1 -> 0
                      MagnitudeCase{{false, 5, 0}, -1, 1},        // 0.5 -> 1
                      MagnitudeCase{{false, 1999500, -3}, 0, 2000},
                      MagnitudeCase{{false, 18446744073709551615ULL, 0}, -19, 2},
                      MagnitudeCase{{false, 18446744073709551615ULL, 0}, -20, 0},
                      MagnitudeCase{{false, 0, 5}, 3, 0}));

TEST(DecimalNumber, FromIntegerKeepsEveryDigitOfTheMostNegativeValue) {
    const DecimalNumber number = DecimalNumber::FromInteger(std::numeric_limits<std::int64_t>::min());
    EXPECT_TRUE(number.negative);
    // This is 2^63, one more than the largest int64, so the magnitude cannot be had by negating
    // the signed value.
    EXPECT_EQ(number.significand, 9223372036854775808ULL);
    EXPECT_EQ(number.exponent, 0);
}

TEST(DecimalNumber, WithoutTrailingZerosShortensTheSignificand) {
    const DecimalNumber number = DecimalNumber{false, 1500000, 5}.WithoutTrailingZeros();
    // Five zeros are dropped and the exponent rises by five, so the value stays the same.
    EXPECT_EQ(number.significand, 15u);
    EXPECT_EQ(number.exponent, 10);
    // Zero divides by ten without end, so stripping has to stop for it.
    EXPECT_EQ(DecimalNumber{}.WithoutTrailingZeros().significand, 0u);
}

}  // namespace
