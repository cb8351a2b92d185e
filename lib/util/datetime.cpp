#include "lib/util/datetime.h"

namespace direra {
namespace {

using InstalledTimeOffsetSource = Installed<TimeOffsetSource, NullTimeOffsetSource>;

// `date`'s local calendar date moved by `days` (calendar arithmetic, never 24-hour steps), at `hour`:`minute`
// local, or at midnight UTC.
rt::DateTime onCalendarDay(const rt::DateTime& date, int days, bool inUtc, int hour = kDayStartingHour,
                           int minute = 0) {
  if (inUtc) return rt::DateTime::utc(date.year(), date.month(), date.day() + days);
  return rt::DateTime(date.year(), date.month(), date.day() + days, hour, minute);
}

bool shiftsDay(int startHour) { return startHour < kLatestShiftingStartDayHour; }

}  // namespace

std::shared_ptr<TimeOffsetSource> setTimeOffsetSource(std::shared_ptr<TimeOffsetSource> source) {
  return InstalledTimeOffsetSource::set(std::move(source));
}

std::shared_ptr<TimeOffsetSource> timeOffsetSource() { return InstalledTimeOffsetSource::get(); }

rt::DateTime getCurrentTime(CurrentTimeOptions options) {
  rt::DateTime now = rt::DateTime::now();
  if (options.inUtc) now = now.toUtc();
  if (options.includeOffset) {
    const rt::Duration offset = timeOffsetSource()->debugTimeOffset();
    if (offset != rt::Duration::zero()) now = now.add(offset);
  }
  return now;
}

rt::Duration getCurrentTimeOffsetFromSettings() { return timeOffsetSource()->debugTimeOffset(); }

rt::Future<void> setCurrentTimeOffsetDebugSetting(rt::Duration offset) {
  return timeOffsetSource()->saveDebugTimeOffsetMilliseconds(offset.inMilliseconds());
}

bool isTimeTravelling() { return getCurrentTimeOffsetFromSettings() != rt::Duration::zero(); }

int getCurrentYear() { return getCurrentTime().year(); }

rt::DateTime marluneEpoch() { return rt::DateTime(2021, 1, 1); }

int getStartDayHour() {
  const int wakeUpHour = InstalledWakeUpTimeSource::get()->wakeUpTime().hour;
  return ((wakeUpHour + 22) % 24 + 24) % 24;
}

TimeOfDay startOfMarluneDayTime(std::optional<int> startHour) {
  const int hour = startHour.value_or(getStartDayHour());
  return TimeOfDay{shiftsDay(hour) ? hour : 0, 0};
}

rt::DateTime getMarluneDate(const rt::DateTime& time, AppDayOptions options) {
  // The user's day is a local matter, whichever form the instant came in.
  const rt::DateTime local = time.toLocal();
  const int startHour = getStartDayHour();
  const bool beforeDayStart = shiftsDay(startHour) && local.hour() < startHour;
  return onCalendarDay(local, beforeDayStart ? -1 : 0, options.inUtc);
}

rt::DateTime getTodaysDate(AppDayOptions options) { return getMarluneDate(getCurrentTime(), options); }

rt::DateTime getTomorrowsDate(AppDayOptions options) {
  return onCalendarDay(getTodaysDate(), 1, options.inUtc);
}

rt::DateTime getYesterdaysDate(AppDayOptions options) {
  return onCalendarDay(getTodaysDate(), -1, options.inUtc);
}

rt::DateTime getStartOfMarluneDate(const rt::DateTime& date) {
  const TimeOfDay start = startOfMarluneDayTime();
  return onCalendarDay(date, 0, false, start.hour, start.minute);
}

rt::DateTime withTimeOnMarluneDate(const rt::DateTime& day, TimeOfDay timeOfDay) {
  const int startHour = getStartDayHour();
  const bool nextDate = shiftsDay(startHour) && timeOfDay.hour < startHour;
  return onCalendarDay(day, nextDate ? 1 : 0, false, timeOfDay.hour, timeOfDay.minute);
}

rt::Duration getRemainderTimeOfToday() {
  return getStartOfMarluneDate(getTomorrowsDate()).difference(getCurrentTime());
}

}  // namespace direra
