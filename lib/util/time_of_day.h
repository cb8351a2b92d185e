// A time of day without a date (hour and minute), as settings and pickers hold it: the wake-up time, a
// reminder's time, the start of the app's day.
#pragma once

#include <compare>

namespace direra {

struct TimeOfDay {
  int hour = 0;    // 0..23
  int minute = 0;  // 0..59

  auto operator<=>(const TimeOfDay&) const = default;
};

}  // namespace direra
