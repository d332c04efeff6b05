/*
 * Formats numbers as text from the culture's own separators and symbol instead of the C locale.
 * General takes its digits from DecimalNumber, then places the point or an exponent by hand; whole
 * amounts go through Grouped.
 */
#include "template/utils/NumberCulture.h"

#include <cmath>
#include <cstdlib>

#include "template/utils/DecimalNumber.h"

namespace Template::Scripts::Utils {

const NumberCulture& NumberCulture::EnUs() noexcept {
    static const NumberCulture culture{'.', ',', "$"};
    return culture;
}

const NumberCulture& NumberCulture::Device() noexcept {
    // Texts must not change with the player's phone settings, nor differ between builds.
    return EnUs();
}

std::string NumberCulture::Grouped(std::uint64_t value) const {
    const std::string digits = std::to_string(value);
    std::string text;
    text.reserve(digits.size() + digits.size() / 3);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // Counts the digits still to come, so groups line up from the right: 1234567 gets
        // separators before the 2 and the 5.
        if (i != 0 && (digits.size() - i) % 3 == 0) text += GroupSeparator;
        text += digits[i];
    }
    return text;
}

std::string NumberCulture::CurrencyWhole(std::uint64_t amount) const {
    return std::string(CurrencySymbol) + Grouped(amount);
}

// Finite nonzero values need digits from 1 to 19, as FromDouble asserts. Negative zero compares
// equal to 0 and loses its sign.
std::string NumberCulture::General(double value, int digits) const {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0) return "0";

    const DecimalNumber number = DecimalNumber::FromDouble(value, digits).WithoutTrailingZeros();
    const std::string significand = std::to_string(number.significand);
    const int count = static_cast<int>(significand.size());
    // The power of ten of the leading digit: 1234.5 is 12345 × 10^-1, so 5 - 1 - 1 = 3.
    const int scientificExponent = count - 1 + number.exponent;

    std::string text = number.negative ? "-" : "";
    // Plain notation covers exponents from -4 up to digits - 1. With three digits, 1234 rounds to
    // 123 × 10^1 and is written 1.23E+03.
    if (scientificExponent > -5 && scientificExponent < digits) {
        const int pointAt = count + number.exponent;  // digits before the decimal point
        if (number.exponent >= 0) {
            text += significand;
            text.append(static_cast<std::size_t>(number.exponent), '0');
        } else if (pointAt > 0) {
            text += significand.substr(0, static_cast<std::size_t>(pointAt));
            text += DecimalPoint;
            text += significand.substr(static_cast<std::size_t>(pointAt));
        } else {
            text += '0';
            text += DecimalPoint;
            // For 0.05, significand 5 and exponent -2 put the point at -1, so one zero follows it.
            text.append(static_cast<std::size_t>(-pointAt), '0');
            text += significand;
        }
        return text;
    }
    text += significand[0];
    if (count > 1) {
        text += DecimalPoint;
        text += significand.substr(1);
    }
    text += scientificExponent < 0 ? "E-" : "E+";
    const std::string exponentDigits = std::to_string(std::abs(scientificExponent));
    // Pads the exponent to at least two digits, as in 1E-05.
    if (exponentDigits.size() < 2) text += '0';
    text += exponentDigits;
    return text;
}

}  // namespace Template::Scripts::Utils
