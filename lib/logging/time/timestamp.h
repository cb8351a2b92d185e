// Record times as text: a small pattern language ("yyyy.MMM.dd Z HH:mm:ss.SSS"), formatters shared per
// pattern, and the timestamp that formats the current time in a zone.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "lib/logging/time/timezone.h"
#include "lib/logging/time/zoned_date_time.h"
#include "platform/runtime/date_time.h"

namespace direra::vexa {

class TimestampFormatter {
 public:
  explicit TimestampFormatter(std::string pattern) : _pattern(std::move(pattern)) {}

  const std::string& pattern() const { return _pattern; }

  // The text for the date-time's fields; none for an empty pattern. Zone tokens use `timezone`, or the local
  // zone when none. Throws rt::FormatException for an invalid pattern (the pattern is parsed on first use).
  std::optional<std::string> format(const ZonedDateTime& dateTime, const Timezone* timezone = nullptr) const;
  std::optional<std::string> format(const rt::DateTime& dateTime, const Timezone* timezone = nullptr) const;
  // As format, writing into `out` (replacing its content); false for an empty pattern.
  bool formatTo(std::string& out, const ZonedDateTime& dateTime, const Timezone* timezone = nullptr) const;

  enum class Token {
    yyyy, yy, MMMM, MMM, MM, M, dd, d, EEEE, EEE, EE, E, HH, H, hhhh, hhh, hh, h, A, a, mm, m, ss, s,
    SSS, SS, S, FFF, FF, F, Z, zIso8601, zRfc2822, ZZ, ZZZ
  };
  struct Segment {
    std::string text;  // literal text, or the token's letters
    bool isToken = false;
    Token token = Token::yyyy;
  };

 private:
  const std::vector<Segment>& segments() const;

  std::string _pattern;
  mutable std::once_flag _parsed;
  mutable std::vector<Segment> _segments;
  mutable std::string _parseError;
};

// One formatter per pattern for the whole process; at most 50 patterns, the earliest added dropped first.
class TimestampFormatterCache {
 public:
  static constexpr size_t kMaxPatterns = 50;
  static std::shared_ptr<const TimestampFormatter> get(const std::string& pattern);
  static size_t size();
};

class Timestamp {
 public:
  explicit Timestamp(std::shared_ptr<const TimestampFormatter> formatter, std::optional<Timezone> timezone = std::nullopt)
      : _formatter(std::move(formatter)), _timezone(std::move(timezone)) {}

  // The current time formatted in the timestamp's zone (the local zone when it has none); none for an empty pattern.
  std::optional<std::string> timestamp() const;
  bool timestampTo(std::string& out) const;

  const TimestampFormatter& formatter() const { return *_formatter; }
  const std::optional<Timezone>& timezone() const { return _timezone; }

  bool operator==(const Timestamp& other) const;
  size_t hash() const;

 private:
  std::shared_ptr<const TimestampFormatter> _formatter;
  std::optional<Timezone> _timezone;
};

}  // namespace direra::vexa
