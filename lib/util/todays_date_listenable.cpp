#include "lib/util/todays_date_listenable.h"

#include <algorithm>
#include <memory>

#include "lib/util/datetime.h"

namespace direra {

TodaysDateNotifier::TodaysDateNotifier()
    : _value(getTodaysDate()), _self(std::make_shared<TodaysDateNotifier*>(this)) {}

TodaysDateNotifier::~TodaysDateNotifier() {
  *_self = nullptr;
  _timer.cancel();
}

int64_t TodaysDateNotifier::addListener(std::function<void()> listener) {
  const int64_t handle = _nextHandle++;
  _listeners.emplace_back(handle, std::move(listener));
  if (!_timer.isActive()) armTimer();
  return handle;
}

void TodaysDateNotifier::removeListener(int64_t handle) {
  std::erase_if(_listeners, [handle](const auto& entry) { return entry.first == handle; });
}

void TodaysDateNotifier::recheck() {
  armTimer();
  const rt::DateTime today = getTodaysDate();
  if (today == _value) return;
  _value = today;
  // A copy: a listener may remove itself or add another while being told.
  const auto listeners = _listeners;
  for (const auto& [handle, listener] : listeners) {
    const bool stillListening =
        std::any_of(_listeners.begin(), _listeners.end(), [h = handle](const auto& e) { return e.first == h; });
    if (stillListening) listener();
  }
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
