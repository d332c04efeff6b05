/*
 * Checks two ways of folding an angle in degrees, each against a table of inputs and results. The
 * two treat signs differently: one changes only the part of a turn above 180, the other only
 * negative angles.
 */
#include "template/utils/MathUtils.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

namespace MathUtils = Template::Scripts::Utils::MathUtils;

struct AngleCase {
    float angle;
    float expected;
};

void PrintTo(const AngleCase& c, std::ostream* out) { *out << c.angle << " -> " << c.expected; }

class WrapAngle : public ::testing::TestWithParam<AngleCase> {};
class UnwrapAngle : public ::testing::TestWithParam<AngleCase> {};

TEST_P(WrapAngle, FoldsIntoTheHalfTurnAroundZero) {
    EXPECT_FLOAT_EQ(MathUtils::WrapAngle(GetParam().angle), GetParam().expected);
}

TEST_P(UnwrapAngle, FoldsNegativeAnglesIntoATurn) {
    EXPECT_FLOAT_EQ(MathUtils::UnwrapAngle(GetParam().angle), GetParam().expected);
}

// Whole turns are removed first, keeping the sign, and 360 is taken off only if more than 180
// remains. So 190 gives -170, but -190 stays as it is.
INSTANTIATE_TEST_SUITE_P(Cases, WrapAngle,
                         ::testing::Values(AngleCase{370, 10}, AngleCase{190, -170}, AngleCase{180, 180},
                                           AngleCase{-190, -190}, AngleCase{-400, -40}, AngleCase{540, 180},
                                           AngleCase{0, 0}, AngleCase{360, 0}, AngleCase{180.5f, -179.5f},
                                           AngleCase{-180, -180}, AngleCase{-359.5f, -359.5f},
                                           AngleCase{720.25f, 0.25f}));

// Negative angles become 360 plus their remainder: -450 leaves -90 and gives 270, and -360 gives
// 360, not 0. Positive angles such as 400 pass unchanged.
INSTANTIATE_TEST_SUITE_P(Cases, UnwrapAngle,
                         ::testing::Values(AngleCase{400, 400}, AngleCase{-90, 270}, AngleCase{-450, 270},
                                           AngleCase{-360, 360}, AngleCase{0, 0}, AngleCase{-720, 360},
                                           AngleCase{-0.5f, 359.5f}, AngleCase{-370, 350}));

}  // namespace
