// Named performance timers ("app_init", the two splash timers): started with a name and ended later; the
// elapsed time is readable while it runs and after.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/duration.h"
#include "platform/runtime/timer.h"

namespace direra {

class PerformanceTimer {
 public:
  static std::shared_ptr<PerformanceTimer> start(std::string name);

  const std::string& name() const { return _name; }
  rt::Duration elapsed() const { return _stopwatch.elapsed(); }
  bool ended() const { return _ended; }
  // Stops the clock and records the timer (once).
  void end();

  explicit PerformanceTimer(std::string name) : _name(std::move(name)) { _stopwatch.start(); }

 private:
  std::string _name;
  rt::Stopwatch _stopwatch;
  bool _ended = false;
};

struct EndedPerformanceTimer {
  std::string name;
  rt::Duration elapsed;
};
// The timers ended in this process, in order (tests and the debug screens).
std::vector<EndedPerformanceTimer> endedPerformanceTimers();
void clearEndedPerformanceTimersForTesting();

}  // namespace direra
