#include "platform/runtime/date_time.h"

#include <date/tz.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <ostream>
#include <memory>
#include <mutex>
#include <sstream>

#include "platform/runtime/clock.h"

namespace rt {
namespace {

constexpr int64_t kMicrosPerSecond = 1000000;
constexpr int64_t kSecondsPerDay = 86400;
constexpr int64_t kMicrosPerDay = kSecondsPerDay * kMicrosPerSecond;
// The language's range: ±100,000,000 days around the epoch.
constexpr int64_t kMaxMicros = 100000000LL * kMicrosPerDay;
// Zone look-ups are clamped to years the database and the rule arithmetic handle (about ±30,000);
// instants beyond that keep the offset at the bound.
constexpr int64_t kMaxLookupSeconds = 946000000000LL;
// No offset change moves a wall time by more than this, so a wall time whose instant lies this far
// inside a cached offset period cannot be skipped or repeated.
constexpr int64_t kTransitionSlackSeconds = 26 * 3600;
constexpr const char* kZoneInfoDir = "/usr/share/zoneinfo";

int64_t floorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

int64_t floorMod(int64_t a, int64_t b) { return a - floorDiv(a, b) * b; }

// Proleptic Gregorian day numbers, 0 = 1970-01-01. Our own rather than date::year_month_day, whose year is
// a short and the language's years reach 275760.
int64_t daysFromCivil(int64_t y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

struct Civil {
  int64_t year;
  int month, day;
};

Civil civilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {yoe + era * 400 + (m <= 2), m, d};
}

// An offset period: [begin, end) in seconds since the epoch, with its offset from UTC.
struct Period {
  int64_t begin, end;
  int64_t offset;
  std::string abbrev;
};

// A POSIX TZ rule ("CET-1CEST,M3.5.0,M10.5.0/3"), with the zone files' extensions (quoted names such as
// "<-03>", transition hours outside 0..24). Zone files end with one; it describes every year after their
// last listed transition.
class PosixRule {
 public:
  static std::optional<PosixRule> parse(std::string_view s) {
    PosixRule r;
    size_t i = 0;
    if (!name(s, i, r._stdName) || !offset(s, i, r._stdOffset)) return std::nullopt;
    if (i == s.size() || !name(s, i, r._dstName)) return std::nullopt;  // no daylight saving: nothing to add
    r._dstOffset = r._stdOffset + 3600;
    if (i < s.size() && s[i] != ',' && !offset(s, i, r._dstOffset)) return std::nullopt;
    if (i == s.size() || s[i++] != ',' || !change(s, i, r._start)) return std::nullopt;
    if (i == s.size() || s[i++] != ',' || !change(s, i, r._end) || i != s.size()) return std::nullopt;
    return r;
  }

  Period periodAt(int64_t t) const {
    const int64_t year = civilFromDays(floorDiv(t, kSecondsPerDay)).year;
    // Both changes of the years around t, in order; the period is between the last one at or before t and the next.
    struct Change {
      int64_t at;
      bool toDst;
    };
    Change changes[6];
    int n = 0;
    for (int64_t y = year - 1; y <= year + 1; ++y) {
      changes[n++] = {changeAt(_start, y, _stdOffset), true};
      changes[n++] = {changeAt(_end, y, _dstOffset), false};
    }
    std::sort(changes, changes + n, [](const Change& a, const Change& b) { return a.at < b.at; });
    int k = 0;
    while (k + 1 < n && changes[k + 1].at <= t) ++k;
    const bool dst = changes[k].toDst;
    return {changes[k].at, k + 1 < n ? changes[k + 1].at : changes[k].at + 366 * kSecondsPerDay,
            dst ? _dstOffset : _stdOffset, dst ? _dstName : _stdName};
  }

  // The offset a wall time is read with: a repeated wall time takes the earlier instant, a skipped one the
  // offset from before the gap (so it lands after the gap by the gap's length).
  int64_t offsetForWall(int64_t wall) const {
    const int64_t a = wall - _stdOffset, b = wall - _dstOffset;
    const bool aValid = periodAt(a).offset == _stdOffset, bValid = periodAt(b).offset == _dstOffset;
    if (aValid && bValid) return a < b ? _stdOffset : _dstOffset;
    if (aValid) return _stdOffset;
    if (bValid) return _dstOffset;
    return periodAt(std::min(a, b)).offset;
  }

 private:
  struct Rule {
    enum Kind { julianNoLeap, zeroBasedDay, monthWeekDay } kind = monthWeekDay;
    int day = 0, month = 0, week = 0;  // week 5: the last one in the month
    int64_t time = 7200;                // seconds after local midnight, 02:00 unless given
  };

  static bool digits(std::string_view s, size_t& i, int maxDigits, int& out) {
    size_t start = i;
    out = 0;
    while (i < s.size() && i - start < size_t(maxDigits) && s[i] >= '0' && s[i] <= '9') out = out * 10 + (s[i++] - '0');
    return i > start;
  }

  static bool name(std::string_view s, size_t& i, std::string& out) {
    if (i < s.size() && s[i] == '<') {
      size_t close = s.find('>', i);
      if (close == std::string_view::npos) return false;
      out = std::string(s.substr(i + 1, close - i - 1));
      i = close + 1;
      return !out.empty();
    }
    size_t start = i;
    while (i < s.size() && ((s[i] >= 'A' && s[i] <= 'Z') || (s[i] >= 'a' && s[i] <= 'z'))) ++i;
    out = std::string(s.substr(start, i - start));
    return out.size() >= 3;
  }

  // [+-]hh[:mm[:ss]], hours up to 167.
  static bool time(std::string_view s, size_t& i, int64_t& out) {
    int sign = 1;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) sign = s[i++] == '-' ? -1 : 1;
    int h = 0, m = 0, sec = 0;
    if (!digits(s, i, 3, h) || h > 167) return false;
    if (i < s.size() && s[i] == ':') {
      ++i;
      if (!digits(s, i, 2, m) || m > 59) return false;
      if (i < s.size() && s[i] == ':') {
        ++i;
        if (!digits(s, i, 2, sec) || sec > 59) return false;
      }
    }
    out = sign * (h * 3600 + m * 60 + sec);
    return true;
  }

  // POSIX offsets count west of Greenwich: "CET-1" is an hour ahead of UTC.
  static bool offset(std::string_view s, size_t& i, int64_t& out) {
    if (!time(s, i, out) || out < -25 * 3600 || out > 25 * 3600) return false;
    out = -out;
    return true;
  }

  static bool change(std::string_view s, size_t& i, Rule& r) {
    if (i < s.size() && s[i] == 'M') {
      ++i;
      r.kind = Rule::monthWeekDay;
      if (!digits(s, i, 2, r.month) || r.month < 1 || r.month > 12 || i == s.size() || s[i++] != '.') return false;
      if (!digits(s, i, 1, r.week) || r.week < 1 || r.week > 5 || i == s.size() || s[i++] != '.') return false;
      if (!digits(s, i, 1, r.day) || r.day > 6) return false;
    } else if (i < s.size() && s[i] == 'J') {
      ++i;
      r.kind = Rule::julianNoLeap;
      if (!digits(s, i, 3, r.day) || r.day < 1 || r.day > 365) return false;
    } else {
      r.kind = Rule::zeroBasedDay;
      if (!digits(s, i, 3, r.day) || r.day > 365) return false;
    }
    if (i < s.size() && s[i] == '/') {
      ++i;
      return time(s, i, r.time);
    }
    return true;
  }

  // The instant of a change in year y; its time is wall time under the offset in force before it.
  static int64_t changeAt(const Rule& r, int64_t y, int64_t offsetBefore) {
    int64_t days = 0;
    switch (r.kind) {
      case Rule::julianNoLeap: {
        const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
        days = daysFromCivil(y, 1, 1) + r.day - 1 + (leap && r.day >= 60 ? 1 : 0);
        break;
      }
      case Rule::zeroBasedDay:
        days = daysFromCivil(y, 1, 1) + r.day;
        break;
      case Rule::monthWeekDay: {
        const int64_t first = daysFromCivil(y, r.month, 1);
        const int64_t firstWeekday = floorMod(first + 4, 7);  // 0 = Sunday; day 0 was a Thursday
        int64_t d = first + floorMod(r.day - firstWeekday, 7) + 7 * (r.week - 1);
        const int64_t nextMonth = r.month == 12 ? daysFromCivil(y + 1, 1, 1) : daysFromCivil(y, r.month + 1, 1);
        while (d >= nextMonth) d -= 7;
        days = d;
        break;
      }
    }
    return days * kSecondsPerDay + r.time - offsetBefore;
  }

  std::string _stdName, _dstName;
  int64_t _stdOffset = 0, _dstOffset = 0;  // seconds east of UTC
  Rule _start, _end;
};

// One IANA zone: the database's transitions, and after the last of them the rule from the zone file's
// footer, which the database reader does not apply (without it there would be no daylight saving after 2037).
class Zone {
 public:
  Zone(std::string name, const date::time_zone* db) : _name(std::move(name)), _db(db) {
    if (_db) loadTail();
  }

  const std::string& name() const { return _name; }

  Period periodAt(int64_t s) const {
    s = std::clamp(s, -kMaxLookupSeconds, kMaxLookupSeconds);
    if (!_db) return {-kMaxLookupSeconds, kMaxLookupSeconds, 0, "UTC"};
    if (_tail && s >= _tailFrom) {
      Period p = _tail->periodAt(s);
      p.begin = std::max(p.begin, _tailFrom);
      return p;
    }
    date::sys_info info = _db->get_info(date::sys_seconds{std::chrono::seconds{s}});
    return {info.begin.time_since_epoch().count(), info.end.time_since_epoch().count(), info.offset.count(),
            info.abbrev};
  }

  // The offset to read a wall time with; see PosixRule::offsetForWall for gaps and repeats.
  int64_t offsetForWall(int64_t wall) const {
    wall = std::clamp(wall, -kMaxLookupSeconds, kMaxLookupSeconds);
    if (!_db) return 0;
    if (_tail && wall >= _tailLocalFrom) return _tail->offsetForWall(wall);
    // The database's "first" is the period before a gap or a repeat, which is the rule above.
    return _db->get_info(date::local_seconds{std::chrono::seconds{wall}}).first.offset.count();
  }

 private:
  void loadTail() {
    _tail = PosixRule::parse(readFooter());
    if (!_tail) return;
    date::sys_info last = _db->get_info(date::sys_seconds{std::chrono::seconds{kMaxLookupSeconds}});
    _tailFrom = last.begin.time_since_epoch().count();
    _tailLocalFrom = _tailFrom + last.offset.count() + kSecondsPerDay;
  }

  // The TZif (version 2+) footer: "\n<POSIX TZ string>\n" at the end of the file.
  std::string readFooter() const {
    std::ifstream in(std::string(kZoneInfoDir) + "/" + _name, std::ios::binary);
    if (!in) return {};
    std::ostringstream buf;
    buf << in.rdbuf();
    const std::string bytes = buf.str();
    if (bytes.size() < 6 || bytes.compare(0, 4, "TZif") != 0 || bytes[4] < '2' || bytes.back() != '\n') return {};
    size_t start = bytes.rfind('\n', bytes.size() - 2);
    if (start == std::string::npos) return {};
    return bytes.substr(start + 1, bytes.size() - start - 2);
  }

  std::string _name;
  const date::time_zone* _db;  // null: plain UTC, for a machine without a zone database
  std::optional<PosixRule> _tail;
  int64_t _tailFrom = 0;
  int64_t _tailLocalFrom = 0;
};

// Zones are created once per name and never freed, so a pointer to one stays valid for any thread.
std::mutex& zonesMutex() {
  static std::mutex m;
  return m;
}

const Zone* zoneNamed(const std::string& name) {
  std::lock_guard lock(zonesMutex());
  static std::map<std::string, std::unique_ptr<Zone>> zones;
  auto it = zones.find(name);
  if (it != zones.end()) return it->second.get();
  const date::time_zone* db = nullptr;
  try {
    db = date::locate_zone(name);
  } catch (const std::exception&) {
    // Without a zone database, UTC is still known: local time is then UTC.
    if (name != "UTC" && name != "Etc/UTC") throw std::invalid_argument("Unknown time zone: " + name);
  }
  auto zone = std::make_unique<Zone>(name, db);
  const Zone* result = zone.get();
  zones.emplace(name, std::move(zone));
  return result;
}

const Zone* machineZone() {
  auto tryZone = [](std::string name) -> const Zone* {
    if (!name.empty() && name[0] == ':') name.erase(0, 1);
    const std::string prefix = std::string(kZoneInfoDir) + "/";
    if (name.rfind(prefix, 0) == 0) name.erase(0, prefix.size());
    if (name.empty()) return nullptr;
    try {
      return zoneNamed(name);
    } catch (const std::exception&) {
      return nullptr;
    }
  };
  if (const char* tz = std::getenv("TZ")) {
    if (const Zone* z = tryZone(tz)) return z;
  }
  try {
    if (const Zone* z = tryZone(date::current_zone()->name())) return z;
  } catch (const std::exception&) {
  }
  return zoneNamed("UTC");
}

std::atomic<const Zone*> gLocalZone{nullptr};

const Zone* localZone() {
  const Zone* z = gLocalZone.load(std::memory_order_acquire);
  if (z) return z;
  static std::once_flag once;
  std::call_once(once, [] {
    const Zone* expected = nullptr;
    // A zone set before the first read wins over the machine's.
    gLocalZone.compare_exchange_strong(expected, machineZone(), std::memory_order_acq_rel);
  });
  return gLocalZone.load(std::memory_order_acquire);
}

// The offset period last seen on this thread. Local fields are read often and nearly always fall in the
// same period, so most reads need no database look-up. Trivial, so thread-local access stays cheap.
struct PeriodCache {
  const Zone* zone;
  int64_t begin, end;  // seconds since the epoch, [begin, end)
  int64_t offset;      // seconds
  char abbrev[16];
};
thread_local PeriodCache tPeriod{};

const PeriodCache& periodAt(const Zone* zone, int64_t utcSeconds) {
  PeriodCache& c = tPeriod;
  if (c.zone == zone && utcSeconds >= c.begin && utcSeconds < c.end) return c;
  Period p = zone->periodAt(utcSeconds);
  c.zone = zone;
  c.begin = p.begin;
  c.end = p.end;
  c.offset = p.offset;
  std::snprintf(c.abbrev, sizeof c.abbrev, "%s", p.abbrev.c_str());
  return c;
}

int64_t offsetSecondsAt(int64_t us) { return periodAt(localZone(), floorDiv(us, kMicrosPerSecond)).offset; }

// Wall-clock microseconds: the instant shifted by the zone's offset (none for UTC values).
int64_t wallMicros(int64_t us, bool utc) { return utc ? us : us + offsetSecondsAt(us) * kMicrosPerSecond; }

// A skipped wall time takes the offset from before the gap (so it moves forward by the gap); a repeated
// one takes the offset from before the change (the earlier instant).
int64_t localWallToUtc(int64_t wallUs) {
  const Zone* zone = localZone();
  const int64_t wallS = floorDiv(wallUs, kMicrosPerSecond);
  const PeriodCache& c = tPeriod;
  if (c.zone == zone) {
    const int64_t u = wallS - c.offset;
    if (u - c.begin >= kTransitionSlackSeconds && c.end - u > kTransitionSlackSeconds) {
      return wallUs - c.offset * kMicrosPerSecond;
    }
  }
  const int64_t offset = zone->offsetForWall(wallS);
  const int64_t utcUs = wallUs - offset * kMicrosPerSecond;
  periodAt(zone, floorDiv(utcUs, kMicrosPerSecond));
  return utcUs;
}

int64_t fieldsToMicros(bool utc, int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute,
                       int64_t second, int64_t millisecond, int64_t microsecond) {
  const int64_t y = year + floorDiv(month - 1, 12);
  const int m = static_cast<int>(floorMod(month - 1, 12)) + 1;
  // Bound the year before any arithmetic that could overflow; the exact range is checked below.
  if (y < -300000 || y > 300000) throw std::out_of_range("DateTime out of range");
  const __int128 wall = static_cast<__int128>(daysFromCivil(y, m, 1) + day - 1) * kMicrosPerDay +
                        static_cast<__int128>(hour) * 3600 * kMicrosPerSecond +
                        static_cast<__int128>(minute) * 60 * kMicrosPerSecond +
                        static_cast<__int128>(second) * kMicrosPerSecond +
                        static_cast<__int128>(millisecond) * 1000 + microsecond;
  if (wall > kMaxMicros + kMicrosPerDay || wall < -kMaxMicros - kMicrosPerDay) {
    throw std::out_of_range("DateTime out of range");
  }
  const int64_t us = utc ? static_cast<int64_t>(wall) : localWallToUtc(static_cast<int64_t>(wall));
  if (us > kMaxMicros || us < -kMaxMicros) throw std::out_of_range("DateTime out of range");
  return us;
}

int64_t checkedMicros(int64_t us) {
  if (us > kMaxMicros || us < -kMaxMicros) throw std::out_of_range("DateTime out of range");
  return us;
}

struct Fields {
  int64_t year;
  int month, day, hour, minute, second, millisecond, microsecond;
};

Fields fieldsOf(int64_t us, bool utc) {
  const int64_t wall = wallMicros(us, utc);
  const Civil c = civilFromDays(floorDiv(wall, kMicrosPerDay));
  const int64_t inDay = floorMod(wall, kMicrosPerDay);
  return {c.year,
          c.month,
          c.day,
          static_cast<int>(inDay / (3600 * kMicrosPerSecond)),
          static_cast<int>(inDay / (60 * kMicrosPerSecond) % 60),
          static_cast<int>(inDay / kMicrosPerSecond % 60),
          static_cast<int>(inDay / 1000 % 1000),
          static_cast<int>(inDay % 1000)};
}

std::string fourDigitYear(int64_t y) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s%04lld", y < 0 ? "-" : "", static_cast<long long>(y < 0 ? -y : y));
  return buf;
}

std::string sixDigitYear(int64_t y) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s%06lld", y < 0 ? "-" : "+", static_cast<long long>(y < 0 ? -y : y));
  return buf;
}

std::string format(int64_t us, bool utc, bool iso) {
  const Fields f = fieldsOf(us, utc);
  std::string year = (!iso || (f.year >= -9999 && f.year <= 9999)) ? fourDigitYear(f.year) : sixDigitYear(f.year);
  char buf[64];
  std::snprintf(buf, sizeof buf, "-%02d-%02d%c%02d:%02d:%02d.%03d", f.month, f.day, iso ? 'T' : ' ', f.hour, f.minute,
                f.second, f.millisecond);
  std::string out = year + buf;
  if (f.microsecond != 0) {
    std::snprintf(buf, sizeof buf, "%03d", f.microsecond);
    out += buf;
  }
  if (utc) out += 'Z';
  return out;
}

// The language's grammar, with leniency kept (out-of-range fields roll over):
//   [+-]?\d{4,6} -? \d\d -? \d\d  ( [ T] \d\d ( :? \d\d ( :? \d\d ( [.,]\d+ )? )? )?  ( ' '?[zZ] | ' '?[+-]\d\d(:?\d\d)? )? )?
struct Parsed {
  int64_t year = 0, month = 1, day = 1, hour = 0, minute = 0, second = 0, millisecond = 0, microsecond = 0;
  bool utc = false;
};

class Scanner {
 public:
  Scanner(std::string_view s, size_t pos) : _s(s), _pos(pos) {}
  bool atEnd() const { return _pos == _s.size(); }
  char peek() const { return atEnd() ? '\0' : _s[_pos]; }
  bool isDigit() const { return peek() >= '0' && peek() <= '9'; }
  bool accept(char c) {
    if (peek() != c) return false;
    ++_pos;
    return true;
  }
  bool twoDigits(int64_t& out) {
    if (_pos + 2 > _s.size() || !isDigitAt(_pos) || !isDigitAt(_pos + 1)) return false;
    out = (_s[_pos] - '0') * 10 + (_s[_pos + 1] - '0');
    _pos += 2;
    return true;
  }
  // \d+, of which the first six digits are microseconds (the rest dropped, not rounded).
  bool fraction(int64_t& millis, int64_t& micros) {
    if (!isDigit()) return false;
    int64_t value = 0;
    for (int i = 0; i < 6; ++i) {
      value *= 10;
      if (isDigit()) value += _s[_pos++] - '0';
    }
    while (isDigit()) ++_pos;
    millis = value / 1000;
    micros = value % 1000;
    return true;
  }

 private:
  bool isDigitAt(size_t i) const { return _s[i] >= '0' && _s[i] <= '9'; }
  std::string_view _s;
  size_t _pos;
};

bool parseAfterYear(std::string_view text, size_t pos, Parsed& p) {
  Scanner sc(text, pos);
  sc.accept('-');
  if (!sc.twoDigits(p.month)) return false;
  sc.accept('-');
  if (!sc.twoDigits(p.day)) return false;
  if (sc.atEnd()) return true;
  if (!sc.accept(' ') && !sc.accept('T')) return false;
  if (!sc.twoDigits(p.hour)) return false;
  if (sc.accept(':') || sc.isDigit()) {
    if (!sc.twoDigits(p.minute)) return false;
    if (sc.accept(':') || sc.isDigit()) {
      if (!sc.twoDigits(p.second)) return false;
      if (sc.accept('.') || sc.accept(',')) {
        if (!sc.fraction(p.millisecond, p.microsecond)) return false;
      }
    }
  }
  if (sc.atEnd()) return true;
  sc.accept(' ');
  if (sc.accept('z') || sc.accept('Z')) {
    p.utc = true;
    return sc.atEnd();
  }
  int sign = 0;
  if (sc.accept('+')) sign = 1;
  else if (sc.accept('-')) sign = -1;
  else return false;
  int64_t offHours = 0, offMinutes = 0;
  if (!sc.twoDigits(offHours)) return false;
  if (sc.accept(':') || sc.isDigit()) {
    if (!sc.twoDigits(offMinutes)) return false;
  }
  if (!sc.atEnd()) return false;
  p.utc = true;
  p.minute -= sign * (offHours * 60 + offMinutes);
  return true;
}

std::optional<Parsed> parseFields(std::string_view text) {
  size_t pos = 0;
  int sign = 1;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    sign = text[0] == '-' ? -1 : 1;
    pos = 1;
  }
  size_t digits = 0;
  while (pos + digits < text.size() && digits < 6 && text[pos + digits] >= '0' && text[pos + digits] <= '9') ++digits;
  // The year takes as many digits as lets the rest match ("20240301" is 2024-03-01), most first.
  for (size_t n = digits; n >= 4; --n) {
    Parsed p;
    for (size_t i = 0; i < n; ++i) p.year = p.year * 10 + (text[pos + i] - '0');
    p.year *= sign;
    if (parseAfterYear(text, pos + n, p)) return p;
  }
  return std::nullopt;
}

}  // namespace

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond, int microsecond)
    : _us(fieldsToMicros(false, year, month, day, hour, minute, second, millisecond, microsecond)), _utc(false) {}

DateTime DateTime::utc(int year, int month, int day, int hour, int minute, int second, int millisecond,
                       int microsecond) {
  return DateTime(fieldsToMicros(true, year, month, day, hour, minute, second, millisecond, microsecond), true);
}

DateTime DateTime::now() { return DateTime(clock().nowMicros(), false); }

DateTime DateTime::fromMillisecondsSinceEpoch(int64_t ms, bool isUtc) {
  if (ms > kMaxMicros / 1000 || ms < -kMaxMicros / 1000) throw std::out_of_range("DateTime out of range");
  return DateTime(ms * 1000, isUtc);
}

DateTime DateTime::fromMicrosecondsSinceEpoch(int64_t us, bool isUtc) { return DateTime(checkedMicros(us), isUtc); }

std::optional<DateTime> DateTime::tryParse(std::string_view text) {
  std::optional<Parsed> p = parseFields(text);
  if (!p) return std::nullopt;
  try {
    return DateTime(fieldsToMicros(p->utc, p->year, p->month, p->day, p->hour, p->minute, p->second, p->millisecond,
                                   p->microsecond),
                    p->utc);
  } catch (const std::out_of_range&) {
    return std::nullopt;
  }
}

DateTime DateTime::parse(std::string_view text) {
  std::optional<Parsed> p = parseFields(text);
  if (!p) throw FormatException("Invalid date format: " + std::string(text));
  try {
    return DateTime(fieldsToMicros(p->utc, p->year, p->month, p->day, p->hour, p->minute, p->second, p->millisecond,
                                   p->microsecond),
                    p->utc);
  } catch (const std::out_of_range&) {
    throw FormatException("Time out of range: " + std::string(text));
  }
}

int64_t DateTime::millisecondsSinceEpoch() const { return floorDiv(_us, 1000); }

int DateTime::year() const {
  return static_cast<int>(civilFromDays(floorDiv(wallMicros(_us, _utc), kMicrosPerDay)).year);
}
int DateTime::month() const { return civilFromDays(floorDiv(wallMicros(_us, _utc), kMicrosPerDay)).month; }
int DateTime::day() const { return civilFromDays(floorDiv(wallMicros(_us, _utc), kMicrosPerDay)).day; }
int DateTime::hour() const {
  return static_cast<int>(floorMod(wallMicros(_us, _utc), kMicrosPerDay) / (3600 * kMicrosPerSecond));
}
int DateTime::minute() const {
  return static_cast<int>(floorMod(wallMicros(_us, _utc), 3600 * kMicrosPerSecond) / (60 * kMicrosPerSecond));
}
int DateTime::second() const {
  return static_cast<int>(floorMod(wallMicros(_us, _utc), 60 * kMicrosPerSecond) / kMicrosPerSecond);
}
// Offsets are whole seconds, so the sub-second fields do not depend on the zone.
int DateTime::millisecond() const { return static_cast<int>(floorMod(_us, kMicrosPerSecond) / 1000); }
int DateTime::microsecond() const { return static_cast<int>(floorMod(_us, 1000)); }
int DateTime::weekday() const {
  // Day 0 (1970-01-01) was a Thursday.
  return static_cast<int>(floorMod(floorDiv(wallMicros(_us, _utc), kMicrosPerDay) + 3, 7)) + 1;
}

Duration DateTime::timeZoneOffset() const { return _utc ? Duration::zero() : Duration::seconds(offsetSecondsAt(_us)); }

std::string DateTime::timeZoneName() const {
  if (_utc) return "UTC";
  return periodAt(localZone(), floorDiv(_us, kMicrosPerSecond)).abbrev;
}

std::string DateTime::toIso8601String() const { return format(_us, _utc, true); }
std::string DateTime::toString() const { return format(_us, _utc, false); }

void PrintTo(const DateTime& value, std::ostream* os) { *os << value.toString(); }

void setLocalTimeZone(const std::string& ianaName) {
  gLocalZone.store(zoneNamed(ianaName), std::memory_order_release);
}

std::string localTimeZoneName() { return localZone()->name(); }

ZoneOffset zoneOffsetAt(const std::string& ianaName, int64_t utcMicros) {
  const PeriodCache& p = periodAt(zoneNamed(ianaName), floorDiv(utcMicros, kMicrosPerSecond));
  return ZoneOffset{Duration::seconds(p.offset), p.abbrev};
}

bool isKnownTimeZone(const std::string& ianaName) {
  try {
    zoneNamed(ianaName);
    return true;
  } catch (const std::invalid_argument&) {
    return false;
  }
}

ScopedTimeZone::ScopedTimeZone(const std::string& ianaName) : _previous(localTimeZoneName()) {
  setLocalTimeZone(ianaName);
}

ScopedTimeZone::~ScopedTimeZone() {
  try {
    setLocalTimeZone(_previous);
  } catch (const std::exception&) {
    // The previous zone was valid when it was set, so this cannot fail; a destructor must not throw anyway.
  }
}

}  // namespace rt
