// Observable objects: Listenable (something that says "I changed"), ChangeNotifier (a list of listeners that
// is safe to change while it notifies), ValueNotifier (one value, notifies when it changes). Listeners are
// removed by the id addListener returned, since std::function cannot be compared.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace foundation {

using VoidCallback = std::function<void()>;
using ListenerId = uint64_t;

class Listenable {
 public:
  virtual ~Listenable() = default;
  virtual ListenerId addListener(VoidCallback listener) = 0;
  virtual void removeListener(ListenerId id) = 0;
  // One listenable that notifies whenever any of these does.
  static std::shared_ptr<Listenable> merge(std::vector<std::shared_ptr<Listenable>> listenables);
};

template <class T>
class ValueListenable : public virtual Listenable {
 public:
  virtual const T& value() const = 0;
};

class ChangeNotifier : public virtual Listenable {
 public:
  ChangeNotifier() = default;
  ChangeNotifier(const ChangeNotifier&) = delete;
  ChangeNotifier& operator=(const ChangeNotifier&) = delete;
  ~ChangeNotifier() override = default;

  // Throws std::logic_error after dispose(): a disposed notifier never calls anyone again.
  ListenerId addListener(VoidCallback listener) override;
  void removeListener(ListenerId id) override;
  bool hasListeners() const;
  // Drops every listener; later use is an error.
  virtual void dispose();
  bool isDisposed() const { return _disposed; }

 protected:
  // Calls the listeners registered when it starts; one removed meanwhile is skipped, one added is not called.
  // A throwing listener does not stop the others; the first error is rethrown at the end.
  void notifyListeners();

 private:
  struct Entry {
    ListenerId id;
    std::shared_ptr<VoidCallback> fn;  // reset on removal, so a notification in progress skips it
  };
  std::vector<Entry> _listeners;
  ListenerId _nextId = 1;
  bool _disposed = false;
};

template <class T>
class ValueNotifier : public ChangeNotifier, public ValueListenable<T> {
 public:
  explicit ValueNotifier(T value) : _value(std::move(value)) {}
  const T& value() const override { return _value; }
  // Notifies only when the new value differs (operator==).
  void setValue(T v) {
    if (_value == v) return;
    _value = std::move(v);
    notifyListeners();
  }
  ListenerId addListener(VoidCallback listener) override { return ChangeNotifier::addListener(std::move(listener)); }
  void removeListener(ListenerId id) override { ChangeNotifier::removeListener(id); }
  // For values changed in place: tells listeners without comparing.
  void notify() { notifyListeners(); }

 private:
  T _value;
};

}  // namespace foundation

// The toolkit names these as its own, as it did before they moved below it.
namespace ui {
using foundation::ChangeNotifier;
using foundation::Listenable;
using foundation::ListenerId;
using foundation::ValueListenable;
using foundation::ValueNotifier;
using foundation::VoidCallback;
}  // namespace ui
