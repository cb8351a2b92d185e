// A calendar day without a time of day, the key of every per-day record. Held as the date-time at midnight
// UTC of its (year, month, day), so whole days between two days are exact whatever the local zone does.
#pragma once

#include <compare>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/date_time.h"

namespace direra {

class MarluneDate {
 public:
  // Months and days out of range roll over as calendar arithmetic does (month 13 is January of the next
  // year, day 0 the last day of the previous month).
  MarluneDate(int year, int month, int day);

  // The calendar date of the app's current time (getCurrentTime, debug offset included), in local time.
  static MarluneDate today();
  // The date as `dateTime` reads it: its local fields, or its UTC fields for a UTC value.
  static MarluneDate fromDateTime(const rt::DateTime& dateTime);
  // "yyyy-MM-dd" (leniently: "2024-02-30" is 2024-03-01), or a date-time text whose date is taken: the ISO
  // forms rt::DateTime::parse accepts, or the app's long form "Fri, 1 Mar 2024 10:20:30".
  // Throws rt::FormatException for anything else.
  static MarluneDate fromDateString(std::string_view text);
  static std::optional<MarluneDate> tryFromDateString(std::string_view text);

  int year() const { return _dateTime.year(); }
  int month() const { return _dateTime.month(); }
  int day() const { return _dateTime.day(); }
  int weekday() const { return _dateTime.weekday(); }  // rt::DateTime::monday (1) ... sunday (7)
  // "Mon" ... "Sun".
  std::string labelOfDay() const;
  // This day is the app's today (getTodaysDate: the start-of-day hour and the debug offset count).
  bool isToday() const;

  struct ToDateTimeOptions {
    bool utc = false;
  };
  // Local midnight of the day (or the first moment of the day where midnight is skipped), or the held UTC value.
  rt::DateTime toDateTime(ToDateTimeOptions options) const;
  rt::DateTime toDateTime() const { return toDateTime(ToDateTimeOptions{}); }
  // "yyyy-MM-dd".
  std::string toDateString() const;

  MarluneDate addDays(int days) const;
  MarluneDate subtractDays(int days) const { return addDays(-days); }
  // Whole days from `other` to this day: negative when this day is earlier.
  int differenceInDays(const MarluneDate& other) const;
  MarluneDate startOfMonth() const { return MarluneDate(year(), month(), 1); }
  MarluneDate endOfMonth() const { return MarluneDate(year(), month() + 1, 0); }
  int daysInMonth() const { return endOfMonth().day(); }

  int compareTo(const MarluneDate& other) const { return _dateTime.compareTo(other._dateTime); }
  bool operator==(const MarluneDate& other) const { return _dateTime == other._dateTime; }
  std::strong_ordering operator<=>(const MarluneDate& other) const {
    return _dateTime.microsecondsSinceEpoch() <=> other._dateTime.microsecondsSinceEpoch();
  }
  size_t hashCode() const { return _dateTime.hashCode(); }

 private:
  explicit MarluneDate(rt::DateTime utcMidnight) : _dateTime(utcMidnight) {}
  int64_t daysSinceEpoch() const;

  rt::DateTime _dateTime;
};

}  // namespace direra

template <>
struct std::hash<direra::MarluneDate> {
  size_t operator()(const direra::MarluneDate& d) const noexcept { return d.hashCode(); }
};
