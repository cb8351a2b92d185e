// Date texts: the storage forms that key records and travel in payloads ("yyyy-MM-dd", the long date-time
// form, ISO 8601 in UTC, a JSON object of fields) with their readers, and the English display texts.
// Patterns are ICU's (en_US); a date-time is formatted from its own fields, without zone conversion.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "lib/util/time_of_day.h"
#include "platform/runtime/date_time.h"

namespace direra {

// ---- Formatting with a pattern ----

// `dateTime`'s own fields (local, or UTC for a UTC value) with an ICU pattern in en_US ("EEE, d MMM yyyy").
// The narrow no-break space ICU puts before AM and PM is written as a plain space.
std::string formatDateTime(const rt::DateTime& dateTime, std::string_view pattern);
// The same with a skeleton the locale turns into its pattern ("jm": the short hour and minute, "3:05 PM").
std::string formatDateTimeSkeleton(const rt::DateTime& dateTime, std::string_view skeleton);

// ---- Storage forms ----

inline constexpr std::string_view kMarluneDatePattern = "yyyy-MM-dd";
inline constexpr std::string_view kMarluneDateTimePattern = "EEE, d MMM yyyy HH:mm:ss";

// Calendar fields read from a text, before any roll-over.
struct DateTextFields {
  int year = 0, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};
// "yyyy-MM-dd" exactly (four-digit year, two-digit month and day).
std::optional<DateTextFields> parseMarluneDateText(std::string_view text);
// "EEE, d MMM yyyy HH:mm:ss" in English ("Fri, 1 Mar 2024 10:20:30"); names in any case; the weekday is not
// checked against the date.
std::optional<DateTextFields> parseMarluneDateTimeText(std::string_view text);

// "yyyy-MM-dd" of the date's own fields: the key of day records. The empty text for none.
std::string toMarluneDateString(const rt::DateTime& dateTime);
std::string toMarluneDateString(const std::optional<rt::DateTime>& dateTime);
// "yyyy-MM-dd" as a local date-time at midnight, else the long form as a local date-time; none for none or
// the empty text. Fields out of range roll over ("2024-02-30" is 1 March). Throws rt::FormatException when
// the text fits neither form.
std::optional<rt::DateTime> fromMarluneDateString(std::optional<std::string_view> text);

// The long form "EEE, d MMM yyyy HH:mm:ss" of the date-time's own fields; the empty text for none.
std::string toMarluneDateTimeString(const rt::DateTime& dateTime);
std::string toMarluneDateTimeString(const std::optional<rt::DateTime>& dateTime);
// The long form of the date-time converted to local time; the empty text for none.
std::string toMarluneLocalDateTimeString(const std::optional<rt::DateTime>& dateTime);
// The long form, falling back to "yyyy-MM-dd"; none for none or the empty text; throws rt::FormatException
// when the text fits neither form.
std::optional<rt::DateTime> fromMarluneDateTimeString(std::optional<std::string_view> text);

// The instant in UTC as ISO 8601 ("2024-03-01T10:20:30.000Z"); the empty text for none.
std::string toDateTimeUTCString(const std::optional<rt::DateTime>& dateTime);
std::string toDateTimeUTCStringNonNull(const rt::DateTime& dateTime);
// ISO 8601 read and converted to local time; none for none or the empty text. Throws rt::FormatException
// for a malformed text.
std::optional<rt::DateTime> fromDateTimeUTCString(std::optional<std::string_view> text);
rt::DateTime fromDateTimeUTCStringNonNull(std::string_view text);

// {"year":..,"month":..,"day":..,"hour":..,"minute":..,"second":..} of the date-time's own fields.
std::string serializeDateTime(const rt::DateTime& dateTime);
// A local date-time from such an object ("hour", "minute" and "second" may be absent); none when the text
// is not such an object, is empty, or does not parse. Never throws.
std::optional<rt::DateTime> deserializeDateTime(std::string_view text);

// ---- Display texts (English) ----

struct PrettyDateOptions {
  bool dayOfWeek = false;
};
// "Mar 5"; with dayOfWeek preceded by "Today, ", "Yesterday, ", "Tomorrow, " (the app's days) or "Tue, ".
std::string getPrettyDate(const rt::DateTime& date, PrettyDateOptions options = {});
// "Mar 5 2026".
std::string getCompactPrettyFullDate(const rt::DateTime& date);
// "March 5, 2026".
std::string getSpokenFullDate(const rt::DateTime& date);
// "Mar 2026".
std::string getMonthYearDate(const rt::DateTime& date);
// "March 2026".
std::string getMonthYearString(const rt::DateTime& date);
// "March".
std::string getMonthName(const rt::DateTime& date);
// "12 AM", "1 AM" ... "12 PM", "1 PM" ... "11 PM".
std::string getPrettyHour(TimeOfDay time);
// The short hour and minute ("3:05 PM"); at hour 12 always "12:" and the minutes part.
std::string getTimeString(const rt::DateTime& dateTime);
// The narrow weekday ("T").
std::string getCurrentDayOfTheWeek(const rt::DateTime& date);
// "Mon" ... "Sun" for 1 ... 7; "-" otherwise.
std::string getDayLabel(int weekday);

struct TimeAgoOptions {
  std::optional<rt::DateTime> now;  // getCurrentTime() when absent
  bool useSmallTimeUnits = true;
};
// "just now", "5 seconds ago", "1 minute ago", "3 hours ago", "1 day ago", "7 days ago", "2 weeks ago"; without
// small units "today" and "yesterday" for those app days. A time in the future is "just now".
std::string getTimeAgoString(const rt::DateTime& time, TimeAgoOptions options = {});

}  // namespace direra
