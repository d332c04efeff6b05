#pragma once
// Short display texts for amounts of money and for durations. All texts use the "en-US"
// conventions written out in NumberCulture, never the host's locale.
//
// Money
//   ToKMB(float)    short money text, a letter for the magnitude: $999, $1,5K, $2,5M, $1.3B ... $1.0W
//   ToKMB(int32)    the same for a whole amount, up to the B letter
//
// Durations, from a number of seconds (rounded to whole milliseconds, halves away from zero;
// negative durations give negative parts)
//   ToDateFromSecondsOneLine             "01:02"            hours (whole days dropped), minutes
//   ToDateHourMinutes_Format1            "01H:02m"
//   ToDateMinutes_Format1                "62.0833333333333 minutes", or "1 minute" below one minute
//   ToDateFromSecondsOneLineWithSeconds  "01:02:05"         hours, minutes, seconds
//   ToDateFromSecondsTwoLines            "01 Hours \n 02 Minutes"
//
// Texts chosen for amounts the magnitude rules do not cover well:
//   - a negative amount in the K and M ranges reads like its positive counterpart with a leading
//     minus, as the larger letters do: -1,500 -> "-$1,5K", -2,500,000 -> "-$2,5M";
//   - the K and M texts are picked by the whole amount they show: an amount just above 999 that
//     rounds to 999 reads "$999", and one just above 999,999 that rounds to 999,999 reads "$999,9K";
//   - non-finite amounts read "$Infinity", "-$Infinity" and "$NaN".
// A duration that is not finite shows dashes where the numbers would be: "--:--", "--H:--m",
// "-- minutes", "--:--:--", "-- Hours \n -- Minutes".

#include <cstdint>
#include <string>

namespace Template::Scripts::Utils::StringUtils {

[[nodiscard]] std::string ToKMB(float num);
[[nodiscard]] std::string ToKMB(std::int32_t num);

[[nodiscard]] std::string ToDateFromSecondsOneLine(float num);
[[nodiscard]] std::string ToDateHourMinutes_Format1(float num);
[[nodiscard]] std::string ToDateMinutes_Format1(float num);
[[nodiscard]] std::string ToDateFromSecondsOneLineWithSeconds(float num);
[[nodiscard]] std::string ToDateFromSecondsTwoLines(float num);

}  // namespace Template::Scripts::Utils::StringUtils
