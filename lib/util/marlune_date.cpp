#include "lib/util/marlune_date.h"

#include <cstdio>
#include <stdexcept>

#include "lib/util/date_format.h"
#include "lib/util/datetime.h"

namespace direra {
namespace {

constexpr int64_t kMicrosPerDay = 86400000000LL;
// rt::DateTime's range in days either side of 1970.
constexpr int64_t kMaxDays = 100000000;

std::optional<MarluneDate> dayOf(const std::optional<DateTextFields>& fields) {
  if (!fields) return std::nullopt;
  return MarluneDate(fields->year, fields->month, fields->day);
}

}  // namespace

MarluneDate::MarluneDate(int year, int month, int day) : _dateTime(rt::DateTime::utc(year, month, day)) {}

MarluneDate MarluneDate::today() { return fromDateTime(getCurrentTime()); }

MarluneDate MarluneDate::fromDateTime(const rt::DateTime& dateTime) {
  return MarluneDate(dateTime.year(), dateTime.month(), dateTime.day());
}

std::optional<MarluneDate> MarluneDate::tryFromDateString(std::string_view text) {
  try {
    if (auto day = dayOf(parseMarluneDateText(text))) return day;
    if (auto dateTime = rt::DateTime::tryParse(text)) return fromDateTime(*dateTime);
    return dayOf(parseMarluneDateTimeText(text));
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

std::string MarluneDate::labelOfDay() const { return getDayLabel(weekday()); }

bool MarluneDate::isToday() const { return *this == fromDateTime(getTodaysDate()); }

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
