// Time zones of the logging engine: the device's zone resolved once, locations of the time-zone database,
// and fixed offsets for when the device's zone cannot be found.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lib/logging/time/zoned_date_time.h"
#include "platform/runtime/duration.h"

namespace date {
class time_zone;
}

namespace direra::vexa {

class Timezone {
 public:
  // The device's zone, resolved on the first call and kept for the process (a later change of the
  // device's zone is not noticed).
  static Timezone local();
  // UTC of the database.
  static Timezone utc();
  // A zone named `name` with one offset for all time, no daylight saving, abbreviation "FIX".
  static Timezone fixed(rt::Duration offset, std::string name);
  // A location of the database by IANA id; throws std::invalid_argument when the database has none.
  static Timezone location(std::string_view id);

  // The local zone for a device zone name (none when the device gave none) and the device's current offset.
  static Timezone resolveLocal(const std::optional<std::string>& deviceZoneName, rt::Duration deviceOffset);
  // Replaces the resolved local zone (none: resolve again on the next call). For tests.
  static void setLocalForTesting(std::optional<Timezone> zone);

  const std::string& name() const { return _name; }
  bool isFixed() const { return _location == nullptr; }
  std::string abbreviation() const;

  // The current offset from UTC, computed at most once per zone per minute (per thread).
  rt::Duration offset() const;
  // The offset in force at an instant.
  rt::Duration offsetAt(int64_t utcMicros) const;
  // The current instant with this zone's fields.
  ZonedDateTime now() const;

  // Equal when the same database location, or fixed zones of the same name and offset: a fixed zone that
  // carries a location's name is a different zone.
  bool operator==(const Timezone& other) const;
  size_t hash() const;

  // How many offsets this thread has computed from the database (the per-minute cache's misses). For tests.
  static uint64_t offsetComputations();

 private:
  Timezone(const date::time_zone* location, std::string name, rt::Duration fixedOffset)
      : _location(location), _name(std::move(name)), _fixedOffset(fixedOffset) {}
  rt::Duration offsetAtNow(int64_t nowMicros) const;

  const date::time_zone* _location;  // database locations live for the whole process
  std::string _name;
  rt::Duration _fixedOffset;
};

// The device's zone id as the platform reports it, or none.
std::optional<std::string> fetchNativeTimezoneName();

}  // namespace direra::vexa
