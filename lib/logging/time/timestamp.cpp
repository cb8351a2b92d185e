#include "lib/logging/time/timestamp.h"

#include <cstdint>
#include <deque>
#include <unordered_map>

#include "lib/logging/time/offset_literals.h"
#include "platform/runtime/clock.h"

namespace direra::vexa {
namespace {

using Token = TimestampFormatter::Token;

const std::unordered_map<std::string_view, Token>& tokenTable() {
  static const std::unordered_map<std::string_view, Token> table = {
      {"yyyy", Token::yyyy}, {"yy", Token::yy},     {"MMMM", Token::MMMM}, {"MMM", Token::MMM},
      {"MM", Token::MM},     {"M", Token::M},       {"dd", Token::dd},     {"d", Token::d},
      {"EEEE", Token::EEEE}, {"EEE", Token::EEE},   {"EE", Token::EE},     {"E", Token::E},
      {"HH", Token::HH},     {"H", Token::H},       {"hhhh", Token::hhhh}, {"hhh", Token::hhh},
      {"hh", Token::hh},     {"h", Token::h},       {"A", Token::A},       {"a", Token::a},
      {"mm", Token::mm},     {"m", Token::m},       {"ss", Token::ss},     {"s", Token::s},
      {"SSS", Token::SSS},   {"SS", Token::SS},     {"S", Token::S},       {"FFF", Token::FFF},
      {"FF", Token::FF},     {"F", Token::F},       {"Z", Token::Z},       {"z_iso8601", Token::zIso8601},
      {"z_rfc2822", Token::zRfc2822}, {"ZZ", Token::ZZ}, {"ZZZ", Token::ZZZ},
  };
  return table;
}

constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};
constexpr const char* kMonthAbbreviations[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kWeekdayNames[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
constexpr const char* kWeekdayAbbreviations[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// Runs on every record, so no printf.
void appendPadded(std::string& out, int64_t value, int width) {
  char digits[24];
  int count = 0;
  const bool negative = value < 0;
  uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (negative) out.push_back('-');
  for (int pad = count; pad < width; ++pad) out.push_back('0');
  while (count > 0) out.push_back(digits[--count]);
}

void appendNumber(std::string& out, int64_t value) { appendPadded(out, value, 1); }

int twelveHour(int hour) { return hour % 12 == 0 ? 12 : hour % 12; }

// Day texts of "yyyy-MM-dd", one slot per thread (the log file names its archives with it).
struct DayTextCache {
  int year = 0, month = 0, day = 0;
  std::string text;
};
thread_local DayTextCache tDayText;

std::mutex gCacheMutex;
std::unordered_map<std::string, std::shared_ptr<const TimestampFormatter>> gFormatters;
std::deque<std::string> gFormatterOrder;

}  // namespace

const std::vector<TimestampFormatter::Segment>& TimestampFormatter::segments() const {
  std::call_once(_parsed, [this] {
    const std::string& p = _pattern;
    size_t i = 0;
    while (i < p.size()) {
      const char c = p[i];
      if (c == '\'') {
        std::string text;
        size_t j = i + 1;
        bool closed = false;
        while (j < p.size()) {
          if (p[j] == '\'') {
            if (j + 1 < p.size() && p[j + 1] == '\'') {
              text += '\'';
              j += 2;
              continue;
            }
            closed = true;
            break;
          }
          text += p[j++];
        }
        if (!closed) {
          _parseError = "Unclosed quote in timestamp format: \"" + p + "\"";
          _segments.clear();
          return;
        }
        if (!text.empty()) _segments.push_back({std::move(text), false});
        i = j + 1;
      } else if (isAsciiLetter(c)) {
        size_t j = i + 1;
        while (j < p.size() && (isAsciiLetter(p[j]) || isAsciiDigit(p[j]) || p[j] == '_')) ++j;
        const std::string run = p.substr(i, j - i);
        const auto found = tokenTable().find(run);
        if (found == tokenTable().end()) {
          _parseError = "Unrecognized sequence of letters \"" + run + "\" in timestamp format: \"" + p +
                        "\". Non-token words must be escaped with single quotes.";
          _segments.clear();
          return;
        }
        _segments.push_back({run, true, found->second});
        i = j;
      } else {
        size_t j = i + 1;
        while (j < p.size() && !isAsciiLetter(p[j]) && p[j] != '\'') ++j;
        _segments.push_back({p.substr(i, j - i), false});
        i = j;
      }
    }
  });
  if (!_parseError.empty()) throw rt::FormatException(_parseError);
  return _segments;
}

bool TimestampFormatter::formatTo(std::string& out, const ZonedDateTime& dt, const Timezone* timezone) const {
  out.clear();
  if (_pattern.empty()) return false;
  if (_pattern == "yyyy-MM-dd") {
    DayTextCache& cache = tDayText;
    if (cache.text.empty() || cache.year != dt.year || cache.month != dt.month || cache.day != dt.day) {
      cache.text.clear();
      appendPadded(cache.text, dt.year, 4);
      cache.text += '-';
      appendPadded(cache.text, dt.month, 2);
      cache.text += '-';
      appendPadded(cache.text, dt.day, 2);
      cache.year = dt.year;
      cache.month = dt.month;
      cache.day = dt.day;
    }
    out = cache.text;
    return true;
  }
  if (_pattern == "EPOCH") {
    appendNumber(out, dt.millisecondsSinceEpoch());
    return true;
  }

  std::optional<Timezone> localZone;
  const auto zone = [&]() -> const Timezone& {
    if (timezone) return *timezone;
    if (!localZone) localZone = Timezone::local();
    return *localZone;
  };
  // The zone's current offset, read once per text.
  std::optional<rt::Duration> zoneOffset;
  const auto offset = [&]() {
    if (!zoneOffset) zoneOffset = zone().offset();
    return *zoneOffset;
  };
  for (const Segment& segment : segments()) {
    if (!segment.isToken) {
      out += segment.text;
      continue;
    }
    switch (segment.token) {
      case Token::yyyy: appendPadded(out, dt.year, 4); break;
      case Token::yy: appendPadded(out, ((dt.year % 100) + 100) % 100, 2); break;
      case Token::MMMM: out += kMonthNames[dt.month - 1]; break;
      case Token::MMM: out += kMonthAbbreviations[dt.month - 1]; break;
      case Token::MM: appendPadded(out, dt.month, 2); break;
      case Token::M: appendNumber(out, dt.month); break;
      case Token::dd: appendPadded(out, dt.day, 2); break;
      case Token::d: appendNumber(out, dt.day); break;
      case Token::EEEE: out += kWeekdayNames[dt.weekday - 1]; break;
      case Token::EEE: out += kWeekdayAbbreviations[dt.weekday - 1]; break;
      case Token::EE: appendPadded(out, dt.weekday, 2); break;
      case Token::E: appendNumber(out, dt.weekday); break;
      case Token::HH: appendPadded(out, dt.hour, 2); break;
      case Token::H: appendNumber(out, dt.hour); break;
      case Token::hhhh:
        appendPadded(out, twelveHour(dt.hour), 2);
        out += dt.hour < 12 ? "AM" : "PM";
        break;
      case Token::hhh:
        appendNumber(out, twelveHour(dt.hour));
        out += dt.hour < 12 ? "AM" : "PM";
        break;
      case Token::hh: appendPadded(out, twelveHour(dt.hour), 2); break;
      case Token::h: appendNumber(out, twelveHour(dt.hour)); break;
      case Token::A: out += dt.hour < 12 ? "AM" : "PM"; break;
      case Token::a: out += dt.hour < 12 ? "am" : "pm"; break;
      case Token::mm: appendPadded(out, dt.minute, 2); break;
      case Token::m: appendNumber(out, dt.minute); break;
      case Token::ss: appendPadded(out, dt.second, 2); break;
      case Token::s: appendNumber(out, dt.second); break;
      // The shorter forms are leading characters of the padded value (truncated, not rounded).
      case Token::SSS: appendPadded(out, dt.millisecond, 3); break;
      case Token::SS: appendPadded(out, dt.millisecond / 10, 2); break;
      case Token::S: appendNumber(out, dt.millisecond / 100); break;
      case Token::FFF: appendPadded(out, dt.microsecond, 3); break;
      case Token::FF: appendPadded(out, dt.microsecond / 10, 2); break;
      case Token::F: appendNumber(out, dt.microsecond / 100); break;
      case Token::Z: out += formatOffset(offset()); break;
      case Token::zIso8601: out += iso8601OffsetText(offset()); break;
      case Token::zRfc2822: out += rfc2822OffsetText(offset()); break;
      case Token::ZZ: out += zone().name(); break;
      case Token::ZZZ:
        out += zone().name();
        out += formatOffset(offset());
        break;
    }
  }
  return true;
}

std::optional<std::string> TimestampFormatter::format(const ZonedDateTime& dateTime, const Timezone* timezone) const {
  std::string text;
  if (!formatTo(text, dateTime, timezone)) return std::nullopt;
  return text;
}

std::optional<std::string> TimestampFormatter::format(const rt::DateTime& dateTime, const Timezone* timezone) const {
  return format(ZonedDateTime::fromDateTime(dateTime), timezone);
}

std::shared_ptr<const TimestampFormatter> TimestampFormatterCache::get(const std::string& pattern) {
  std::lock_guard lock(gCacheMutex);
  if (auto it = gFormatters.find(pattern); it != gFormatters.end()) return it->second;
  if (gFormatters.size() >= kMaxPatterns) {
    gFormatters.erase(gFormatterOrder.front());
    gFormatterOrder.pop_front();
  }
  auto formatter = std::make_shared<const TimestampFormatter>(pattern);
  gFormatters.emplace(pattern, formatter);
  gFormatterOrder.push_back(pattern);
  return formatter;
}

size_t TimestampFormatterCache::size() {
  std::lock_guard lock(gCacheMutex);
  return gFormatters.size();
}

bool Timestamp::timestampTo(std::string& out) const {
  if (_formatter->pattern().empty()) {
    out.clear();
    return false;
  }
  if (_timezone) return _formatter->formatTo(out, _timezone->now(), &*_timezone);
  return _formatter->formatTo(out, Timezone::local().now(), nullptr);
}

std::optional<std::string> Timestamp::timestamp() const {
  std::string text;
  if (!timestampTo(text)) return std::nullopt;
  return text;
}

bool Timestamp::operator==(const Timestamp& other) const {
  return _formatter->pattern() == other._formatter->pattern() && _timezone == other._timezone;
}

size_t Timestamp::hash() const {
  return std::hash<std::string>{}(_formatter->pattern()) ^ (_timezone ? _timezone->hash() : 0);
}

}  // namespace direra::vexa
