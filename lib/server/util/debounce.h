// Small helpers for rate-limiting work on the event loop: a debounced function (runs once things go quiet)
// and a coalescing runner (a burst of requests becomes at most one extra run).
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/runtime/duration.h"
#include "platform/runtime/future.h"
#include "platform/runtime/timer.h"

namespace direra {

// A function that restarts a timer of `duration` on each call and, when it fires, runs `f` with the last
// argument given. Use on the loop's thread.
template <class T>
std::function<void(T)> debounce(rt::Duration duration, std::function<void(T)> f) {
  struct State {
    rt::Timer timer;
    std::optional<T> last;
  };
  auto state = std::make_shared<State>();
  return [state, duration, f = std::move(f)](T value) {
    state->last = std::move(value);
    state->timer.cancel();
    std::weak_ptr<State> weak = state;
    state->timer = rt::Timer(duration, [weak, f] {
      auto s = weak.lock();
      if (!s || !s->last) return;
      T arg = std::move(*s->last);
      s->last.reset();
      f(std::move(arg));
    });
  };
}

// Runs `task` when queued; requests while it runs collapse into one more run after it. Dispose stops
// further runs (the current call finishes). A task's error ends the run and reaches the zone's handler.
class CoalescedRunner {
 public:
  explicit CoalescedRunner(std::function<rt::Future<void>()> task);
  ~CoalescedRunner() { dispose(); }
  CoalescedRunner(const CoalescedRunner&) = delete;
  CoalescedRunner& operator=(const CoalescedRunner&) = delete;

  void queue();
  void dispose();
  bool isRunning() const { return _state->inFlight.has_value(); }
  // The running run's future (completes when the runner goes idle), or none.
  std::optional<rt::Future<void>> inFlight() const { return _state->inFlight; }

 private:
  struct State {
    std::function<rt::Future<void>()> task;
    std::optional<rt::Future<void>> inFlight;
    bool dirty = false;
    bool disposed = false;
  };
  static rt::Future<void> run(std::shared_ptr<State> state);

  std::shared_ptr<State> _state;
};

}  // namespace direra
