#include "lib/util/time_zones.h"

#include <algorithm>
#include <mutex>

#include "lib/util/date_format.h"
#include "lib/util/datetime.h"

namespace direra {

void ensureTimeZonesInitialized() {
  static std::once_flag once;
  // The first look-up loads and parses the system's zone database.
  std::call_once(once, [] { rt::isKnownTimeZone("UTC"); });
}

std::string getLocalTimezoneString() {
  std::string override = InstalledTimeZoneSettings::get()->staffTimeZoneOverride();
  if (!override.empty()) return override;
  return rt::localTimeZoneName();
}

std::string getCalendarDayPst() {
  const rt::DateTime nowUtc = getCurrentTime({.inUtc = true});
  const rt::Duration offset = rt::zoneOffsetAt("America/Los_Angeles", nowUtc.microsecondsSinceEpoch()).offset;
  // The Pacific wall-clock fields, read as a UTC value.
  return toMarluneDateString(nowUtc.add(offset));
}

rt::Future<void> recordTimezoneSwitch() {
  auto settings = InstalledTimeZoneSettings::get();
  const std::string current = rt::localTimeZoneName();
  const std::string lastSeen = settings->lastSeenTimeZone();
  if (current == lastSeen) co_return;
  if (!lastSeen.empty()) {
    std::vector<TimeZoneSwitch> events = settings->timeZoneSwitchEvents();
    std::stable_sort(events.begin(), events.end(),
                     [](const TimeZoneSwitch& a, const TimeZoneSwitch& b) { return a.atUtc.isBefore(b.atUtc); });
    while (events.size() >= kMaxTimeZoneSwitchEvents) events.erase(events.begin());
    events.push_back({getCurrentTime({.inUtc = true}), current});
    InstalledGoalCacheInvalidator::get()->clearGoalCache();
    co_await settings->saveTimeZoneSwitchEvents(std::move(events));
  }
  co_await settings->saveLastSeenTimeZone(current);
}

}  // namespace direra
