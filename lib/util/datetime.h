// The app's clock: now from the runtime clock, shifted by the staff debug time offset, and today's date.
// Everything in the app that asks for "now" or "today" goes through here, so the debug offset moves it all.
#pragma once

#include <memory>

#include "platform/runtime/date_time.h"
#include "platform/runtime/duration.h"

namespace direra {

// Where the staff debug time offset comes from (the settings store keeps it in milliseconds).
class TimeOffsetSource {
 public:
  virtual ~TimeOffsetSource() = default;
  virtual rt::Duration debugTimeOffset() const = 0;
};

// Until the settings store answers: no offset.
class NullTimeOffsetSource final : public TimeOffsetSource {
 public:
  rt::Duration debugTimeOffset() const override { return rt::Duration::zero(); }
};

// Installs the source the app's clock reads (null installs the null source); returns the one it replaced.
// Safe to call and to read from any thread.
std::shared_ptr<TimeOffsetSource> setTimeOffsetSource(std::shared_ptr<TimeOffsetSource> source);
std::shared_ptr<TimeOffsetSource> timeOffsetSource();

struct CurrentTimeOptions {
  bool inUtc = false;
  bool includeOffset = true;
};

// Now from the runtime clock, as a UTC value when asked, plus the debug time offset unless told not to.
rt::DateTime getCurrentTime(CurrentTimeOptions options = {});

// Days are held at this local hour: 01:00 exists on every calendar date even where a daylight-saving
// change falls at midnight, so the held value never slides onto another date.
inline constexpr int kDayStartingHour = 1;

struct TodaysDateOptions {
  bool inUtc = false;
};

// The calendar date of getCurrentTime() in local time: that date at 01:00 local, or at midnight UTC when asked.
rt::DateTime getTodaysDate(TodaysDateOptions options = {});

}  // namespace direra
