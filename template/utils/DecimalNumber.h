#pragma once
// An exact decimal number, significand × 10^exponent with a sign, made from a binary floating-point
// value by exact digit arithmetic. The formatting helpers use it so that every build (g++, clang,
// the web build) writes the same digits, whatever the host's C library or locale would do.
//
//   FromDouble(value, digits)   a finite value rounded to `digits` significant digits (ties to even)
//   FromInteger(value)          a whole number, all digits kept
//   RoundedMagnitude(power)     |value| × 10^power rounded to a whole number, halves away from zero
//   WithoutTrailingZeros()      the same number with the shortest significand

#include <cstdint>

namespace Template::Scripts::Utils {

struct DecimalNumber {
    bool negative = false;
    std::uint64_t significand = 0;
    int exponent = 0;

    static constexpr int MaxDigits = 19;  // a significand of up to 19 digits always fits

    [[nodiscard]] static DecimalNumber FromDouble(double value, int digits);
    [[nodiscard]] static DecimalNumber FromInteger(std::int64_t value) noexcept;

    // The caller keeps the result below 2^64: an amount that does not fit is a broken invariant.
    [[nodiscard]] std::uint64_t RoundedMagnitude(int power) const;
    [[nodiscard]] DecimalNumber WithoutTrailingZeros() const noexcept;
};

}  // namespace Template::Scripts::Utils
