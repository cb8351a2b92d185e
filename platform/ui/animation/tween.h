// Animatables map a progress (0..1, or beyond for overshooting curves) onto values: tweens between two values
// of any type with a lerp, curve tweens, chains and sequences. `animate(parent)` gives an animation of the
// mapped value that follows the parent.
#pragma once

#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/ui/animation/animation.h"
#include "platform/ui/painting/color.h"
#include "platform/ui/painting/geometry.h"

namespace ui {

// Linear interpolation for the types tweens know: numbers and anything with a static lerp(a, b, t).
inline double lerpValue(double a, double b, double t) { return a + (b - a) * t; }
template <class T>
  requires requires(const T& a, double t) { { T::lerp(a, a, t) } -> std::convertible_to<T>; }
T lerpValue(const T& a, const T& b, double t) {
  return T::lerp(a, b, t);
}

template <class T>
class Animatable;

template <class T>
using AnimatableRef = std::shared_ptr<const Animatable<T>>;

template <class T>
class AnimatedValue;

template <class T>
class Animatable : public std::enable_shared_from_this<Animatable<T>> {
 public:
  virtual ~Animatable() = default;
  virtual T transform(double t) const = 0;
  T evaluate(const Animation<double>& animation) const { return transform(animation.value()); }
  // An animation of this animatable's value that follows the parent (this object must be held by shared_ptr).
  AnimationRef<T> animate(AnimationRef<double> parent) const {
    return std::make_shared<AnimatedValue<T>>(std::move(parent), this->shared_from_this());
  }
  // This animatable applied after `parent` (a curve, usually): transform(parent(t)).
  AnimatableRef<T> chain(AnimatableRef<double> parent) const;
};

// The parent animation mapped through an animatable.
template <class T>
class AnimatedValue final : public DerivedAnimation<T, double> {
 public:
  AnimatedValue(AnimationRef<double> parent, AnimatableRef<T> animatable)
      : DerivedAnimation<T, double>(std::move(parent)), _animatable(std::move(animatable)) {}
  T value() const override { return _animatable->transform(this->_parent->value()); }

 private:
  AnimatableRef<T> _animatable;
};

template <class T>
class ChainedAnimatable final : public Animatable<T> {
 public:
  ChainedAnimatable(AnimatableRef<double> parent, AnimatableRef<T> child) : _parent(std::move(parent)), _child(std::move(child)) {}
  T transform(double t) const override { return _child->transform(_parent->transform(t)); }

 private:
  AnimatableRef<double> _parent;
  AnimatableRef<T> _child;
};

template <class T>
AnimatableRef<T> Animatable<T>::chain(AnimatableRef<double> parent) const {
  return std::make_shared<ChainedAnimatable<T>>(std::move(parent), this->shared_from_this());
}

// From begin to end; progress 0 gives begin and 1 gives end exactly, values between (or beyond) are lerped.
template <class T>
class Tween : public Animatable<T> {
 public:
  Tween(T begin, T end) : begin(std::move(begin)), end(std::move(end)) {}
  static std::shared_ptr<Tween> create(T begin, T end) { return std::make_shared<Tween>(std::move(begin), std::move(end)); }
  T begin;
  T end;
  virtual T lerp(double t) const { return lerpValue(begin, end, t); }
  T transform(double t) const override {
    if (t == 0.0) return begin;
    if (t == 1.0) return end;
    return lerp(t);
  }
};

// Rounds the lerped number (a counter moving between two integers).
class IntTween final : public Tween<int> {
 public:
  using Tween::Tween;
  int lerp(double t) const override { return int(std::lround(begin + (end - begin) * t)); }
};

// Always the one value.
template <class T>
class ConstantTween final : public Tween<T> {
 public:
  explicit ConstantTween(T value) : Tween<T>(value, value) {}
  T lerp(double) const override { return this->begin; }
};

// A curve as an animatable of progress.
class CurveTween final : public Animatable<double> {
 public:
  explicit CurveTween(CurveRef curve) : curve(std::move(curve)) {}
  static std::shared_ptr<CurveTween> create(CurveRef curve) { return std::make_shared<CurveTween>(std::move(curve)); }
  CurveRef curve;
  double transform(double t) const override { return curve->transform(t); }
};

// Several animatables one after another, each over a share of the span proportional to its weight.
template <class T>
class TweenSequence final : public Animatable<T> {
 public:
  struct Item {
    AnimatableRef<T> tween;
    double weight = 1;
  };
  explicit TweenSequence(std::vector<Item> items) : _items(std::move(items)) {
    if (_items.empty()) throw std::invalid_argument("a tween sequence needs at least one item");
    double total = 0;
    for (auto& i : _items) total += i.weight;
    double start = 0;
    for (auto& i : _items) {
      double end = start + i.weight / total;
      _spans.push_back({start, end});
      start = end;
    }
    _spans.back().second = 1.0;
  }
  T transform(double t) const override {
    if (t >= 1.0) return _items.back().tween->transform(1.0);
    for (size_t i = 0; i < _items.size(); ++i) {
      auto [s, e] = _spans[i];
      if (t < e || i + 1 == _items.size()) return _items[i].tween->transform(e > s ? (t - s) / (e - s) : 1.0);
    }
    return _items.back().tween->transform(1.0);
  }

 private:
  std::vector<Item> _items;
  std::vector<std::pair<double, double>> _spans;
};

using ColorTween = Tween<Color>;
using OffsetTween = Tween<Offset>;
using SizeTween = Tween<Size>;
using RectTween = Tween<Rect>;
using AlignmentTween = Tween<Alignment>;
using EdgeInsetsTween = Tween<EdgeInsets>;

}  // namespace ui
