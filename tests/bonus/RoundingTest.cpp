// Rounding to the nearest whole number, halves to even, in single precision.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "template/bonus/RoundHalfToEven.h"

namespace {

using Template::Scripts::Bonus::RoundHalfToEven;

// Checks RoundHalfToEven against a table of exact results, then against infinity and NaN.
struct RoundCase {
    float value;
    float rounded;
};

TEST(RoundHalfToEven, GoesToTheNearestAndHalvesToTheEvenNeighbour) {
    // 0.49999997 is the float just below one half; adding 0.5 and cutting off would wrongly give
    // 1. 8388607.5 is the largest float with a fraction, and 3.0e9 does not fit a 32-bit int.
    const RoundCase cases[] = {
        {0.5f, 0.0f},      {1.5f, 2.0f},       {2.5f, 2.0f},      {3.5f, 4.0f},       {-0.5f, 0.0f},
        {-1.5f, -2.0f},    {-2.5f, -2.0f},     {180.5f, 180.0f},  {181.5f, 182.0f},   {0.49999997f, 0.0f},
        {0.50000006f, 1.0f}, {1.4999999f, 1.0f}, {-0.7f, -1.0f},  {0.0f, 0.0f},       {7.0f, 7.0f},
        {8388607.5f, 8388608.0f}, {16777216.0f, 16777216.0f}, {3.0e9f, 3.0e9f},
    };
    for (const auto& c : cases) EXPECT_EQ(RoundHalfToEven(c.value), c.rounded) << c.value;
}

TEST(RoundHalfToEven, LeavesWhatIsNoNumberAsItIs) {
    EXPECT_EQ(RoundHalfToEven(std::numeric_limits<float>::infinity()), std::numeric_limits<float>::infinity());
    // NaN is unequal to itself, so EXPECT_EQ could not check it.
    EXPECT_TRUE(std::isnan(RoundHalfToEven(std::numeric_limits<float>::quiet_NaN())));
}

}  // namespace
