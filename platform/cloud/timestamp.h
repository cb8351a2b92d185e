// The document store's timestamp: whole seconds and nanoseconds since the epoch, as the store hands instants to
// the app. Documents hold instants in microseconds (document_values.h), so a timestamp read from one has whole
// microseconds.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/cloud/document_values.h"
#include "platform/runtime/date_time.h"

namespace cloud {

class Timestamp {
 public:
  // The range the store accepts: 0001-01-01T00:00:00Z up to, not including, 10000-01-01T00:00:00Z.
  static constexpr int64_t kMinSeconds = -62135596800;
  static constexpr int64_t kMaxSecondsExclusive = 253402300800;

  // Throws std::invalid_argument ("Timestamp nanoseconds out of range: N", "Timestamp seconds out of range: S")
  // outside [0, 999999999] nanoseconds or the store's range of seconds.
  Timestamp(int64_t seconds, int32_t nanoseconds);

  static Timestamp fromMicrosecondsSinceEpoch(int64_t microseconds);
  static Timestamp fromMillisecondsSinceEpoch(int64_t milliseconds);
  // The same instant; the date-time's zone flag plays no part.
  static Timestamp fromDate(const rt::DateTime& date);
  // Now, on the runtime clock.
  static Timestamp now();

  int64_t seconds() const { return _seconds; }
  int32_t nanoseconds() const { return _nanoseconds; }
  // Nanoseconds below a microsecond (or a millisecond) are dropped.
  int64_t microsecondsSinceEpoch() const { return _seconds * 1000000 + _nanoseconds / 1000; }
  int64_t millisecondsSinceEpoch() const { return _seconds * 1000 + _nanoseconds / 1000000; }
  // The instant as a local date-time, to whole microseconds.
  rt::DateTime toDate() const;

  // The form documents hold: {"__timestamp__": microseconds}.
  Json toJson() const;
  // None when the value is not a document timestamp.
  static std::optional<Timestamp> fromJson(const Json& value);

  // "Timestamp(seconds=S, nanoseconds=N)"
  std::string toString() const;

  bool operator==(const Timestamp&) const = default;
  std::strong_ordering operator<=>(const Timestamp&) const = default;

 private:
  int64_t _seconds;
  int32_t _nanoseconds;
};

}  // namespace cloud
