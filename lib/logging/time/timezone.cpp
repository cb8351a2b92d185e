#include "lib/logging/time/timezone.h"

#include <date/tz.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

#include "lib/logging/logger/internal_logger.h"
#include "lib/logging/time/offset_literals.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/date_time.h"

namespace direra::vexa {
namespace {

constexpr int64_t kMicrosPerMinute = 60'000'000;

int64_t floorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Offsets are valid for one minute of UTC time; each thread keeps its own, as each worker had its own.
struct OffsetCache {
  int64_t minute = INT64_MIN;
  std::unordered_map<const date::time_zone*, int64_t> offsetSeconds;
  uint64_t computations = 0;
};
thread_local OffsetCache tOffsets;

std::mutex gLocalMutex;
std::optional<Timezone> gLocal;

std::once_flag gDatabaseLoaded;

// Windows zone names to IANA ids, territory "001" of the CLDR zone data (ICU carries the table).
std::string windowsToIana(const std::string& name) {
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString id;
  icu::TimeZone::getIDForWindowsID(icu::UnicodeString::fromUTF8(name), "001", id, status);
  if (U_FAILURE(status) || id.isEmpty()) return name;
  std::string result;
  id.toUTF8String(result);
  return result;
}

bool isOffsetName(const std::string& name) {
  // ^[+-]\d{2}(?::?\d{2})?$
  const auto digit = [&name](size_t i) { return i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])); };
  if (name.size() < 3 || (name[0] != '+' && name[0] != '-') || !digit(1) || !digit(2)) return false;
  if (name.size() == 3) return true;
  if (name.size() == 5) return digit(3) && digit(4);
  return name.size() == 6 && name[3] == ':' && digit(4) && digit(5);
}

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// SystemClock.timezoneName: the platform's zone name; a failure is reported and gives none.
std::optional<std::string> systemTimezoneName() {
  try {
    return fetchNativeTimezoneName();
  } catch (...) {
    InternalLogger::log(LogLevel::error, "Platform timezone fetch failed", {.error = std::current_exception()});
    return std::nullopt;
  }
}

Timezone resolveDeviceZone() {
  const rt::DateTime now = rt::DateTime::now();
  std::optional<std::string> name;
  try {
    name = systemTimezoneName();
    if (!name) name = now.timeZoneName();
  } catch (...) {
    InternalLogger::log(LogLevel::warning, "Platform timezone fetch failed", {.error = std::current_exception()});
    name.reset();
  }
  return Timezone::resolveLocal(name, now.timeZoneOffset());
}

}  // namespace

std::optional<std::string> fetchNativeTimezoneName() {
  // The runtime owns the device's zone (TZ, /etc/timezone, /etc/localtime; replaceable in tests).
  std::string name = rt::localTimeZoneName();
  if (name.empty()) name = rt::DateTime::now().timeZoneName();
  if (name.empty()) return std::nullopt;
  return name;
}

Timezone Timezone::local() {
  std::lock_guard lock(gLocalMutex);
  if (!gLocal) gLocal = resolveDeviceZone();
  return *gLocal;
}

void Timezone::setLocalForTesting(std::optional<Timezone> zone) {
  std::lock_guard lock(gLocalMutex);
  gLocal = std::move(zone);
}

Timezone Timezone::utc() {
  try {
    return location("UTC");
  } catch (...) {
    return fixed(rt::Duration::zero(), "UTC");
  }
}

Timezone Timezone::fixed(rt::Duration offset, std::string name) { return Timezone(nullptr, std::move(name), offset); }

Timezone Timezone::location(std::string_view id) {
  const date::time_zone* zone = nullptr;
  try {
    zone = date::locate_zone(id);
  } catch (const std::runtime_error& e) {
    throw std::invalid_argument(e.what());
  }
  return Timezone(zone, std::string(zone->name()), rt::Duration::zero());
}

Timezone Timezone::resolveLocal(const std::optional<std::string>& deviceZoneName, rt::Duration deviceOffset) {
  if (!deviceZoneName || deviceZoneName->empty()) return fixed(deviceOffset, "UTC");
  const std::string& name = *deviceZoneName;
  const std::string upperName = upper(name);
  if (upperName == "UTC" || upperName == "ETC/UTC" || upperName == "Z") return utc();
  // The device's offset is used; the digits of the name are not read.
  if (isOffsetName(name)) return fixed(deviceOffset, name);

  const std::string id = windowsToIana(name);
  static constexpr std::array<std::string_view, 5> kSlashlessIds = {"CST6CDT", "EST5EDT", "Factory", "MST7MDT",
                                                                    "PST8PDT"};
  const bool looksLikeId = id.find('/') != std::string::npos ||
                           std::find(kSlashlessIds.begin(), kSlashlessIds.end(), id) != kSlashlessIds.end();
  if (looksLikeId) {
    std::call_once(gDatabaseLoaded, [] {
      try {
        date::get_tzdb();
      } catch (...) {
        InternalLogger::log(LogLevel::warning,
                            "Implicit timezone database initialization failed. Falling back to fixed offsets.");
      }
    });
    try {
      return location(id);
    } catch (const std::invalid_argument&) {
      InternalLogger::log(LogLevel::warning, "Timezone \"" + name + "\" (resolved to \"" + id +
                                                 "\") not found in database. Using fixed offset " +
                                                 formatOffset(deviceOffset) +
                                                 ". DST transitions will not be handled automatically.");
    } catch (...) {
      InternalLogger::log(LogLevel::warning, "Timezone \"" + name + "\" resolution error",
                          {.error = std::current_exception()});
    }
  }
  return fixed(deviceOffset, name);
}

std::string Timezone::abbreviation() const {
  if (!_location) return "FIX";
  return rt::zoneOffsetAt(_location->name(), rt::clock().nowMicros()).abbreviation;
}

rt::Duration Timezone::offsetAt(int64_t utcMicros) const {
  if (!_location) return _fixedOffset;
  return rt::zoneOffsetAt(_location->name(), utcMicros).offset;
}

rt::Duration Timezone::offset() const { return offsetAtNow(rt::clock().nowMicros()); }

rt::Duration Timezone::offsetAtNow(int64_t nowMicros) const {
  if (!_location) return _fixedOffset;
  const int64_t minute = floorDiv(nowMicros, kMicrosPerMinute);
  OffsetCache& cache = tOffsets;
  if (minute == cache.minute) {
    if (auto it = cache.offsetSeconds.find(_location); it != cache.offsetSeconds.end()) {
      return rt::Duration::seconds(it->second);
    }
  } else {
    cache.minute = minute;
    cache.offsetSeconds.clear();
  }
  ++cache.computations;
  // The runtime applies the zone's rule past its last listed change, which the database alone does not.
  const int64_t seconds = rt::zoneOffsetAt(_location->name(), nowMicros).offset.inSeconds();
  cache.offsetSeconds[_location] = seconds;
  return rt::Duration::seconds(seconds);
}

ZonedDateTime Timezone::now() const {
  // Offsets change on whole minutes, so the minute's cached offset is the one in force now.
  const int64_t nowMicros = rt::clock().nowMicros();
  return ZonedDateTime::fromUtcMicros(nowMicros, offsetAtNow(nowMicros));
}

bool Timezone::operator==(const Timezone& other) const {
  if (_location || other._location) return _location == other._location;
  return _name == other._name && _fixedOffset == other._fixedOffset;
}

size_t Timezone::hash() const {
  const size_t h = std::hash<std::string>{}(_name);
  return _location ? h : h ^ std::hash<int64_t>{}(_fixedOffset.inMicroseconds()) ^ 0x9e3779b9;
}

uint64_t Timezone::offsetComputations() { return tOffsets.computations; }

ZonedDateTime ZonedDateTime::fromUtcMicros(int64_t utcMicros, rt::Duration offset) {
  ZonedDateTime dt;
  dt.microsecondsSinceEpoch = utcMicros;
  dt.offset = offset;
  const int64_t wall = utcMicros + offset.inMicroseconds();
  const int64_t days = floorDiv(wall, 86'400'000'000LL);
  const int64_t inDay = wall - days * 86'400'000'000LL;
  const date::year_month_day ymd{date::sys_days{date::days{days}}};
  dt.year = static_cast<int>(ymd.year());
  dt.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  dt.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  dt.hour = static_cast<int>(inDay / 3'600'000'000LL);
  dt.minute = static_cast<int>(inDay / kMicrosPerMinute % 60);
  dt.second = static_cast<int>(inDay / 1'000'000 % 60);
  dt.millisecond = static_cast<int>(inDay / 1000 % 1000);
  dt.microsecond = static_cast<int>(inDay % 1000);
  // 1970-01-01 was a Thursday (4).
  dt.weekday = static_cast<int>(((days % 7) + 7 + 3) % 7) + 1;
  return dt;
}

ZonedDateTime ZonedDateTime::fromDateTime(const rt::DateTime& dateTime) {
  return fromUtcMicros(dateTime.microsecondsSinceEpoch(), dateTime.timeZoneOffset());
}

int64_t ZonedDateTime::millisecondsSinceEpoch() const { return floorDiv(microsecondsSinceEpoch, 1000); }

}  // namespace direra::vexa
