// Change notifications of stored records: one broadcaster per record type, whose events reach subscribers in a
// later microtask in the order emitted, and a change-notifier listenable over it, optionally limited to keys.
#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/change_notifier.h"
#include "platform/runtime/stream.h"

namespace direra {

// One saved (value set) or deleted (value null) record.
template <class T>
struct DireraDataEvent {
  std::string key;
  std::shared_ptr<T> value;
  bool deleted = false;

  static DireraDataEvent modified(std::string key, std::shared_ptr<T> value) {
    return {std::move(key), std::move(value), false};
  }
  static DireraDataEvent deletion(std::string key) { return {std::move(key), nullptr, true}; }
  bool isModified() const { return !deleted; }
  bool isDeleted() const { return deleted; }
};

template <class T>
class MarluneChangeBroadcaster {
 public:
  // Listeners run later, never inside emit. A modified event needs its record.
  void emit(std::string key, std::shared_ptr<T> value, bool deleted) {
    if (deleted) {
      _controller.add(DireraDataEvent<T>::deletion(std::move(key)));
      return;
    }
    if (!value) throw std::invalid_argument("a modified event of \"" + key + "\" needs its record");
    _controller.add(DireraDataEvent<T>::modified(std::move(key), std::move(value)));
  }
  rt::Stream<DireraDataEvent<T>> stream() const { return _controller.stream(); }
  bool hasListener() const { return _controller.hasListener(); }

 private:
  rt::StreamController<DireraDataEvent<T>> _controller = rt::StreamController<DireraDataEvent<T>>::broadcast();
};

// Subscribed only while it has listeners. Listeners get no event: they re-read the cache.
template <class T>
class MarluneBroadcasterListenable final : public foundation::ChangeNotifier {
 public:
  explicit MarluneBroadcasterListenable(std::shared_ptr<MarluneChangeBroadcaster<T>> broadcaster,
                                        std::vector<std::string> keys = {})
      : _broadcaster(std::move(broadcaster)), _keys(std::move(keys)) {}
  ~MarluneBroadcasterListenable() override { unsubscribe(); }

  foundation::ListenerId addListener(foundation::VoidCallback listener) override {
    if (!isDisposed()) ensureSubscribed();
    return ChangeNotifier::addListener(std::move(listener));
  }
  void removeListener(foundation::ListenerId id) override {
    ChangeNotifier::removeListener(id);
    if (!hasListeners()) unsubscribe();
  }
  void dispose() override {
    unsubscribe();
    ChangeNotifier::dispose();
  }

  bool isSubscribed() const { return _subscription.has_value(); }
  const std::vector<std::string>& keys() const { return _keys; }
  const std::shared_ptr<MarluneChangeBroadcaster<T>>& broadcaster() const { return _broadcaster; }

 private:
  void ensureSubscribed() {
    if (_subscription) return;
    // A broadcast delivery that began before a cancel still reaches the old subscriber: the generation tells a
    // stale delivery apart, and the weak handle a delivery after destruction.
    uint64_t generation = ++_generation;
    std::weak_ptr<MarluneBroadcasterListenable*> alive = _alive;
    auto keys = _keys;
    _subscription = _broadcaster->stream().listen([alive, generation, keys](const DireraDataEvent<T>& event) {
      auto self = alive.lock();
      if (!self || (*self)->_generation != generation || !(*self)->_subscription) return;
      if (!keys.empty() && std::find(keys.begin(), keys.end(), event.key) == keys.end()) return;
      (*self)->notifyListeners();
    });
  }
  void unsubscribe() {
    if (!_subscription) return;
    auto sub = std::move(*_subscription);
    _subscription.reset();
    rt::unawaited(sub.cancel());
  }

  std::shared_ptr<MarluneChangeBroadcaster<T>> _broadcaster;
  std::vector<std::string> _keys;
  std::optional<rt::StreamSubscription<DireraDataEvent<T>>> _subscription;
  uint64_t _generation = 0;
  std::shared_ptr<MarluneBroadcasterListenable*> _alive = std::make_shared<MarluneBroadcasterListenable*>(this);
};

}  // namespace direra
