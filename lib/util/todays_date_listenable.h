// Tells screens when the app's day changes, so "today" views roll over at the user's start of day without
// waiting for another rebuild. One app-wide instance; a test may make its own.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/runtime/date_time.h"
#include "platform/runtime/timer.h"

namespace direra {

class TodaysDateNotifier {
 public:
  // Reads today's app day now; the timer is armed once someone listens. Loop thread only.
  TodaysDateNotifier();
  ~TodaysDateNotifier();
  TodaysDateNotifier(const TodaysDateNotifier&) = delete;
  TodaysDateNotifier& operator=(const TodaysDateNotifier&) = delete;

  // Today's app day as last seen (getTodaysDate's form: 01:00 local).
  const rt::DateTime& value() const { return _value; }

  // Returns a handle for removeListener. Arms the timer for the next start of day when it is not armed.
  int64_t addListener(std::function<void()> listener);
  void removeListener(int64_t handle);
  bool hasListeners() const { return !_listeners.empty(); }

  // Reads the app day again and notifies when it changed; arms the timer for the next start of day.
  // The timer calls it; the app calls it when it returns to the foreground (the timer does not run while
  // the app is suspended, and the debug offset or the time zone may have moved since).
  void recheck();

 private:
  void armTimer();

  rt::DateTime _value;
  std::vector<std::pair<int64_t, std::function<void()>>> _listeners;
  int64_t _nextHandle = 1;
  rt::Timer _timer;
  // Lets a timer that outlives this notifier find it gone.
  std::shared_ptr<TodaysDateNotifier*> _self;
};

// The app-wide instance, created on first use.
TodaysDateNotifier& todaysDateListenable();

}  // namespace direra
