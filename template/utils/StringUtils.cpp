#include "template/utils/StringUtils.h"

#include <array>
#include <cmath>
#include <optional>

#include "template/utils/DecimalNumber.h"
#include "template/utils/NumberCulture.h"

namespace Template::Scripts::Utils::StringUtils {

namespace {

[[nodiscard]] const NumberCulture& _culture() noexcept { return NumberCulture::EnUs(); }

// ---- Money ----

// A magnitude letter and its unit, 1,000^thousands.
struct LetterUnit {
    int thousands;
    char letter;
};

constexpr LetterUnit Billions{3, 'B'};

// A letter that takes over for single-precision amounts above its limit.
struct SingleLetter {
    float limit;
    LetterUnit unit;
};

// Largest first; the limits are the single-precision values nearest to the powers of ten. From T
// upward a letter starts at one tenth of its unit, whereas B starts at its unit itself.
constexpr std::array<SingleLetter, 10> SingleLetters{{
    {1e35f, {12, 'W'}},
    {1e32f, {11, 'E'}},
    {1e29f, {10, 'Y'}},
    {1e26f, {9, 'Z'}},
    {1e23f, {8, 'L'}},
    {1e20f, {7, 'A'}},
    {1e17f, {6, 'P'}},
    {1e14f, {5, 'Q'}},
    {1e11f, {4, 'T'}},
    {1e9f, Billions},
}};

[[nodiscard]] std::string Sign(const DecimalNumber& amount) { return amount.negative ? "-" : ""; }

// "$1.3B": the amount in the letter's unit with one decimal, halves away from zero.
[[nodiscard]] std::string LetterText(const DecimalNumber& amount, const LetterUnit& unit) {
    const std::uint64_t tenths = amount.RoundedMagnitude(1 - 3 * unit.thousands);
    std::string text = Sign(amount);
    text += _culture().CurrencySymbol;
    text += std::to_string(tenths / 10);
    text += _culture().DecimalPoint;
    text += static_cast<char>('0' + tenths % 10);
    text += unit.letter;
    return text;
}

// "$1,5K" / "$2,5M": the whole-amount currency text with its last group(s) cut to one digit.
// The letter follows the whole amount shown, so an amount that rounds to 999 or 999,999 never
// leaves a stub; the sign is written in front, as for the larger letters.
[[nodiscard]] std::string ThousandsText(const DecimalNumber& amount) {
    const std::uint64_t whole = amount.RoundedMagnitude(0);
    std::string text = _culture().CurrencyWhole(whole);
    if (whole >= 1'000'000) {
        text.resize(text.size() - 6);
        text += 'M';
    } else if (whole >= 1'000) {
        text.resize(text.size() - 2);
        text += 'K';
    }
    return Sign(amount) + text;
}

// ---- Durations ----

struct ClockParts {
    long long hours = 0;    // modulo 24
    long long minutes = 0;  // modulo 60
    long long seconds = 0;  // modulo 60
    double totalMinutes = 0;
};

[[nodiscard]] std::optional<ClockParts> ToClockParts(float num) {
    if (!std::isfinite(num)) return std::nullopt;
    // Exact: a single times 1000 needs at most 34 significant bits, and round() is exact.
    const double milliseconds = std::round(static_cast<double>(num) * 1000.0);
    // fmod is exact too, so even amounts far beyond 64-bit milliseconds keep the right parts.
    const auto ofDay = static_cast<long long>(std::fmod(std::fabs(milliseconds), 86'400'000.0));
    const long long sign = milliseconds < 0 ? -1 : 1;
    ClockParts parts;
    parts.hours = sign * (ofDay / 3'600'000);
    parts.minutes = sign * (ofDay / 60'000 % 60);
    parts.seconds = sign * (ofDay / 1'000 % 60);
    parts.totalMinutes = milliseconds / 60'000.0;
    return parts;
}

// "{0:00}": at least two digits, the minus sign in front.
[[nodiscard]] std::string TwoDigits(long long value) {
    const std::string digits = std::to_string(value < 0 ? -value : value);
    return (value < 0 ? "-" : "") + (digits.size() < 2 ? "0" + digits : digits);
}

}  // namespace

std::string ToKMB(float num) {
    if (std::isnan(num)) return "$NaN";
    if (std::isinf(num)) return num > 0 ? "$Infinity" : "-$Infinity";
    for (const SingleLetter& letter : SingleLetters)
        if (num > letter.limit || num < -letter.limit)
            return LetterText(DecimalNumber::FromDouble(num, NumberCulture::SingleDigits), letter.unit);
    // The M and K rows: ThousandsText picks the letter from the whole amount.
    if (num > 999.0f || num < -999.0f)
        return ThousandsText(DecimalNumber::FromDouble(num, NumberCulture::SingleDigits));
    return std::string(_culture().CurrencySymbol) + std::to_string(static_cast<int>(std::floor(num)));
}

std::string ToKMB(std::int32_t num) {
    const DecimalNumber amount = DecimalNumber::FromInteger(num);
    if (num > 999'999'999 || num < -999'999'999) return LetterText(amount, Billions);
    if (num > 999 || num < -999) return ThousandsText(amount);
    return std::string(_culture().CurrencySymbol) + std::to_string(num);
}

std::string ToDateFromSecondsOneLine(float num) {
    const auto parts = ToClockParts(num);
    if (!parts) return "--:--";
    return TwoDigits(parts->hours) + ":" + TwoDigits(parts->minutes);
}

std::string ToDateHourMinutes_Format1(float num) {
    const auto parts = ToClockParts(num);
    if (!parts) return "--H:--m";
    return TwoDigits(parts->hours) + "H:" + TwoDigits(parts->minutes) + "m";
}

std::string ToDateMinutes_Format1(float num) {
    const auto parts = ToClockParts(num);
    if (!parts) return "-- minutes";
    if (parts->totalMinutes > 0 && parts->totalMinutes < 1) return "1 minute";
    return NumberCulture::Device().General(parts->totalMinutes, 15) + " minutes";
}

std::string ToDateFromSecondsOneLineWithSeconds(float num) {
    const auto parts = ToClockParts(num);
    if (!parts) return "--:--:--";
    return TwoDigits(parts->hours) + ":" + TwoDigits(parts->minutes) + ":" + TwoDigits(parts->seconds);
}

std::string ToDateFromSecondsTwoLines(float num) {
    const auto parts = ToClockParts(num);
    if (!parts) return "-- Hours \n -- Minutes";
    return TwoDigits(parts->hours) + " Hours \n " + TwoDigits(parts->minutes) + " Minutes";
}

}  // namespace Template::Scripts::Utils::StringUtils
