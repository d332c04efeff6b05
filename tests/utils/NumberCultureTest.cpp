/*
 * Checks how numbers are turned into text: the general format with a limit on significant digits,
 * thousands grouping and whole currency amounts. Each of the first two is driven by a table of
 * values and exact strings, the last by two direct calls.
 */
#include "template/utils/NumberCulture.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstdint>
#include <limits>
#include <string>

namespace {

using Template::Scripts::Utils::NumberCulture;

struct GeneralCase {
    double value;
    // The most significant digits that are written; trailing zeros are dropped.
    int digits;
    const char* text;
};

void PrintTo(const GeneralCase& c, std::ostream* out) { *out << c.value << " (" << c.digits << " digits) -> " << c.text; }

class NumberCultureGeneral : public ::testing::TestWithParam<GeneralCase> {};

TEST_P(NumberCultureGeneral, WritesTheGeneralFormat) {
    const GeneralCase& c = GetParam();
    EXPECT_EQ(NumberCulture::Device().General(c.value, c.digits), c.text);
}

constexpr double Inf = std::numeric_limits<double>::infinity();

// The form depends on the decimal exponent after rounding: below -4, or at least equal to the
// digit count, it is scientific. So 1234567 at 7 digits stays plain and 12345678 becomes
// 1.234568E+07. 999999.5 at 6 digits first rounds up to a million and only then turns into 1E+06.
// Negative zero loses its sign.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberCultureGeneral,
    ::testing::Values(
        GeneralCase{3725.0 / 60.0, 15, "62.0833333333333"}, GeneralCase{1.5, 15, "1.5"},
        GeneralCase{1.0, 15, "1"}, GeneralCase{0.0, 15, "0"}, GeneralCase{-0.0, 15, "0"},
        GeneralCase{-2.5, 7, "-2.5"}, GeneralCase{1500.0, 15, "1500"},
        GeneralCase{123456789012345.0, 15, "123456789012345"}, GeneralCase{1e15, 15, "1E+15"},
        GeneralCase{1234567.0, 7, "1234567"}, GeneralCase{12345678.0, 7, "1.234568E+07"},
        GeneralCase{0.0001, 15, "0.0001"}, GeneralCase{0.00001, 15, "1E-05"},
        GeneralCase{0.000123, 7, "0.000123"}, GeneralCase{1.5e-7, 7, "1.5E-07"},
        GeneralCase{1e20, 7, "1E+20"}, GeneralCase{1.5e200, 15, "1.5E+200"},
        // A single keeps its binary value: seven digits hide it, fifteen show it.
        GeneralCase{static_cast<double>(0.1f), 7, "0.1"}, GeneralCase{static_cast<double>(0.1f), 15, "0.100000001490116"},
        GeneralCase{static_cast<double>(std::numeric_limits<float>::max()), 7, "3.402823E+38"},
        GeneralCase{999999.5, 6, "1E+06"}, GeneralCase{9.5, 1, "1E+01"},
        GeneralCase{std::numeric_limits<double>::quiet_NaN(), 7, "NaN"}, GeneralCase{Inf, 7, "Infinity"},
        GeneralCase{-Inf, 7, "-Infinity"}));

struct GroupedCase {
    std::uint64_t value;
    const char* text;
};

void PrintTo(const GroupedCase& c, std::ostream* out) { *out << c.value; }

class NumberCultureGrouped : public ::testing::TestWithParam<GroupedCase> {};

TEST_P(NumberCultureGrouped, SeparatesGroupsOfThree) {
    EXPECT_EQ(NumberCulture::EnUs().Grouped(GetParam().value), GetParam().text);
}

// Groups are counted from the right, so the first may be shorter: the largest value has 20 digits
// and starts with 18. Below 1000 there is no separator.
INSTANTIATE_TEST_SUITE_P(Cases, NumberCultureGrouped,
                         ::testing::Values(GroupedCase{0, "0"}, GroupedCase{999, "999"}, GroupedCase{1000, "1,000"},
                                           GroupedCase{123456, "123,456"}, GroupedCase{1234567, "1,234,567"},
                                           GroupedCase{std::numeric_limits<std::uint64_t>::max(),
                                                       "18,446,744,073,709,551,615"}));

TEST(NumberCulture, CurrencyWholePutsTheSignBeforeTheGroupedAmount) {
    EXPECT_EQ(NumberCulture::EnUs().CurrencyWhole(1500), "$1,500");
    // Zero still writes its digit after the currency sign.
    EXPECT_EQ(NumberCulture::EnUs().CurrencyWhole(0), "$0");
}

}  // namespace
