// Tells screens when the app's day changes, so "today" views roll over at the user's start of day without
// waiting for another rebuild. One app-wide instance; a test may make its own.
#pragma once

#include <memory>

#include "platform/foundation/change_notifier.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/timer.h"

namespace direra {

class TodaysDateNotifier : public foundation::ChangeNotifier, public foundation::ValueListenable<rt::DateTime> {
 public:
  // Reads today's app day now; the timer is armed once someone listens. Loop thread only.
  TodaysDateNotifier();
  ~TodaysDateNotifier() override;

  // Today's app day as last seen (getTodaysDate's form: 01:00 local).
  const rt::DateTime& value() const override { return _value; }

  // Arms the timer for the next start of day when it is not armed.
  foundation::ListenerId addListener(foundation::VoidCallback listener) override;
  void removeListener(foundation::ListenerId id) override { ChangeNotifier::removeListener(id); }

  // Reads the app day again and notifies when it changed; arms the timer for the next start of day.
  // The timer calls it, and so does the app's return to the foreground: the timer does not run while the app
  // is suspended, and the debug offset or the time zone may have moved since.
  void recheck();

 private:
  void armTimer();

  rt::DateTime _value;
  rt::Timer _timer;
  foundation::ListenerId _lifecycleListener = 0;
  // Lets a timer that outlives this notifier find it gone.
  std::shared_ptr<TodaysDateNotifier*> _self;
};

// The app-wide instance, created on first use.
TodaysDateNotifier& todaysDateListenable();

}  // namespace direra
