#include "lib/util/date_format.h"

#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <unordered_map>

#include "lib/util/datetime.h"
#include "lib/util/day_helpers.h"
#include "platform/foundation/json_reading.h"

namespace direra {
namespace {

constexpr int64_t kMicrosPerMilli = 1000;

int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// ICU's formatter in en_US on a proleptic Gregorian calendar in GMT: the date-time's wall-clock fields are
// handed over as if they were UTC, so the zone database is only ever the runtime's.
std::unique_ptr<icu::SimpleDateFormat> makeFormatter(const std::string& pattern) {
  UErrorCode status = U_ZERO_ERROR;
  auto formatter =
      std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(pattern), icu::Locale::getUS(), status);
  if (U_FAILURE(status)) throw std::invalid_argument("bad date pattern \"" + pattern + "\": " + u_errorName(status));
  auto calendar = std::make_unique<icu::GregorianCalendar>(icu::TimeZone::getGMT()->clone(), icu::Locale::getUS(),
                                                           status);
  if (U_FAILURE(status)) throw std::runtime_error(std::string("ICU calendar: ") + u_errorName(status));
  calendar->setGregorianChange(-U_DATE_MAX, status);
  formatter->adoptCalendar(calendar.release());
  return formatter;
}

icu::SimpleDateFormat& formatterFor(std::string_view pattern) {
  // Building a formatter costs far more than formatting; patterns are few and fixed in code.
  thread_local std::unordered_map<std::string, std::unique_ptr<icu::SimpleDateFormat>> cache;
  auto it = cache.find(std::string(pattern));
  if (it == cache.end()) {
    if (cache.size() > 64) cache.clear();
    it = cache.emplace(std::string(pattern), makeFormatter(std::string(pattern))).first;
  }
  return *it->second;
}

std::string patternForSkeleton(std::string_view skeleton) {
  thread_local std::unordered_map<std::string, std::string> cache;
  auto it = cache.find(std::string(skeleton));
  if (it != cache.end()) return it->second;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::DateTimePatternGenerator> generator(
      icu::DateTimePatternGenerator::createInstance(icu::Locale::getUS(), status));
  if (U_FAILURE(status)) throw std::runtime_error(std::string("ICU pattern generator: ") + u_errorName(status));
  icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString::fromUTF8(std::string(skeleton)), status);
  if (U_FAILURE(status)) throw std::invalid_argument("bad date skeleton \"" + std::string(skeleton) + "\"");
  std::string text;
  pattern.toUTF8String(text);
  if (cache.size() > 64) cache.clear();
  cache.emplace(std::string(skeleton), text);
  return text;
}

// The app's texts expect a plain space where ICU writes U+202F (before AM/PM).
void normaliseSpaces(std::string& text) {
  static constexpr std::string_view kNarrowNoBreakSpace = "\xE2\x80\xAF";
  for (size_t pos = text.find(kNarrowNoBreakSpace); pos != std::string::npos;
       pos = text.find(kNarrowNoBreakSpace, pos + 1)) {
    text.replace(pos, kNarrowNoBreakSpace.size(), " ");
  }
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool matchesWord(std::string_view text, size_t pos, std::string_view word) {
  if (pos + word.size() > text.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    if (lower(text[pos + i]) != word[i]) return false;
  }
  return true;
}

bool readNumber(std::string_view text, size_t& pos, size_t minDigits, size_t maxDigits, int& out) {
  const size_t start = pos;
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

rt::DateTime localFrom(const DateTextFields& f) {
  return rt::DateTime(f.year, f.month, f.day, f.hour, f.minute, f.second);
}

std::string plural(int64_t n, const char* unit) {
  return std::to_string(n) + " " + unit + (n == 1 ? "" : "s") + " ago";
}

}  // namespace

std::string formatDateTime(const rt::DateTime& dateTime, std::string_view pattern) {
  const int64_t wallMicros = dateTime.microsecondsSinceEpoch() + dateTime.timeZoneOffset().inMicroseconds();
  icu::UnicodeString out;
  formatterFor(pattern).format(static_cast<UDate>(floorDiv(wallMicros, kMicrosPerMilli)), out);
  std::string text;
  out.toUTF8String(text);
  normaliseSpaces(text);
  return text;
}

std::string formatDateTimeSkeleton(const rt::DateTime& dateTime, std::string_view skeleton) {
  return formatDateTime(dateTime, patternForSkeleton(skeleton));
}

std::optional<DateTextFields> parseMarluneDateText(std::string_view text) {
  if (text.size() != 10) return std::nullopt;
  size_t pos = 0;
  DateTextFields f;
  if (!readNumber(text, pos, 4, 4, f.year) || !expect(text, pos, '-') || !readNumber(text, pos, 2, 2, f.month) ||
      !expect(text, pos, '-') || !readNumber(text, pos, 2, 2, f.day)) {
    return std::nullopt;
  }
  return f;
}

std::optional<DateTextFields> parseMarluneDateTimeText(std::string_view text) {
  static constexpr std::array<std::string_view, 7> kWeekdays = {"mon", "tue", "wed", "thu", "fri", "sat", "sun"};
  static constexpr std::array<std::string_view, 12> kMonths = {"jan", "feb", "mar", "apr", "may", "jun",
                                                               "jul", "aug", "sep", "oct", "nov", "dec"};
  size_t pos = 0;
  bool weekdayFound = false;
  for (std::string_view w : kWeekdays) weekdayFound = weekdayFound || matchesWord(text, pos, w);
  if (!weekdayFound) return std::nullopt;
  pos += 3;
  DateTextFields f;
  if (!expect(text, pos, ',') || !expect(text, pos, ' ') || !readNumber(text, pos, 1, 2, f.day) ||
      !expect(text, pos, ' ')) {
    return std::nullopt;
  }
  f.month = 0;
  for (size_t i = 0; i < kMonths.size() && f.month == 0; ++i) {
    if (matchesWord(text, pos, kMonths[i])) f.month = static_cast<int>(i) + 1;
  }
  if (f.month == 0) return std::nullopt;
  pos += 3;
  if (!expect(text, pos, ' ') || !readNumber(text, pos, 4, 4, f.year) || !expect(text, pos, ' ') ||
      !readNumber(text, pos, 1, 2, f.hour) || !expect(text, pos, ':') || !readNumber(text, pos, 2, 2, f.minute) ||
      !expect(text, pos, ':') || !readNumber(text, pos, 2, 2, f.second) || pos != text.size()) {
    return std::nullopt;
  }
  return f;
}

std::string toMarluneDateString(const rt::DateTime& d) {
  // Digits only: no need to go through ICU for the hottest text of the app.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year(), d.month(), d.day());
  return buf;
}

std::string toMarluneDateString(const std::optional<rt::DateTime>& d) { return d ? toMarluneDateString(*d) : ""; }

std::optional<rt::DateTime> fromMarluneDateString(std::optional<std::string_view> text) {
  if (!text || text->empty()) return std::nullopt;
  if (auto f = parseMarluneDateText(*text)) return localFrom(*f);
  if (auto f = parseMarluneDateTimeText(*text)) return localFrom(*f);
  throw rt::FormatException("Trying to read yyyy-MM-dd from \"" + std::string(*text) + "\"");
}

std::string toMarluneDateTimeString(const rt::DateTime& d) { return formatDateTime(d, kMarluneDateTimePattern); }

std::string toMarluneDateTimeString(const std::optional<rt::DateTime>& d) {
  return d ? toMarluneDateTimeString(*d) : "";
}

std::string toMarluneLocalDateTimeString(const std::optional<rt::DateTime>& d) {
  return d ? toMarluneDateTimeString(d->toLocal()) : "";
}

std::optional<rt::DateTime> fromMarluneDateTimeString(std::optional<std::string_view> text) {
  if (!text || text->empty()) return std::nullopt;
  if (auto f = parseMarluneDateTimeText(*text)) return localFrom(*f);
  if (auto f = parseMarluneDateText(*text)) return localFrom(*f);
  throw rt::FormatException("Trying to read EEE, d MMM yyyy HH:mm:ss from \"" + std::string(*text) + "\"");
}

std::string toDateTimeUTCString(const std::optional<rt::DateTime>& d) {
  return d ? toDateTimeUTCStringNonNull(*d) : "";
}

std::string toDateTimeUTCStringNonNull(const rt::DateTime& d) { return d.toUtc().toIso8601String(); }

std::optional<rt::DateTime> fromDateTimeUTCString(std::optional<std::string_view> text) {
  if (!text || text->empty()) return std::nullopt;
  return fromDateTimeUTCStringNonNull(*text);
}

rt::DateTime fromDateTimeUTCStringNonNull(std::string_view text) { return rt::DateTime::parse(text).toLocal(); }

std::string serializeDateTime(const rt::DateTime& d) {
  nlohmann::ordered_json json = {{"year", d.year()},   {"month", d.month()},   {"day", d.day()},
                                 {"hour", d.hour()},   {"minute", d.minute()}, {"second", d.second()}};
  return json.dump();
}

std::optional<rt::DateTime> deserializeDateTime(std::string_view text) {
  const nlohmann::json json = foundation::parseJsonOrDiscarded(text);
  if (!json.is_object() || json.empty()) return std::nullopt;
  auto field = [&json](const char* name, bool required, int fallback) -> std::optional<int> {
    auto it = json.find(name);
    if (it == json.end()) return required ? std::nullopt : std::optional<int>(fallback);
    if (!it->is_number_integer()) return std::nullopt;
    const int64_t v = it->get<int64_t>();
    // Beyond any date the runtime can hold, and keeps the int conversion exact.
    if (v < -1000000000 || v > 1000000000) return std::nullopt;
    return static_cast<int>(v);
  };
  const auto year = field("year", true, 0), month = field("month", true, 1), day = field("day", true, 1);
  const auto hour = field("hour", false, 0), minute = field("minute", false, 0), second = field("second", false, 0);
  if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
  try {
    return rt::DateTime(*year, *month, *day, *hour, *minute, *second);
  } catch (const std::out_of_range&) {
    return std::nullopt;
  }
}

std::string getPrettyDate(const rt::DateTime& date, PrettyDateOptions options) {
  std::string text = formatDateTime(date, "MMM d");
  if (!options.dayOfWeek) return text;
  if (isToday(date)) return "Today, " + text;
  if (isYesterday(date)) return "Yesterday, " + text;
  if (isTomorrow(date)) return "Tomorrow, " + text;
  return formatDateTime(date, "EEE, ") + text;
}

std::string getCompactPrettyFullDate(const rt::DateTime& date) { return formatDateTime(date, "MMM d yyyy"); }
std::string getSpokenFullDate(const rt::DateTime& date) { return formatDateTime(date, "MMMM d, y"); }
std::string getMonthYearDate(const rt::DateTime& date) { return formatDateTime(date, "MMM yyyy"); }
std::string getMonthYearString(const rt::DateTime& date) { return formatDateTime(date, "MMMM yyyy"); }
std::string getMonthName(const rt::DateTime& date) { return formatDateTime(date, "MMMM"); }

std::string getPrettyHour(TimeOfDay time) {
  const int hour = ((time.hour % 24) + 24) % 24;
  if (hour == 0) return "12 AM";
  if (hour == 12) return "12 PM";
  return hour < 12 ? std::to_string(hour) + " AM" : std::to_string(hour - 12) + " PM";
}

std::string getTimeString(const rt::DateTime& dateTime) {
  std::string text = formatDateTimeSkeleton(dateTime, "jm");
  // Locales that count the noon hour as 0 still say 12 here.
  if (dateTime.hour() == 12) {
    const size_t colon = text.find(':');
    if (colon != std::string::npos) return "12:" + text.substr(colon + 1);
  }
  return text;
}

std::string getCurrentDayOfTheWeek(const rt::DateTime& date) { return formatDateTime(date, "EEEEE"); }

std::string getDayLabel(int weekday) {
  static constexpr std::array<const char*, 7> kLabels = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  return weekday >= 1 && weekday <= 7 ? kLabels[static_cast<size_t>(weekday - 1)] : "-";
}

std::string getTimeAgoString(const rt::DateTime& time, TimeAgoOptions options) {
  if (!options.useSmallTimeUnits) {
    if (isToday(time)) return "today";
    if (isYesterday(time)) return "yesterday";
  }
  const rt::Duration elapsed = options.now.value_or(getCurrentTime()).difference(time);
  if (elapsed.isNegative()) return "just now";
  const int64_t days = elapsed.inDays();
  if (days >= 8) {
    const int64_t weeks = static_cast<int64_t>(std::llround(static_cast<double>(days) / 7.0));
    return plural(weeks, "week");
  }
  if (days >= 1) return plural(days, "day");
  if (elapsed.inHours() >= 1) return plural(elapsed.inHours(), "hour");
  if (elapsed.inMinutes() >= 1) return plural(elapsed.inMinutes(), "minute");
  if (elapsed.inSeconds() >= 1) return plural(elapsed.inSeconds(), "second");
  return "just now";
}

}  // namespace direra
