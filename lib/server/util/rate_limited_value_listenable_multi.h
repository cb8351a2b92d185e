// One listenable over several value listenables that tells its listeners at most once per quiet 120 ms: a
// burst of source changes becomes a single notification carrying every source's value at that moment. It
// listens to its sources only while it has listeners itself.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/foundation/change_notifier.h"
#include "platform/runtime/duration.h"
#include "platform/runtime/timer.h"

namespace direra {

template <class T>
class RateLimitedValueListenableMulti final : public foundation::ValueListenable<std::vector<T>> {
 public:
  static constexpr rt::Duration delay = rt::Duration::milliseconds(120);

  explicit RateLimitedValueListenableMulti(std::vector<std::shared_ptr<foundation::ValueListenable<T>>> sources)
      : _sources(std::move(sources)) {
    refresh();
  }
  ~RateLimitedValueListenableMulti() override {
    *_alive = false;
    _timer.cancel();
    unsubscribe();
  }
  RateLimitedValueListenableMulti(const RateLimitedValueListenableMulti&) = delete;
  RateLimitedValueListenableMulti& operator=(const RateLimitedValueListenableMulti&) = delete;

  // The sources' values as of the last notification (or construction).
  const std::vector<T>& value() const override { return _values; }

  foundation::ListenerId addListener(foundation::VoidCallback listener) override {
    if (_listeners.empty()) subscribe();
    foundation::ListenerId id = _nextId++;
    _listeners.emplace(id, std::make_shared<foundation::VoidCallback>(std::move(listener)));
    return id;
  }
  void removeListener(foundation::ListenerId id) override {
    if (_listeners.erase(id) == 0) return;
    if (_listeners.empty()) {
      unsubscribe();
      _timer.cancel();
    }
  }
  bool hasListeners() const { return !_listeners.empty(); }

 private:
  void subscribe() {
    std::weak_ptr<bool> alive = _alive;
    for (auto& source : _sources) {
      _subscriptions.push_back(source->addListener([this, alive] {
        if (auto a = alive.lock(); a && *a) restartTimer();
      }));
    }
  }
  void unsubscribe() {
    for (size_t i = 0; i < _subscriptions.size(); ++i) _sources[i]->removeListener(_subscriptions[i]);
    _subscriptions.clear();
  }
  void restartTimer() {
    _timer.cancel();
    std::weak_ptr<bool> alive = _alive;
    _timer = rt::Timer(delay, [this, alive] {
      if (auto a = alive.lock(); a && *a) fire();
    });
  }
  void refresh() {
    _values.clear();
    for (auto& source : _sources) _values.push_back(source->value());
  }
  void fire() {
    refresh();
    std::vector<std::shared_ptr<foundation::VoidCallback>> listeners;
    for (auto& [id, fn] : _listeners) listeners.push_back(fn);
    for (auto& fn : listeners) (*fn)();
  }

  std::vector<std::shared_ptr<foundation::ValueListenable<T>>> _sources;
  std::vector<foundation::ListenerId> _subscriptions;
  std::map<foundation::ListenerId, std::shared_ptr<foundation::VoidCallback>> _listeners;
  foundation::ListenerId _nextId = 1;
  std::vector<T> _values;
  rt::Timer _timer;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace direra
