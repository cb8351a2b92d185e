#include "lib/util/marlune_date.h"

#include <array>
#include <cstdio>
#include <stdexcept>

#include "lib/util/datetime.h"

namespace direra {
namespace {

constexpr int64_t kMicrosPerDay = 86400000000LL;
// rt::DateTime's range in days either side of 1970.
constexpr int64_t kMaxDays = 100000000;

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool matchesWord(std::string_view text, size_t pos, std::string_view word) {
  if (pos + word.size() > text.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    if (lower(text[pos + i]) != word[i]) return false;
  }
  return true;
}

bool readNumber(std::string_view text, size_t& pos, size_t minDigits, size_t maxDigits, int& out) {
  size_t start = pos;
  out = 0;
  while (pos < text.size() && pos - start < maxDigits && text[pos] >= '0' && text[pos] <= '9') {
    out = out * 10 + (text[pos++] - '0');
  }
  return pos - start >= minDigits;
}

bool expect(std::string_view text, size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

// "yyyy-MM-dd" exactly.
std::optional<MarluneDate> parseDayText(std::string_view text) {
  if (text.size() != 10) return std::nullopt;
  size_t pos = 0;
  int y = 0, m = 0, d = 0;
  if (!readNumber(text, pos, 4, 4, y) || !expect(text, pos, '-') || !readNumber(text, pos, 2, 2, m) ||
      !expect(text, pos, '-') || !readNumber(text, pos, 2, 2, d)) {
    return std::nullopt;
  }
  return MarluneDate(y, m, d);
}

// The app's long form "EEE, d MMM yyyy HH:mm:ss" in English ("Fri, 1 Mar 2024 10:20:30").
std::optional<MarluneDate> parseLongText(std::string_view text) {
  static constexpr std::array<std::string_view, 7> kWeekdays = {"mon", "tue", "wed", "thu", "fri", "sat", "sun"};
  static constexpr std::array<std::string_view, 12> kMonths = {"jan", "feb", "mar", "apr", "may", "jun",
                                                               "jul", "aug", "sep", "oct", "nov", "dec"};
  size_t pos = 0;
  bool weekdayFound = false;
  for (std::string_view w : kWeekdays) weekdayFound = weekdayFound || matchesWord(text, pos, w);
  if (!weekdayFound) return std::nullopt;
  pos += 3;
  int day = 0, month = 0, year = 0, h = 0, mi = 0, s = 0;
  if (!expect(text, pos, ',') || !expect(text, pos, ' ') || !readNumber(text, pos, 1, 2, day) ||
      !expect(text, pos, ' ')) {
    return std::nullopt;
  }
  for (size_t i = 0; i < kMonths.size() && month == 0; ++i) {
    if (matchesWord(text, pos, kMonths[i])) month = static_cast<int>(i) + 1;
  }
  if (month == 0) return std::nullopt;
  pos += 3;
  if (!expect(text, pos, ' ') || !readNumber(text, pos, 4, 4, year) || !expect(text, pos, ' ') ||
      !readNumber(text, pos, 2, 2, h) || !expect(text, pos, ':') || !readNumber(text, pos, 2, 2, mi) ||
      !expect(text, pos, ':') || !readNumber(text, pos, 2, 2, s) || pos != text.size()) {
    return std::nullopt;
  }
  return MarluneDate(year, month, day);
}

}  // namespace

MarluneDate::MarluneDate(int year, int month, int day) : _dateTime(rt::DateTime::utc(year, month, day)) {}

MarluneDate MarluneDate::today() { return fromDateTime(getCurrentTime()); }

MarluneDate MarluneDate::fromDateTime(const rt::DateTime& dateTime) {
  return MarluneDate(dateTime.year(), dateTime.month(), dateTime.day());
}

std::optional<MarluneDate> MarluneDate::tryFromDateString(std::string_view text) {
  try {
    if (auto day = parseDayText(text)) return day;
    if (auto dateTime = rt::DateTime::tryParse(text)) return fromDateTime(*dateTime);
    return parseLongText(text);
  } catch (const std::out_of_range&) {
    return std::nullopt;  // a day the calendar cannot hold
  }
}

MarluneDate MarluneDate::fromDateString(std::string_view text) {
  if (auto day = tryFromDateString(text)) return *day;
  throw rt::FormatException("Invalid date text: \"" + std::string(text) + "\"");
}

rt::DateTime MarluneDate::toDateTime(ToDateTimeOptions options) const {
  if (options.utc) return _dateTime;
  return rt::DateTime(year(), month(), day());
}

std::string MarluneDate::toDateString() const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year(), month(), day());
  return buf;
}

int64_t MarluneDate::daysSinceEpoch() const { return _dateTime.microsecondsSinceEpoch() / kMicrosPerDay; }

MarluneDate MarluneDate::addDays(int days) const {
  const int64_t target = daysSinceEpoch() + days;
  if (target > kMaxDays || target < -kMaxDays) throw std::out_of_range("MarluneDate out of range");
  return MarluneDate(rt::DateTime::fromMicrosecondsSinceEpoch(target * kMicrosPerDay, true));
}

int MarluneDate::differenceInDays(const MarluneDate& other) const {
  return static_cast<int>(daysSinceEpoch() - other.daysSinceEpoch());
}

}  // namespace direra
