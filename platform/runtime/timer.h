// Timers on the current event loop, and a stopwatch on the runtime clock.
#pragma once

#include <functional>
#include <memory>

#include "platform/runtime/duration.h"
#include "platform/runtime/event_loop.h"

namespace rt {

// A handle to a scheduled callback. Dropping the handle does not cancel the timer.
class Timer {
 public:
  Timer() = default;
  // One-shot: calls `callback` once after `d` (zero or negative: as soon as possible, after microtasks).
  Timer(Duration d, std::function<void()> callback) : _s(currentLoop().addTimer(d, std::move(callback))) {}
  // Calls `callback` every `period`, keeping its cadence from the start.
  static Timer periodic(Duration period, std::function<void(Timer&)> callback) {
    Timer t;
    auto weak = std::make_shared<std::weak_ptr<TimerState>>();
    t._s = currentLoop().addTimer(
        period,
        [weak, callback = std::move(callback)] {
          if (auto s = weak->lock()) {
            Timer self(s);
            callback(self);
          }
        },
        period.inMicroseconds());
    *weak = t._s;
    return t;
  }
  static void run(std::function<void()> callback) { Timer(Duration::zero(), std::move(callback)); }

  void cancel() {
    if (_s && _s->loop) _s->loop->cancelTimer(*_s);
  }
  bool isActive() const { return _s && _s->active; }
  // Ticks so far; a periodic timer that fell behind counts the ticks it skipped.
  int64_t tick() const { return _s ? _s->tick : 0; }
  explicit operator bool() const { return static_cast<bool>(_s); }

 private:
  explicit Timer(std::shared_ptr<TimerState> s) : _s(std::move(s)) {}
  std::shared_ptr<TimerState> _s;
};

class Stopwatch {
 public:
  void start() {
    if (!_running) {
      _startedAt = clock().monotonicMicros();
      _running = true;
    }
  }
  void stop() {
    if (_running) {
      _accumulated += clock().monotonicMicros() - _startedAt;
      _running = false;
    }
  }
  void reset() {
    _accumulated = 0;
    if (_running) _startedAt = clock().monotonicMicros();
  }
  bool isRunning() const { return _running; }
  Duration elapsed() const {
    return Duration::microseconds(_accumulated + (_running ? clock().monotonicMicros() - _startedAt : 0));
  }
  int64_t elapsedMilliseconds() const { return elapsed().inMilliseconds(); }
  int64_t elapsedMicroseconds() const { return elapsed().inMicroseconds(); }

 private:
  int64_t _accumulated = 0;
  int64_t _startedAt = 0;
  bool _running = false;
};

}  // namespace rt
