// Implicit animations: widgets that, when rebuilt with a new target (an opacity, a colour, a size), animate from
// what is on screen now to the new target over `duration` through `curve`. A change under way restarts from the
// current value, so nothing jumps.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/runtime/duration.h"
#include "platform/ui/animation/animation_controller.h"
#include "platform/ui/animation/tween.h"
#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/framework.h"
#include "platform/ui/widgets/ticker_provider.h"

namespace ui {

// One animated property: from where it was to its new target. Absent ends do not lerp: the value jumps.
template <class T>
struct ImplicitTween {
  std::optional<T> begin, end;
  std::optional<T> at(double t) const {
    if (!begin || !end) return end;
    if (t == 1.0) return end;
    return lerpValue(*begin, *end, t);
  }
  // Retargets from the value at `t`; true when the target changed.
  bool retarget(const std::optional<T>& target, double t) {
    if (target == end) return false;
    begin = at(t);
    end = target;
    return true;
  }
};

// The state every implicit animation shares: one controller with the widget's duration, seen through its
// curve; `retarget` moves the properties and says whether any changed (which restarts the run).
template <class W>
class ImplicitlyAnimatedState : public SingleTickerProviderStateMixin<StateOf<W>> {
 public:
  void initState() override {
    const auto& a = this->widget().args;
    _controller = AnimationController::create(*this, {.duration = a.duration});
    _controller->setValue(1.0);
    _curved = CurvedAnimation::create({.parent = _controller, .curve = a.curve});
    _controller->addListener(this->guard([this] { this->setState(); }));
    _controller->addStatusListener(this->guard([this](AnimationStatus s) {
      if (s == AnimationStatus::completed && this->widget().args.onEnd) this->widget().args.onEnd();
    }));
    retarget(1.0);
  }
  void didUpdateWidget(const Widget&) override {
    const auto& a = this->widget().args;
    _controller->setDuration(a.duration);
    _curved->curve = a.curve ? a.curve : Curves::linear;
    if (retarget(_curved->value())) _controller->forward(0.0);
  }
  void dispose() override {
    _controller->dispose();
    SingleTickerProviderStateMixin<StateOf<W>>::dispose();
  }

 protected:
  virtual bool retarget(double t) = 0;
  double progress() const { return _curved->value(); }
  const std::shared_ptr<AnimationController>& controller() const { return _controller; }

 private:
  std::shared_ptr<AnimationController> _controller;
  std::shared_ptr<CurvedAnimation> _curved;
};

class AnimatedOpacity : public StatefulWidget {
 public:
  struct Args {
    Key key;
    double opacity = 1.0;
    rt::Duration duration;
    CurveRef curve = Curves::linear;
    std::function<void()> onEnd;
    WidgetRef child;
  };
  explicit AnimatedOpacity(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::shared_ptr<State> createState() const override;
};

// A container whose size, alignment, padding, margin, colour and decoration (colour, gradient, border, corners,
// shadows) animate.
class AnimatedContainer : public StatefulWidget {
 public:
  struct Args {
    Key key;
    std::optional<double> width;
    std::optional<double> height;
    std::optional<AlignmentGeometry> alignment;
    EdgeInsetsGeometry padding;
    EdgeInsetsGeometry margin;
    std::optional<Color> color;
    BoxDecoration decoration;
    Clip clipBehavior = Clip::none;
    rt::Duration duration;
    CurveRef curve = Curves::linear;
    std::function<void()> onEnd;
    WidgetRef child;
  };
  explicit AnimatedContainer(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::shared_ptr<State> createState() const override;
};

// Padding that animates to each new value.
class AnimatedPadding : public StatefulWidget {
 public:
  struct Args {
    Key key;
    EdgeInsetsGeometry padding;
    rt::Duration duration;
    CurveRef curve = Curves::linear;
    std::function<void()> onEnd;
    WidgetRef child;
  };
  explicit AnimatedPadding(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::shared_ptr<State> createState() const override;
};

// An Align whose alignment (and size factors) animate.
class AnimatedAlign : public StatefulWidget {
 public:
  struct Args {
    Key key;
    std::optional<double> widthFactor;
    std::optional<double> heightFactor;
    AlignmentGeometry alignment = Alignment::center();
    rt::Duration duration;
    CurveRef curve = Curves::linear;
    std::function<void()> onEnd;
    WidgetRef child;
  };
  explicit AnimatedAlign(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::shared_ptr<State> createState() const override;
};

// A Positioned (a stack's child) whose edges and size animate; an edge that appears or disappears jumps.
class AnimatedPositioned : public StatefulWidget {
 public:
  struct Args {
    Key key;
    std::optional<double> width, height;
    std::optional<double> left, top, right, bottom;
    rt::Duration duration;
    CurveRef curve = Curves::linear;
    std::function<void()> onEnd;
    WidgetRef child;
  };
  explicit AnimatedPositioned(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::shared_ptr<State> createState() const override;
};

enum class CrossFadeState { showFirst, showSecond };

// Fades between two children. The one being shown sizes the whole; the other is laid over it from the top
// while it fades, and neither hit nor read by a screen reader.
class AnimatedCrossFade : public StatefulWidget {
 public:
  struct Args {
    Key key;
    CrossFadeState crossFadeState = CrossFadeState::showFirst;
    rt::Duration duration;
    std::optional<rt::Duration> reverseDuration;
    CurveRef firstCurve = Curves::linear;
    CurveRef secondCurve = Curves::linear;
    WidgetRef firstChild;
    WidgetRef secondChild;
  };
  explicit AnimatedCrossFade(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::shared_ptr<State> createState() const override;
};

}  // namespace ui
