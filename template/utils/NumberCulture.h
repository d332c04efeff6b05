#pragma once
// Number-writing conventions of a locale, written out by this code rather than taken from the host,
// so that every platform and every device shows the same texts.
//
//   SingleDigits             7, the significant digits shown for a single-precision value
//   EnUs()                   the "en-US" conventions: decimal point ".", group separator "," between
//                            groups of three digits, currency sign "$" before the amount
//   Device()                 the conventions used where a text follows "the device's locale": the
//                            same invariant en-US style on every device (no host locale is read)
//   Grouped(n)               n with group separators: 1234567 -> "1,234,567"
//   CurrencyWhole(n)         a whole non-negative amount as currency: 1500 -> "$1,500"
//   General(value, digits)   the general number format with up to `digits` significant digits:
//                            fixed notation for decimal exponents from -4 up to digits - 1 (with
//                            trailing zeros dropped), scientific beyond ("1.5E+20", "1E-05");
//                            "NaN", "Infinity", "-Infinity"; a zero is "0" whatever its sign

#include <cstdint>
#include <string>
#include <string_view>

namespace Template::Scripts::Utils {

struct NumberCulture {
    char DecimalPoint = '.';
    char GroupSeparator = ',';
    std::string_view CurrencySymbol = "$";

    // Significant digits shown for a single: about all it carries, without binary noise.
    static constexpr int SingleDigits = 7;

    [[nodiscard]] static const NumberCulture& EnUs() noexcept;
    [[nodiscard]] static const NumberCulture& Device() noexcept;

    [[nodiscard]] std::string Grouped(std::uint64_t value) const;
    [[nodiscard]] std::string CurrencyWhole(std::uint64_t amount) const;
    [[nodiscard]] std::string General(double value, int digits) const;
};

}  // namespace Template::Scripts::Utils
