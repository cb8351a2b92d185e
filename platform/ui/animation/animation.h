// Animations: a value of some type that changes over time and says so, plus a status (where it is heading).
// Controllers drive them; curved and tweened animations are views of another animation that compute their
// value when asked and pass listeners through to the animation they view. All are held by shared_ptr.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/foundation/change_notifier.h"
#include "platform/ui/animation/curves.h"

namespace ui {

enum class AnimationStatus { dismissed, forward, reverse, completed };
const char* toString(AnimationStatus status);

using AnimationStatusListener = std::function<void(AnimationStatus)>;

// Listeners that may be added or removed while they are being called (a removed one is skipped, an added one
// waits for the next call).
template <class... Args>
class CallbackList {
 public:
  ListenerId add(std::function<void(Args...)> fn) {
    ListenerId id = _next++;
    _entries.push_back({id, std::make_shared<std::function<void(Args...)>>(std::move(fn))});
    return id;
  }
  void remove(ListenerId id) {
    for (auto it = _entries.begin(); it != _entries.end(); ++it)
      if (it->first == id) {
        *it->second = nullptr;
        _entries.erase(it);
        return;
      }
  }
  void call(Args... args) {
    auto snapshot = _entries;
    for (auto& [id, fn] : snapshot)
      if (*fn) (*fn)(args...);
  }
  bool empty() const { return _entries.empty(); }
  void clear() { _entries.clear(); }

 private:
  std::vector<std::pair<ListenerId, std::shared_ptr<std::function<void(Args...)>>>> _entries;
  ListenerId _next = 1;
};

template <class T>
class Animation : public virtual Listenable {
 public:
  virtual T value() const = 0;
  virtual AnimationStatus status() const = 0;
  virtual ListenerId addStatusListener(AnimationStatusListener listener) = 0;
  virtual void removeStatusListener(ListenerId id) = 0;

  bool isDismissed() const { return status() == AnimationStatus::dismissed; }
  bool isCompleted() const { return status() == AnimationStatus::completed; }
  bool isAnimating() const { return status() == AnimationStatus::forward || status() == AnimationStatus::reverse; }
  bool isForwardOrCompleted() const { return status() == AnimationStatus::forward || status() == AnimationStatus::completed; }
};

template <class T>
using AnimationRef = std::shared_ptr<Animation<T>>;

// An animation that never changes (a fixed value where an animation is expected).
template <class T>
class AlwaysStoppedAnimation final : public Animation<T> {
 public:
  explicit AlwaysStoppedAnimation(T value, AnimationStatus status = AnimationStatus::forward)
      : _value(std::move(value)), _status(status) {}
  T value() const override { return _value; }
  AnimationStatus status() const override { return _status; }
  ListenerId addListener(VoidCallback) override { return 0; }
  void removeListener(ListenerId) override {}
  ListenerId addStatusListener(AnimationStatusListener) override { return 0; }
  void removeStatusListener(ListenerId) override {}

 private:
  T _value;
  AnimationStatus _status;
};

// A view of a parent animation: listeners go to the parent, the value is derived when read.
template <class T, class P>
class DerivedAnimation : public Animation<T> {
 public:
  explicit DerivedAnimation(AnimationRef<P> parent) : _parent(std::move(parent)) {}
  const AnimationRef<P>& parent() const { return _parent; }
  AnimationStatus status() const override { return _parent->status(); }
  ListenerId addListener(VoidCallback listener) override { return _parent->addListener(std::move(listener)); }
  void removeListener(ListenerId id) override { _parent->removeListener(id); }
  ListenerId addStatusListener(AnimationStatusListener listener) override {
    return _parent->addStatusListener(std::move(listener));
  }
  void removeStatusListener(ListenerId id) override { _parent->removeStatusListener(id); }

 protected:
  AnimationRef<P> _parent;
};

// The parent seen through a curve; `reverseCurve`, when given, applies while the parent runs backwards (and
// keeps applying until it turns around again, so a reversal midway does not jump).
class CurvedAnimation final : public DerivedAnimation<double, double> {
 public:
  struct Args {
    AnimationRef<double> parent;
    CurveRef curve;
    CurveRef reverseCurve;
  };
  explicit CurvedAnimation(Args a);
  static std::shared_ptr<CurvedAnimation> create(Args a) { return std::make_shared<CurvedAnimation>(std::move(a)); }
  ~CurvedAnimation() override;
  double value() const override;
  CurveRef curve;
  CurveRef reverseCurve;

 private:
  void updateCurveDirection(AnimationStatus status);
  std::optional<AnimationStatus> _curveDirection;
  ListenerId _statusListener = 0;
};

// The parent running backwards: 1 - value, forward and reverse swapped.
class ReverseAnimation final : public DerivedAnimation<double, double> {
 public:
  using DerivedAnimation::DerivedAnimation;
  double value() const override { return 1.0 - _parent->value(); }
  AnimationStatus status() const override;
  ListenerId addStatusListener(AnimationStatusListener listener) override;
};

}  // namespace ui
