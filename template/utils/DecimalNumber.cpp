/*
 * Converts doubles and integers to a decimal significand and exponent, and rounds such numbers,
 * using integer arithmetic throughout. FromDouble splits the double into a whole mantissa and a
 * power of two, expands that exactly in a big natural number, and only then cuts the digit string
 * to the requested length. Because the cut sees the full expansion, it can tell a true tie from a
 * value just beside it. The other methods work on the 64-bit significand alone.
 */
#include "template/utils/DecimalNumber.h"

#include <cassert>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace Template::Scripts::Utils {

namespace {

// A non-negative whole number in base 10^9, least significant limb first: just enough to write the
// exact decimal expansion of a double (at most 767 significant digits).
class BigNatural {
public:
    // The do-while stores one limb even for 0, because Digits reads the last limb unconditionally.
    explicit BigNatural(std::uint64_t value) {
        do {
            _limbs.push_back(static_cast<std::uint32_t>(value % Base));
            value /= Base;
        } while (value != 0);
    }

    // Multiplies by base^count, in steps whose products stay inside 64 bits.
    void MultiplyByPower(std::uint32_t base, int count) {
        // Packs as many factors as fit below 2^31 into one multiplier, to make fewer passes over
        // the limbs: 2^30 for base 2, 5^13 for base 5.
        std::uint32_t step = 1;
        int stepCount = 0;
        while (static_cast<std::uint64_t>(step) * base < (1ULL << 31)) {
            step *= base;
            ++stepCount;
        }
        for (; count >= stepCount; count -= stepCount) MultiplyBy(step);
        for (; count > 0; --count) MultiplyBy(base);
    }

    [[nodiscard]] std::string Digits() const {
        std::string text = std::to_string(_limbs.back());
        // The top limb is written without padding; the lower ones need all nine digits, so a limb
        // of 42 becomes 000000042.
        for (std::size_t i = _limbs.size() - 1; i-- > 0;) {
            const std::string limb = std::to_string(_limbs[i]);
            text.append(9 - limb.size(), '0');
            text += limb;
        }
        return text;
    }

private:
    static constexpr std::uint32_t Base = 1'000'000'000;

    void MultiplyBy(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (std::uint32_t& limb : _limbs) {
            // A limb is below 10^9 and the factor below 2^31, so product and carry stay well
            // inside 64 bits.
            const std::uint64_t product = static_cast<std::uint64_t>(limb) * factor + carry;
            limb = static_cast<std::uint32_t>(product % Base);
            carry = product / Base;
        }
        // The last carry can itself reach 10^9, for example with factor 2^30, so it may need more
        // than one new limb.
        for (; carry != 0; carry /= Base) _limbs.push_back(static_cast<std::uint32_t>(carry % Base));
    }

    std::vector<std::uint32_t> _limbs;
};

[[nodiscard]] std::uint64_t ParseDigits(const std::string& digits, std::size_t count) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < count; ++i) value = value * 10 + static_cast<std::uint64_t>(digits[i] - '0');
    return value;
}

[[nodiscard]] std::uint64_t PowerOfTen(int power) {
    std::uint64_t value = 1;
    for (int i = 0; i < power; ++i) value *= 10;
    return value;
}

}  // namespace

// Needs a finite value and 1 to 19 digits. For 0.75 the reduced mantissa is 3 with binary exponent
// -2; 3 × 5^2 = 75 with decimal exponent -2.
DecimalNumber DecimalNumber::FromDouble(double value, int digits) {
    assert(std::isfinite(value));
    assert(digits >= 1 && digits <= MaxDigits);
    DecimalNumber number;
    number.negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    // Zero leaves here with its sign kept; the loop that strips zero bits would never end on it.
    if (magnitude == 0) return number;

    // magnitude = mantissa × 2^binaryExponent, exactly
    int binaryExponent = 0;
    // frexp yields a fraction in [0.5, 1), so scaling by 2^53 gives a whole number without losing
    // a bit; the exponent is lowered by 53 to match.
    auto mantissa = static_cast<std::uint64_t>(std::ldexp(std::frexp(magnitude, &binaryExponent), 53));
    binaryExponent -= 53;
    // Stripping trailing zero bits keeps the powers to multiply by small.
    while ((mantissa & 1) == 0) {
        mantissa >>= 1;
        ++binaryExponent;
    }
    // 2^-k = 5^k × 10^-k, so a fraction becomes a whole number and a decimal exponent.
    BigNatural whole(mantissa);
    int decimalExponent = 0;
    if (binaryExponent > 0) {
        whole.MultiplyByPower(2, binaryExponent);
    } else {
        whole.MultiplyByPower(5, -binaryExponent);
        decimalExponent = binaryExponent;
    }

    const std::string all = whole.Digits();
    const auto keep = static_cast<std::size_t>(digits);
    if (all.size() <= keep) {
        number.significand = ParseDigits(all, all.size());
        number.exponent = decimalExponent;
        return number;
    }
    number.significand = ParseDigits(all, keep);
    // Each digit cut off raises the exponent by one.
    number.exponent = decimalExponent + static_cast<int>(all.size() - keep);
    const char next = all[keep];
    const bool restIsZero = all.find_first_not_of('0', keep + 1) == std::string::npos;
    // An exact half goes to the even neighbour: to one digit, 2.5 gives 2 and 3.5 gives 4. Any
    // nonzero digit after the 5 makes it more than half.
    const bool roundUp = next > '5' || (next == '5' && (!restIsZero || (number.significand & 1) != 0));
    // Rounding up can add a digit: 9.5 to one digit becomes 10, stored as 1 × 10^1. Even 10^19
    // still fits in 64 bits.
    if (roundUp && ++number.significand == PowerOfTen(digits)) {
        number.significand /= 10;
        ++number.exponent;
    }
    return number;
}

DecimalNumber DecimalNumber::FromInteger(std::int64_t value) noexcept {
    DecimalNumber number;
    number.negative = value < 0;
    // Through unsigned arithmetic, so that the most negative value has a magnitude too.
    number.significand = number.negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    return number;
}

// For 1.25 and power 1, 125 × 10^-2 has shift -1: 125 / 10 leaves 12 remainder 5, which rounds to
// 13. The sign is ignored.
std::uint64_t DecimalNumber::RoundedMagnitude(int power) const {
    const int shift = exponent + power;
    if (significand == 0) return 0;
    if (shift >= 0) {
        std::uint64_t value = significand;
        for (int i = 0; i < shift; ++i) {
            assert(value <= std::numeric_limits<std::uint64_t>::max() / 10);
            value *= 10;
        }
        return value;
    }
    // Any significand is below 2 × 10^19: divided by 10^20 or more it is under one half.
    if (-shift > MaxDigits) return 0;
    const std::uint64_t divisor = PowerOfTen(-shift);
    const std::uint64_t quotient = significand / divisor;
    const std::uint64_t remainder = significand % divisor;
    // Compares without doubling the remainder, which could overflow for a divisor of 10^19.
    return remainder >= divisor - remainder ? quotient + 1 : quotient;
}

DecimalNumber DecimalNumber::WithoutTrailingZeros() const noexcept {
    DecimalNumber number = *this;
    // Zero is divisible by ten forever, so it has to leave before the loop.
    if (number.significand == 0) return number;
    while (number.significand % 10 == 0) {
        number.significand /= 10;
        ++number.exponent;
    }
    return number;
}

}  // namespace Template::Scripts::Utils
