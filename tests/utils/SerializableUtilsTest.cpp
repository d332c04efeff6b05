/*
 * Checks the storable forms of the engine's vector and quaternion: conversion from and to the
 * engine types, and the bracketed text. The conversion inputs are exact in binary, so plain
 * equality is enough.
 */
#include "template/utils/SerializableUtils.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>

namespace {

using Template::Scripts::Utils::SerializableUtils::SerializableQuaternion;
using Template::Scripts::Utils::SerializableUtils::SerializableVector3;

TEST(SerializableVector3, ConvertsComponentByComponentBothWays) {
    // Copy-initialisation here and for `restored` compiles only while both conversions stay
    // implicit.
    const SerializableVector3 saved = engine::Vec3{1.5f, -2.0f, 3.25f};
    EXPECT_EQ(saved, SerializableVector3(1.5f, -2.0f, 3.25f));
    const engine::Vec3 restored = saved;
    EXPECT_EQ(restored, (engine::Vec3{1.5f, -2.0f, 3.25f}));
}

TEST(SerializableQuaternion, ConvertsComponentByComponentWithoutNormalising) {
    // This quaternion has length sqrt(30), about 5.48, so normalising on either way would change
    // the components.
    const SerializableQuaternion saved = engine::Quat{1.0f, 2.0f, 3.0f, 4.0f};
    EXPECT_EQ(saved, SerializableQuaternion(1.0f, 2.0f, 3.0f, 4.0f));
    const engine::Quat restored = saved;
    EXPECT_EQ(restored, (engine::Quat{1.0f, 2.0f, 3.0f, 4.0f}));
}

struct TextCase {
    SerializableVector3 vector;
    const char* text;
};

void PrintTo(const TextCase& c, std::ostream* out) { *out << c.text; }

class SerializableVector3Text : public ::testing::TestWithParam<TextCase> {};

TEST_P(SerializableVector3Text, WritesEachComponentWithSevenDigits) {
    EXPECT_EQ(GetParam().vector.ToString(), GetParam().text);
}

// An exponent appears only when needed: 1234567 fits seven digits and stays plain, while 123456789
// is rounded to 1.234568E+08. The empty braces give a zero vector.
INSTANTIATE_TEST_SUITE_P(
    Cases, SerializableVector3Text,
    ::testing::Values(TextCase{{1.0f, 2.5f, -3.0f}, "[1, 2.5, -3]"}, TextCase{{}, "[0, 0, 0]"},
                      TextCase{{0.1f, 1e20f, -1.5e-7f}, "[0.1, 1E+20, -1.5E-07]"},
                      TextCase{{123456789.0f, 1234567.0f, 0.000123f}, "[1.234568E+08, 1234567, 0.000123]"},
                      TextCase{{std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity()},
                               "[NaN, Infinity, -Infinity]"}));

TEST(SerializableQuaternion, ToStringListsXYZW) {
    EXPECT_EQ(SerializableQuaternion(0.0f, 0.7071068f, 0.0f, 0.7071068f).ToString(), "[0, 0.7071068, 0, 0.7071068]");
    // Identity has w = 1, so the closing 1 shows that w is written last.
    EXPECT_EQ(SerializableQuaternion(engine::Quat::Identity()).ToString(), "[0, 0, 0, 1]");
}

}  // namespace
