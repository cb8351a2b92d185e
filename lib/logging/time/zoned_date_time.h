// An instant with the calendar fields it has in one zone: what a timestamp pattern reads.
#pragma once

#include <cstdint>

#include "platform/runtime/date_time.h"
#include "platform/runtime/duration.h"

namespace direra::vexa {

struct ZonedDateTime {
  int64_t microsecondsSinceEpoch = 0;
  rt::Duration offset;  // of the zone at this instant
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0, millisecond = 0, microsecond = 0;
  int weekday = 4;  // Monday 1 ... Sunday 7

  // The fields of `utcMicros` shifted by `offset`.
  static ZonedDateTime fromUtcMicros(int64_t utcMicros, rt::Duration offset);
  // The fields as the date-time reports them (UTC or local).
  static ZonedDateTime fromDateTime(const rt::DateTime& dateTime);

  int64_t millisecondsSinceEpoch() const;
};

}  // namespace direra::vexa
