// A test's own event loop on fake time: a 30-second time-out is tested in microseconds.
#pragma once

#include <memory>

#include "platform/runtime/clock.h"
#include "platform/runtime/event_loop.h"
#include "platform/runtime/future.h"

namespace rt::testing {

class FakeAsync {
 public:
  // Starts at 2024-01-15 12:00:00 UTC unless told otherwise.
  explicit FakeAsync(int64_t startMicrosSinceEpoch = 1705320000000000LL)
      : clock(std::make_shared<FakeClock>(startMicrosSinceEpoch)), loop(clock) {}

  void elapse(Duration d) { loop.elapse(d); }
  void flushMicrotasks() { loop.flushMicrotasks(); }
  void runUntilIdle() { loop.runUntilIdle(); }
  template <class T>
  T run(const Future<T>& f) {
    return loop.runUntil(f);
  }
  int64_t nowMicros() const { return clock->nowMicros(); }

  std::shared_ptr<FakeClock> clock;
  EventLoop loop;
};

}  // namespace rt::testing
