// The one source of time. Code reads time only through the current clock, so tests run on fake time.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/runtime/duration.h"

namespace rt {

class Clock {
 public:
  virtual ~Clock() = default;
  // Wall-clock time: microseconds since the Unix epoch (UTC).
  virtual int64_t nowMicros() const = 0;
  // Monotonic time for timers and stopwatches: never jumps when the wall clock is set.
  virtual int64_t monotonicMicros() const = 0;
  virtual bool isFake() const { return false; }
};

class RealClock final : public Clock {
 public:
  int64_t nowMicros() const override;
  int64_t monotonicMicros() const override;
};

// Time that moves only when a test moves it. Safe to read from any thread.
class FakeClock final : public Clock {
 public:
  // Defaults to 2024-01-15 12:00:00 UTC, a plain winter Monday.
  explicit FakeClock(int64_t startMicrosSinceEpoch = 1705320000000000LL) : _now(startMicrosSinceEpoch) {}
  int64_t nowMicros() const override { return _now.load(std::memory_order_acquire); }
  int64_t monotonicMicros() const override { return nowMicros(); }
  bool isFake() const override { return true; }
  void advance(Duration d) { _now.fetch_add(d.inMicroseconds(), std::memory_order_acq_rel); }
  void setNowMicros(int64_t us) { _now.store(us, std::memory_order_release); }

 private:
  std::atomic<int64_t> _now;
};

// The process-wide current clock (the real one unless a test or a loop installed another).
Clock& clock();
std::shared_ptr<Clock> currentClock();
// Installs `c` (null restores the real clock); returns the clock it replaced.
std::shared_ptr<Clock> setClock(std::shared_ptr<Clock> c);

}  // namespace rt
