#include "lib/app/performance_timer.h"

#include <mutex>

namespace direra {

namespace {
std::mutex gMutex;
std::vector<EndedPerformanceTimer> gEnded;
}  // namespace

std::shared_ptr<PerformanceTimer> PerformanceTimer::start(std::string name) {
  return std::make_shared<PerformanceTimer>(std::move(name));
}

void PerformanceTimer::end() {
  if (_ended) return;
  _ended = true;
  _stopwatch.stop();
  std::lock_guard lock(gMutex);
  gEnded.push_back({_name, _stopwatch.elapsed()});
}

std::vector<EndedPerformanceTimer> endedPerformanceTimers() {
  std::lock_guard lock(gMutex);
  return gEnded;
}

void clearEndedPerformanceTimersForTesting() {
  std::lock_guard lock(gMutex);
  gEnded.clear();
}

}  // namespace direra
