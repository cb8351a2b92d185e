#include "lib/util/day_helpers.h"

#include <array>
#include <cmath>
#include <tuple>

#include "lib/util/date_format.h"
#include "lib/util/datetime.h"

namespace direra {
namespace {

std::tuple<int, int, int> dateOf(const rt::DateTime& d) { return {d.year(), d.month(), d.day()}; }

// The same wall-clock time `days` calendar days later, keeping the zone flag.
rt::DateTime shiftDays(const rt::DateTime& d, int days) {
  if (d.isUtc()) {
    return rt::DateTime::utc(d.year(), d.month(), d.day() + days, d.hour(), d.minute(), d.second(), d.millisecond(),
                             d.microsecond());
  }
  return rt::DateTime(d.year(), d.month(), d.day() + days, d.hour(), d.minute(), d.second(), d.millisecond(),
                      d.microsecond());
}

int dayOfYear(const rt::DateTime& d) {
  return MarluneDate(d.year(), d.month(), d.day()).differenceInDays(MarluneDate(d.year(), 1, 1)) + 1;
}

}  // namespace

bool isSameDateAs(const rt::DateTime& a, const rt::DateTime& b) { return dateOf(a) == dateOf(b); }

bool hasSameMonth(const rt::DateTime& a, const rt::DateTime& b) {
  return a.year() == b.year() && a.month() == b.month();
}

bool isBeforeUsingDateOnly(const rt::DateTime& a, const rt::DateTime& b) { return dateOf(a) < dateOf(b); }

rt::DateTime toStartingHour(const rt::DateTime& d) {
  return rt::DateTime(d.year(), d.month(), d.day(), kDayStartingHour);
}

rt::DateTime withTime(const rt::DateTime& d, TimeOfDay time) {
  return rt::DateTime(d.year(), d.month(), d.day(), time.hour, time.minute);
}

TimeOfDay getTime(const rt::DateTime& d) { return TimeOfDay{d.hour(), d.minute()}; }

rt::DateTime getCleanDateTime(const rt::DateTime& d) {
  return d.subtract(
      rt::Duration({.seconds = d.second(), .milliseconds = d.millisecond(), .microseconds = d.microsecond()}));
}

std::string getDateString(const rt::DateTime& d) { return toMarluneDateString(d); }
std::string getDateString(const MarluneDate& day) { return day.toDateString(); }

bool isToday(const rt::DateTime& d) { return isSameDateAs(d, getTodaysDate()); }
bool isYesterday(const rt::DateTime& d) { return isSameDateAs(d, getYesterdaysDate()); }
bool isTomorrow(const rt::DateTime& d) { return isSameDateAs(d, getTomorrowsDate()); }

bool isWeekend(const rt::DateTime& d) {
  return d.weekday() == rt::DateTime::saturday || d.weekday() == rt::DateTime::sunday;
}

int getDayIndex(const rt::DateTime& d) { return d.year() * 365 + dayOfYear(d); }

int getWeekIndex(const rt::DateTime& d) {
  return static_cast<int>(std::round((d.year() * 365 + dayOfYear(d) - d.weekday()) / 7.0));
}

int getMonthIndex(const rt::DateTime& d) { return d.year() * 12 + d.month(); }

int getTotalDaysInCurrentMonth(const rt::DateTime& d) {
  static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return d.month() >= 1 && d.month() <= 12 ? kDays[static_cast<size_t>(d.month() - 1)] : 30;
}

rt::DateTime getDateByOffset(int days, std::optional<rt::DateTime> date) {
  const rt::DateTime base = date.value_or(getTodaysDate());
  return rt::DateTime(base.year(), base.month(), base.day() + days, kDayStartingHour);
}

rt::DateTime firstDateOfMonth(const rt::DateTime& d) { return rt::DateTime(d.year(), d.month(), 1); }

rt::DateTime lastDateOfMonth(const rt::DateTime& d) { return rt::DateTime(d.year(), d.month() + 1, 0); }

rt::DateTime firstDateOfWeek(const rt::DateTime& d) { return shiftDays(d, -(d.weekday() - 1)); }

rt::DateTime lastDateOfWeek(const rt::DateTime& d) { return shiftDays(d, 7 - d.weekday()); }

std::vector<rt::DateTime> getDtsOfWeek(DatesOfWeekOptions options) {
  const rt::DateTime date = options.dateTime.value_or(getTodaysDate());
  const int back = ((date.weekday() - options.startWeekDay) % 7 + 7) % 7;
  std::vector<rt::DateTime> days;
  days.reserve(7);
  for (int i = 0; i < 7; ++i) {
    days.emplace_back(date.year(), date.month(), date.day() - back + i, kDayStartingHour);
  }
  return days;
}

std::vector<rt::DateTime> getAllDateTimesOfMonth(int month, int year) {
  const int count = MarluneDate(year, month, 1).daysInMonth();
  const MarluneDate first(year, month, 1);  // month rolls over like the constructor's
  std::vector<rt::DateTime> days;
  days.reserve(static_cast<size_t>(count));
  for (int day = 1; day <= count; ++day) days.emplace_back(first.year(), first.month(), day, kDayStartingHour);
  return days;
}

bool areDatesInSameCalendarWeek(const rt::DateTime& a, const rt::DateTime& b) {
  const rt::DateTime& earlier = a.isBefore(b) ? a : b;
  const rt::DateTime& later = a.isBefore(b) ? b : a;
  // Calendar days, not 24-hour spans: Wednesday noon and the next Wednesday at 11:00 are a week apart.
  const int days = MarluneDate::fromDateTime(later).differenceInDays(MarluneDate::fromDateTime(earlier));
  return days < 7 && later.weekday() >= earlier.weekday();
}

bool isDateBetween(const rt::DateTime& date, const rt::DateTime& end, const rt::DateTime& start) {
  return dateOf(date) >= dateOf(start) && dateOf(date) <= dateOf(end);
}

const rt::DateTime& maxDateTime(const rt::DateTime& a, const rt::DateTime& b) { return a.isAfter(b) ? a : b; }

}  // namespace direra
