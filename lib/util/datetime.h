// The app's clock and the app's day: now from the runtime clock shifted by the staff debug time offset, and
// the user's day, which starts two hours before their wake-up time rather than at midnight.
// Everything in the app that asks for "now" or "today" goes through here, so the debug offset moves it all.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "lib/util/installed.h"
#include "lib/util/time_of_day.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/duration.h"
#include "platform/runtime/future.h"

namespace direra {

// The staff debug time offset (setting debugTimeOffsetMilliseconds, whole milliseconds, default 0).
class TimeOffsetSource {
 public:
  virtual ~TimeOffsetSource() = default;
  virtual rt::Duration debugTimeOffset() const = 0;
  virtual rt::Future<void> saveDebugTimeOffsetMilliseconds(int64_t milliseconds) = 0;
};

// Until the settings store answers: no offset, and a saved one is not kept.
class NullTimeOffsetSource final : public TimeOffsetSource {
 public:
  rt::Duration debugTimeOffset() const override { return rt::Duration::zero(); }
  rt::Future<void> saveDebugTimeOffsetMilliseconds(int64_t) override { return rt::Future<void>::value(); }
};

// Installs the source the app's clock reads (null installs the null source); returns the one it replaced.
// Safe to call and to read from any thread.
std::shared_ptr<TimeOffsetSource> setTimeOffsetSource(std::shared_ptr<TimeOffsetSource> source);
std::shared_ptr<TimeOffsetSource> timeOffsetSource();

// The user's wake-up time (setting wakeUpTime; 06:00 when unset).
class WakeUpTimeSource {
 public:
  virtual ~WakeUpTimeSource() = default;
  virtual TimeOfDay wakeUpTime() const = 0;
};

inline constexpr TimeOfDay kDefaultWakeUpTime{6, 0};

class NullWakeUpTimeSource final : public WakeUpTimeSource {
 public:
  TimeOfDay wakeUpTime() const override { return kDefaultWakeUpTime; }
};

using InstalledWakeUpTimeSource = Installed<WakeUpTimeSource, NullWakeUpTimeSource>;

// ---- The clock ----

struct CurrentTimeOptions {
  bool inUtc = false;
  bool includeOffset = true;
};

// Now from the runtime clock, as a UTC value when asked, plus the debug time offset unless told not to.
// The offset is read again at every call.
rt::DateTime getCurrentTime(CurrentTimeOptions options = {});

// The debug time offset as the settings hold it (zero normally).
rt::Duration getCurrentTimeOffsetFromSettings();
// Stores the offset's whole milliseconds (truncated toward zero); zero ends the time travel.
rt::Future<void> setCurrentTimeOffsetDebugSetting(rt::Duration offset);
bool isTimeTravelling();

int getCurrentYear();

// Local midnight at the start of 1 January 2021: the epoch of the day, hour, minute and month seeds.
// A function, as "local" follows the current zone.
rt::DateTime marluneEpoch();

// ---- The app's day ----

// Days are held at this local hour: 01:00 exists on every calendar date even where a daylight-saving
// change falls at midnight, so the held value never slides onto another date.
inline constexpr int kDayStartingHour = 1;
// A start-of-day hour from this one on would put most of the evening into the next day; such users keep
// the calendar day.
inline constexpr int kLatestShiftingStartDayHour = 20;

// The hour the user's day starts: two hours before the wake-up hour, modulo 24.
int getStartDayHour();

// The start of the app's day as a time of day: `startHour` (default getStartDayHour()) when it is below 20,
// else midnight.
TimeOfDay startOfMarluneDayTime(std::optional<int> startHour = std::nullopt);

struct AppDayOptions {
  bool inUtc = false;
};
using TodaysDateOptions = AppDayOptions;

// The app day of an instant (a UTC value is read in local time): its local calendar date, or the date before
// while the local time is before the start-of-day hour (below 20). Counted in calendar days, so a
// daylight-saving change never shifts it.
// Result: that date at 01:00 local, or at midnight UTC with `inUtc`.
rt::DateTime getMarluneDate(const rt::DateTime& time, AppDayOptions options = {});

// The app day of now (debug offset included), and the days either side of it, in the same form.
rt::DateTime getTodaysDate(AppDayOptions options = {});
rt::DateTime getTomorrowsDate(AppDayOptions options = {});
rt::DateTime getYesterdaysDate(AppDayOptions options = {});

// The calendar date of `date` at the start of the app's day (startOfMarluneDayTime), local.
rt::DateTime getStartOfMarluneDate(const rt::DateTime& date);

// The local date-time at which `timeOfDay` falls within the app day of `day`: on `day`'s calendar date when
// the time is at or after the start-of-day hour, else (start hour below 20) on the next calendar date.
rt::DateTime withTimeOnMarluneDate(const rt::DateTime& day, TimeOfDay timeOfDay);

// Time left until the next app day starts (tomorrow's app date at the start of the app's day).
rt::Duration getRemainderTimeOfToday();

}  // namespace direra
