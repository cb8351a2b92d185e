#include "platform/cloud/timestamp.h"

#include <stdexcept>

#include "platform/runtime/clock.h"

namespace cloud {

namespace {
// Floor division and modulo, so instants before 1970 keep non-negative nanoseconds.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }
int64_t floorMod(int64_t a, int64_t b) { return a - floorDiv(a, b) * b; }
}  // namespace

Timestamp::Timestamp(int64_t seconds, int32_t nanoseconds) : _seconds(seconds), _nanoseconds(nanoseconds) {
  if (nanoseconds < 0 || nanoseconds > 999999999) {
    throw std::invalid_argument("Timestamp nanoseconds out of range: " + std::to_string(nanoseconds));
  }
  if (seconds < kMinSeconds || seconds >= kMaxSecondsExclusive) {
    throw std::invalid_argument("Timestamp seconds out of range: " + std::to_string(seconds));
  }
}

Timestamp Timestamp::fromMicrosecondsSinceEpoch(int64_t microseconds) {
  return Timestamp(floorDiv(microseconds, 1000000), static_cast<int32_t>(floorMod(microseconds, 1000000) * 1000));
}

Timestamp Timestamp::fromMillisecondsSinceEpoch(int64_t milliseconds) {
  return Timestamp(floorDiv(milliseconds, 1000), static_cast<int32_t>(floorMod(milliseconds, 1000) * 1000000));
}

Timestamp Timestamp::fromDate(const rt::DateTime& date) { return fromMicrosecondsSinceEpoch(date.microsecondsSinceEpoch()); }

Timestamp Timestamp::now() { return fromMicrosecondsSinceEpoch(rt::clock().nowMicros()); }

rt::DateTime Timestamp::toDate() const { return rt::DateTime::fromMicrosecondsSinceEpoch(microsecondsSinceEpoch()); }

Json Timestamp::toJson() const { return timestampValue(microsecondsSinceEpoch()); }

std::optional<Timestamp> Timestamp::fromJson(const Json& value) {
  auto micros = timestampMicros(value);
  if (!micros) return std::nullopt;
  try {
    return fromMicrosecondsSinceEpoch(*micros);
  } catch (const std::invalid_argument&) {
    // A stored instant outside the store's range is not a timestamp the app can hold.
    return std::nullopt;
  }
}

std::string Timestamp::toString() const {
  return "Timestamp(seconds=" + std::to_string(_seconds) + ", nanoseconds=" + std::to_string(_nanoseconds) + ")";
}

}  // namespace cloud
