// A span of time in microseconds, as the app's language had it.
#pragma once

#include <cstdint>
#include <compare>
#include <iosfwd>
#include <string>

namespace rt {

class Duration {
 public:
  struct Parts {
    int64_t days = 0, hours = 0, minutes = 0, seconds = 0, milliseconds = 0, microseconds = 0;
  };

  constexpr Duration() = default;
  constexpr Duration(Parts p)
      : _us(p.microseconds + 1000 * (p.milliseconds + 1000 * (p.seconds + 60 * (p.minutes + 60 * (p.hours + 24 * p.days))))) {}

  static constexpr Duration zero() { return Duration(); }
  static constexpr Duration microseconds(int64_t v) { return fromMicros(v); }
  static constexpr Duration milliseconds(int64_t v) { return fromMicros(v * 1000); }
  static constexpr Duration seconds(int64_t v) { return fromMicros(v * 1000000); }
  static constexpr Duration minutes(int64_t v) { return fromMicros(v * 60000000); }
  static constexpr Duration hours(int64_t v) { return fromMicros(v * 3600000000LL); }
  static constexpr Duration days(int64_t v) { return fromMicros(v * 86400000000LL); }

  constexpr int64_t inMicroseconds() const { return _us; }
  constexpr int64_t inMilliseconds() const { return _us / 1000; }
  constexpr int64_t inSeconds() const { return _us / 1000000; }
  constexpr int64_t inMinutes() const { return _us / 60000000; }
  constexpr int64_t inHours() const { return _us / 3600000000LL; }
  constexpr int64_t inDays() const { return _us / 86400000000LL; }
  constexpr bool isNegative() const { return _us < 0; }
  constexpr Duration abs() const { return fromMicros(_us < 0 ? -_us : _us); }

  constexpr Duration operator+(Duration o) const { return fromMicros(_us + o._us); }
  constexpr Duration operator-(Duration o) const { return fromMicros(_us - o._us); }
  constexpr Duration operator-() const { return fromMicros(-_us); }
  constexpr Duration operator*(double f) const { return fromMicros(static_cast<int64_t>(static_cast<double>(_us) * f + (_us * f < 0 ? -0.5 : 0.5))); }
  // Integer division truncating toward zero, as the app's `~/` did.
  constexpr Duration operator/(int64_t q) const { return fromMicros(_us / q); }
  constexpr Duration& operator+=(Duration o) { _us += o._us; return *this; }
  constexpr Duration& operator-=(Duration o) { _us -= o._us; return *this; }
  constexpr auto operator<=>(const Duration&) const = default;

  // "H:MM:SS.mmmmmm", negative with a leading "-".
  std::string toString() const;

 private:
  static constexpr Duration fromMicros(int64_t us) { Duration d; d._us = us; return d; }
  int64_t _us = 0;
};

// Readable in test failure messages (GoogleTest finds PrintTo next to the type).
void PrintTo(const Duration& value, std::ostream* os);

}  // namespace rt
