// Numbers as the screens write them: thousands separators, "1.5k", ordinals.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace direra {

// "1,234,567"; "999"; negative numbers keep their sign in front ("-1,234").
std::string formatWithThousandSeparator(int64_t n);
// Below 1000 the plain number; from 1000 on n / 1000 with one decimal, a trailing ".0" dropped, and "k"
// ("1k", "1.5k", "12.3k"). The decimal is rounded half up.
std::string formatToThousandsK(int64_t n);
std::string getPrettyNumberString(int64_t n);
// "1st", "2nd", "3rd", "4th", "11th", "12th", "13th", "21st", "111th".
std::string getOrdinalNumberString(int64_t n);
std::string getRankIndicator(int64_t n);

// A whole number in decimal, as the app's language parsed one: blanks around it and a leading "+" or "-"
// allowed; none for anything else (empty text, other characters, out of range).
std::optional<int64_t> tryParseInt(std::string_view text);

}  // namespace direra
