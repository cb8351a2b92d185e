#include "lib/util/todays_date_listenable.h"

#include <algorithm>
#include <memory>

#include "lib/util/datetime.h"
#include "platform/foundation/app_lifecycle.h"

namespace direra {

TodaysDateNotifier::TodaysDateNotifier()
    : _value(getTodaysDate()), _self(std::make_shared<TodaysDateNotifier*>(this)) {
  std::weak_ptr<TodaysDateNotifier*> weak = _self;
  _lifecycleListener = foundation::AppLifecycle::instance().addListener([weak] {
    if (foundation::AppLifecycle::instance().value() != foundation::AppLifecycleState::resumed) return;
    if (auto self = weak.lock(); self && *self) (*self)->recheck();
  });
}

TodaysDateNotifier::~TodaysDateNotifier() {
  *_self = nullptr;
  _timer.cancel();
  foundation::AppLifecycle::instance().removeListener(_lifecycleListener);
}

foundation::ListenerId TodaysDateNotifier::addListener(foundation::VoidCallback listener) {
  const foundation::ListenerId id = ChangeNotifier::addListener(std::move(listener));
  if (!_timer.isActive()) armTimer();
  return id;
}

void TodaysDateNotifier::recheck() {
  armTimer();
  const rt::DateTime today = getTodaysDate();
  if (today == _value) return;
  _value = today;
  notifyListeners();
}

void TodaysDateNotifier::armTimer() {
  _timer.cancel();
  // Never zero or negative, so a clock sitting on the boundary cannot make the timer spin.
  const rt::Duration wait = std::max(getRemainderTimeOfToday(), rt::Duration::milliseconds(1));
  std::weak_ptr<TodaysDateNotifier*> weak = _self;
  _timer = rt::Timer(wait, [weak] {
    if (auto self = weak.lock(); self && *self) (*self)->recheck();
  });
}

TodaysDateNotifier& todaysDateListenable() {
  static TodaysDateNotifier instance;
  return instance;
}

}  // namespace direra
