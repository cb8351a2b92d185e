#include "platform/runtime/clock.h"

#include <chrono>
#include <mutex>

namespace rt {

int64_t RealClock::nowMicros() const {
  using namespace std::chrono;
  return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t RealClock::monotonicMicros() const {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

namespace {
std::mutex gClockMutex;
std::shared_ptr<Clock>& clockSlot() {
  static std::shared_ptr<Clock> slot = std::make_shared<RealClock>();
  return slot;
}
// Hot path: a raw pointer read without the lock. The installed clock is kept alive by the slot
// (and by the previous-clock handle returned from setClock) for as long as it can be read.
std::atomic<Clock*> gClockRaw{nullptr};
}  // namespace

Clock& clock() {
  Clock* c = gClockRaw.load(std::memory_order_acquire);
  if (c) return *c;
  std::lock_guard lock(gClockMutex);
  c = clockSlot().get();
  gClockRaw.store(c, std::memory_order_release);
  return *c;
}

std::shared_ptr<Clock> currentClock() {
  std::lock_guard lock(gClockMutex);
  return clockSlot();
}

std::shared_ptr<Clock> setClock(std::shared_ptr<Clock> c) {
  std::lock_guard lock(gClockMutex);
  if (!c) c = std::make_shared<RealClock>();
  auto previous = clockSlot();
  clockSlot() = std::move(c);
  gClockRaw.store(clockSlot().get(), std::memory_order_release);
  return previous;
}

}  // namespace rt
