// Calendar questions about date-times: same day, the day's held hour (01:00), weeks and months, "is it today"
// in the app's sense, and the day indices some features key their picks on. Calendar arithmetic works on
// local fields (UTC fields for a UTC value), so a daylight-saving change never moves a result to another date.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lib/util/marlune_date.h"
#include "lib/util/time_of_day.h"
#include "platform/runtime/date_time.h"

namespace direra {

// Same year, month and day (each value's own fields).
bool isSameDateAs(const rt::DateTime& a, const rt::DateTime& b);
// Same year and month.
bool hasSameMonth(const rt::DateTime& a, const rt::DateTime& b);
// a's (year, month, day) is earlier than b's.
bool isBeforeUsingDateOnly(const rt::DateTime& a, const rt::DateTime& b);

// The same calendar day at 01:00 local: how the app holds a day.
rt::DateTime toStartingHour(const rt::DateTime& dateTime);
// The same calendar day at the time's hour and minute, local, seconds zero.
rt::DateTime withTime(const rt::DateTime& dateTime, TimeOfDay time);
TimeOfDay getTime(const rt::DateTime& dateTime);
// Seconds and smaller units dropped; same zone flag.
rt::DateTime getCleanDateTime(const rt::DateTime& dateTime);

// "yyyy-MM-dd".
std::string getDateString(const rt::DateTime& dateTime);
std::string getDateString(const MarluneDate& day);

// True when the date is the app's today / yesterday / tomorrow (getTodaysDate and its neighbours, so the
// start-of-day hour and the debug offset count).
bool isToday(const rt::DateTime& dateTime);
bool isYesterday(const rt::DateTime& dateTime);
bool isTomorrow(const rt::DateTime& dateTime);
bool isWeekend(const rt::DateTime& dateTime);

// Deliberately approximate indices (365-day years) that some features key stored picks on; never change.
// year × 365 + day of the year (1-based).
int getDayIndex(const rt::DateTime& dateTime);
// round((year × 365 + day of the year − weekday) / 7), Monday = 1.
int getWeekIndex(const rt::DateTime& dateTime);
// year × 12 + month.
int getMonthIndex(const rt::DateTime& dateTime);
// From the fixed table (February always 28).
int getTotalDaysInCurrentMonth(const rt::DateTime& dateTime);

// `days` calendar days after `date`'s calendar day (today's app day when absent), at 01:00 local.
rt::DateTime getDateByOffset(int days, std::optional<rt::DateTime> date = std::nullopt);
// Local midnight of the first / last day of the date's month.
rt::DateTime firstDateOfMonth(const rt::DateTime& dateTime);
rt::DateTime lastDateOfMonth(const rt::DateTime& dateTime);
// The Monday / Sunday of the date's week, at the same time of day.
rt::DateTime firstDateOfWeek(const rt::DateTime& dateTime);
rt::DateTime lastDateOfWeek(const rt::DateTime& dateTime);

struct DatesOfWeekOptions {
  std::optional<rt::DateTime> dateTime;  // today's app day when absent
  int startWeekDay = rt::DateTime::monday;
};
// The seven days of the week holding the date, starting on `startWeekDay`, each at 01:00 local.
std::vector<rt::DateTime> getDtsOfWeek(DatesOfWeekOptions options = {});
// Every day of the month, at 01:00 local.
std::vector<rt::DateTime> getAllDateTimesOfMonth(int month, int year);

// Fewer than 7 calendar days apart, and the later one's weekday is not before the earlier one's (Monday = 1).
bool areDatesInSameCalendarWeek(const rt::DateTime& a, const rt::DateTime& b);
// On or after `start`'s calendar day and on or before `end`'s (note the order of the arguments).
bool isDateBetween(const rt::DateTime& date, const rt::DateTime& end, const rt::DateTime& start);
const rt::DateTime& maxDateTime(const rt::DateTime& a, const rt::DateTime& b);

}  // namespace direra
