#include "lib/util/number_format.h"

#include <cctype>
#include <charconv>

namespace direra {

std::string formatWithThousandSeparator(int64_t n) {
  const bool negative = n < 0;
  // Through unsigned so the most negative value has a magnitude too.
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  const std::string digits = std::to_string(magnitude);
  std::string out;
  out.reserve(digits.size() + digits.size() / 3 + 1);
  if (negative) out.push_back('-');
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

std::string formatToThousandsK(int64_t n) {
  if (n < 1000) return std::to_string(n);
  // Tenths of a thousand, rounded half up in exact integer arithmetic (1250 is "1.3k").
  const int64_t tenths = n / 100 + (n % 100 >= 50 ? 1 : 0);
  std::string text = std::to_string(tenths / 10);
  if (tenths % 10 != 0) text += "." + std::to_string(tenths % 10);
  return text + "k";
}

std::string getPrettyNumberString(int64_t n) { return formatToThousandsK(n); }

std::string getOrdinalNumberString(int64_t n) {
  // By magnitude, so a negative rank reads like its positive one ("-1st").
  const int64_t lastTwo = n < 0 ? -(n % 100) : n % 100;
  const int64_t last = lastTwo % 10;
  const char* suffix = "th";
  if (lastTwo < 11 || lastTwo > 13) {
    if (last == 1) suffix = "st";
    if (last == 2) suffix = "nd";
    if (last == 3) suffix = "rd";
  }
  return std::to_string(n) + suffix;
}

std::string getRankIndicator(int64_t n) { return getOrdinalNumberString(n); }

std::optional<int64_t> tryParseInt(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int64_t out = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return out;
}

}  // namespace direra
