// Time zones as the app sees them: the zone name it reports (with the staff override), today's date on the
// US Pacific coast, the one-time load of the zone database, and the record of the device's zone switches.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lib/util/installed.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/future.h"

namespace direra {

// A recorded switch: when it was seen (UTC) and the zone switched to.
struct TimeZoneSwitch {
  rt::DateTime atUtc;
  std::string zoneName;
  bool operator==(const TimeZoneSwitch&) const = default;
};

// The time-zone settings: debugTimezoneId (the staff override), lastSeenTimezone and timezoneSwitchEvents.
// Empty texts are unset.
class TimeZoneSettings {
 public:
  virtual ~TimeZoneSettings() = default;
  virtual std::string staffTimeZoneOverride() const = 0;
  virtual std::string lastSeenTimeZone() const = 0;
  virtual rt::Future<void> saveLastSeenTimeZone(std::string zoneName) = 0;
  virtual std::vector<TimeZoneSwitch> timeZoneSwitchEvents() const = 0;
  virtual rt::Future<void> saveTimeZoneSwitchEvents(std::vector<TimeZoneSwitch> events) = 0;
};

class NullTimeZoneSettings final : public TimeZoneSettings {
 public:
  std::string staffTimeZoneOverride() const override { return {}; }
  std::string lastSeenTimeZone() const override { return {}; }
  rt::Future<void> saveLastSeenTimeZone(std::string) override { return rt::Future<void>::value(); }
  std::vector<TimeZoneSwitch> timeZoneSwitchEvents() const override { return {}; }
  rt::Future<void> saveTimeZoneSwitchEvents(std::vector<TimeZoneSwitch>) override {
    return rt::Future<void>::value();
  }
};

using InstalledTimeZoneSettings = Installed<TimeZoneSettings, NullTimeZoneSettings>;

// The goals' cache of day computations, which a zone switch makes stale (owned by the goals feature).
class GoalCacheInvalidator {
 public:
  virtual ~GoalCacheInvalidator() = default;
  virtual void clearGoalCache() = 0;
};

class NullGoalCacheInvalidator final : public GoalCacheInvalidator {
 public:
  void clearGoalCache() override {}
};

using InstalledGoalCacheInvalidator = Installed<GoalCacheInvalidator, NullGoalCacheInvalidator>;

// At most this many switches are kept.
inline constexpr size_t kMaxTimeZoneSwitchEvents = 5;

// Loads the time-zone database once; later calls do nothing. Start-up step.
void ensureTimeZonesInitialized();

// The staff override when set, else the device's zone name.
std::string getLocalTimezoneString();

// Today's date in America/Los_Angeles as "yyyy-MM-dd" (app clock, debug offset included).
std::string getCalendarDayPst();

// When the device's zone differs from the last one seen: records (now in UTC, new zone), dropping the oldest
// records first so at most five are kept, clears the goal cache and stores the new zone as the last seen.
// The first zone ever seen is stored without recording a switch. Completes when the settings are saved.
rt::Future<void> recordTimezoneSwitch();

}  // namespace direra
