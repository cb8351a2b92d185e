// An instant with microsecond precision and a UTC-or-local flag, as the app's language had it.
// Local fields come from the time-zone database (system tzdata); a test can set the local zone.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/runtime/duration.h"

namespace rt {

class FormatException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class DateTime {
 public:
  static constexpr int monday = 1, tuesday = 2, wednesday = 3, thursday = 4, friday = 5, saturday = 6, sunday = 7;

  // Local date-time from calendar fields. Out-of-range fields roll over as calendar arithmetic does
  // (month 13 is January of the next year, day 0 the last day of the previous month, hour 24 the next day...).
  // A wall time skipped by a daylight-saving change moves forward by the gap; a repeated one takes the earlier instant.
  // Throws std::out_of_range outside the language's range (±100,000,000 days around 1970).
  DateTime(int year, int month = 1, int day = 1, int hour = 0, int minute = 0, int second = 0, int millisecond = 0,
           int microsecond = 0);
  static DateTime utc(int year, int month = 1, int day = 1, int hour = 0, int minute = 0, int second = 0,
                      int millisecond = 0, int microsecond = 0);
  // Now, from the runtime clock, in local time.
  static DateTime now();
  static DateTime fromMillisecondsSinceEpoch(int64_t ms, bool isUtc = false);
  static DateTime fromMicrosecondsSinceEpoch(int64_t us, bool isUtc = false);
  // ISO 8601 forms the app's language accepted ("2024-03-01", "2024-03-01 10:20:30.123456",
  // "2024-03-01T10:20:30Z", "+05:30" offsets, "20240301T102030"); a "Z" or offset gives a UTC value.
  // Leniently, as there: out-of-range fields roll over ("2024-02-30" is 2024-03-01); digits past the
  // sixth of a fraction are dropped.
  static DateTime parse(std::string_view text);  // throws FormatException
  static std::optional<DateTime> tryParse(std::string_view text);

  int64_t microsecondsSinceEpoch() const { return _us; }
  int64_t millisecondsSinceEpoch() const;  // floor division, as for instants before 1970
  bool isUtc() const { return _utc; }

  int year() const;
  int month() const;        // 1..12
  int day() const;          // 1..31
  int hour() const;         // 0..23
  int minute() const;
  int second() const;
  int millisecond() const;
  int microsecond() const;
  int weekday() const;      // monday = 1 ... sunday = 7
  Duration timeZoneOffset() const;  // zero for UTC values
  std::string timeZoneName() const;  // "UTC" for UTC values, else the zone's abbreviation ("CET", "CEST")

  DateTime toUtc() const { return DateTime(_us, true); }
  DateTime toLocal() const { return DateTime(_us, false); }
  DateTime add(Duration d) const { return DateTime(_us + d.inMicroseconds(), _utc); }
  DateTime subtract(Duration d) const { return DateTime(_us - d.inMicroseconds(), _utc); }
  Duration difference(const DateTime& other) const { return Duration::microseconds(_us - other._us); }
  bool isBefore(const DateTime& o) const { return _us < o._us; }
  bool isAfter(const DateTime& o) const { return _us > o._us; }
  bool isAtSameMomentAs(const DateTime& o) const { return _us == o._us; }
  int compareTo(const DateTime& o) const { return _us < o._us ? -1 : (_us > o._us ? 1 : 0); }
  // Equal when the same instant and the same UTC flag, as the app's language compared them.
  bool operator==(const DateTime& o) const { return _us == o._us && _utc == o._utc; }
  size_t hashCode() const { return std::hash<int64_t>()(_us); }

  // "2024-03-01T10:20:30.123456" (+ "Z" for UTC); milliseconds only when there are no extra microseconds.
  std::string toIso8601String() const;
  // "2024-03-01 10:20:30.123456" (+ "Z" for UTC).
  std::string toString() const;

 private:
  DateTime(int64_t us, bool utc) : _us(us), _utc(utc) {}
  int64_t _us = 0;
  bool _utc = false;
};

// Readable in test failure messages (GoogleTest finds PrintTo next to the type).
void PrintTo(const DateTime& value, std::ostream* os);

// The zone used for local fields. Starts as the machine's zone (TZ, else /etc/localtime, else UTC).
// Throws std::invalid_argument for a name the database does not know.
void setLocalTimeZone(const std::string& ianaName);
std::string localTimeZoneName();

// The offset and abbreviation of a named zone at an instant (microseconds since the epoch, UTC), with the
// zone's rule applied past its last listed change. Throws std::invalid_argument for an unknown name.
struct ZoneOffset {
  Duration offset;
  std::string abbreviation;  // "CET", "CEST", "+0530"...
};
ZoneOffset zoneOffsetAt(const std::string& ianaName, int64_t utcMicros);
bool isKnownTimeZone(const std::string& ianaName);

// While alive, local fields use `ianaName`; the previous zone comes back when it ends. For tests.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const std::string& ianaName);
  ~ScopedTimeZone();
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  std::string _previous;
};

}  // namespace rt

template <>
struct std::hash<rt::DateTime> {
  size_t operator()(const rt::DateTime& d) const noexcept { return d.hashCode(); }
};
