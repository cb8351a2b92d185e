#include "lib/util/todays_date_listenable.h"

#include <algorithm>
#include <memory>

#include "lib/util/datetime.h"
#include "platform/ui/services/app_lifecycle.h"

namespace direra {

TodaysDateNotifier::TodaysDateNotifier()
    : _value(getTodaysDate()), _self(std::make_shared<TodaysDateNotifier*>(this)) {
  std::weak_ptr<TodaysDateNotifier*> weak = _self;
  _lifecycleListener = ui::AppLifecycle::instance().addListener([weak] {
    if (ui::AppLifecycle::instance().value() != ui::AppLifecycleState::resumed) return;
    if (auto self = weak.lock(); self && *self) (*self)->recheck();
  });
}

TodaysDateNotifier::~TodaysDateNotifier() {
  *_self = nullptr;
  _timer.cancel();
  ui::AppLifecycle::instance().removeListener(_lifecycleListener);
}

ui::ListenerId TodaysDateNotifier::addListener(ui::VoidCallback listener) {
  const ui::ListenerId id = ChangeNotifier::addListener(std::move(listener));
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
