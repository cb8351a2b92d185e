#include "platform/ui/widgets/implicit_animations.h"

#include "platform/ui/widgets/media_query.h"

namespace ui {

namespace {

class AnimatedOpacityState final : public ImplicitlyAnimatedState<AnimatedOpacity> {
 protected:
  bool retarget(double t) override { return _opacity.retarget(widget().args.opacity, t); }
  WidgetRef build(BuildContext&) override {
    return Opacity({.opacity = _opacity.at(progress()).value_or(1.0), .child = widget().args.child});
  }

 private:
  ImplicitTween<double> _opacity;
};

class AnimatedContainerState final : public ImplicitlyAnimatedState<AnimatedContainer> {
 protected:
  bool retarget(double t) override {
    const auto& a = widget().args;
    TextDirection dir = Directionality::of(context());
    std::optional<Alignment> alignment;
    if (a.alignment) alignment = a.alignment->resolve(dir);
    bool changed = false;
    changed |= _width.retarget(a.width, t);
    changed |= _height.retarget(a.height, t);
    changed |= _alignment.retarget(alignment, t);
    changed |= _padding.retarget(a.padding.resolve(dir), t);
    changed |= _margin.retarget(a.margin.resolve(dir), t);
    changed |= _color.retarget(a.color, t);
    changed |= _decoration.retarget(a.decoration, t);
    return changed;
  }

  WidgetRef build(BuildContext&) override {
    const auto& a = widget().args;
    double t = progress();
    std::optional<AlignmentGeometry> alignment;
    if (auto al = _alignment.at(t)) alignment = AlignmentGeometry(*al);
    return Container({.width = _width.at(t),
                      .height = _height.at(t),
                      .alignment = alignment,
                      .padding = *_padding.at(t),
                      .margin = *_margin.at(t),
                      .color = _color.at(t),
                      .decoration = *_decoration.at(t),
                      .clipBehavior = a.clipBehavior,
                      .child = a.child});
  }

 private:
  ImplicitTween<double> _width, _height;
  ImplicitTween<Alignment> _alignment;
  ImplicitTween<EdgeInsets> _padding, _margin;
  ImplicitTween<Color> _color;
  ImplicitTween<BoxDecoration> _decoration;
};

class AnimatedPaddingState final : public ImplicitlyAnimatedState<AnimatedPadding> {
 protected:
  bool retarget(double t) override {
    return _padding.retarget(widget().args.padding.resolve(Directionality::of(context())), t);
  }
  WidgetRef build(BuildContext&) override {
    return Padding({.padding = EdgeInsetsGeometry(_padding.at(progress()).value_or(EdgeInsets())), .child = widget().args.child});
  }

 private:
  ImplicitTween<EdgeInsets> _padding;
};

class AnimatedAlignState final : public ImplicitlyAnimatedState<AnimatedAlign> {
 protected:
  bool retarget(double t) override {
    const auto& a = widget().args;
    bool changed = _alignment.retarget(a.alignment.resolve(Directionality::of(context())), t);
    changed |= _widthFactor.retarget(a.widthFactor, t);
    changed |= _heightFactor.retarget(a.heightFactor, t);
    return changed;
  }
  WidgetRef build(BuildContext&) override {
    double t = progress();
    return Align({.widthFactor = _widthFactor.at(t),
                  .heightFactor = _heightFactor.at(t),
                  .alignment = AlignmentGeometry(_alignment.at(t).value_or(Alignment::center())),
                  .child = widget().args.child});
  }

 private:
  ImplicitTween<Alignment> _alignment;
  ImplicitTween<double> _widthFactor, _heightFactor;
};

class AnimatedPositionedState final : public ImplicitlyAnimatedState<AnimatedPositioned> {
 protected:
  bool retarget(double t) override {
    const auto& a = widget().args;
    bool changed = false;
    changed |= _left.retarget(a.left, t);
    changed |= _top.retarget(a.top, t);
    changed |= _right.retarget(a.right, t);
    changed |= _bottom.retarget(a.bottom, t);
    changed |= _width.retarget(a.width, t);
    changed |= _height.retarget(a.height, t);
    return changed;
  }
  WidgetRef build(BuildContext&) override {
    double t = progress();
    return Positioned({.width = _width.at(t),
                       .height = _height.at(t),
                       .left = _left.at(t),
                       .top = _top.at(t),
                       .right = _right.at(t),
                       .bottom = _bottom.at(t),
                       .child = widget().args.child});
  }

 private:
  ImplicitTween<double> _left, _top, _right, _bottom, _width, _height;
};

class AnimatedCrossFadeState final : public SingleTickerProviderStateMixin<StateOf<AnimatedCrossFade>> {
 public:
  void initState() override {
    const auto& a = widget().args;
    _controller = AnimationController::create(*this, {.duration = a.duration, .reverseDuration = a.reverseDuration});
    if (a.crossFadeState == CrossFadeState::showSecond) _controller->setValue(1.0);
    _controller->addListener(guard([this] { setState(); }));
  }
  void didUpdateWidget(const Widget& old) override {
    const auto& a = widget().args;
    _controller->setDuration(a.duration);
    _controller->setReverseDuration(a.reverseDuration);
    if (static_cast<const AnimatedCrossFade&>(old).args.crossFadeState == a.crossFadeState) return;
    if (a.crossFadeState == CrossFadeState::showSecond) _controller->forward();
    else _controller->reverse();
  }
  void dispose() override {
    _controller->dispose();
    SingleTickerProviderStateMixin<StateOf<AnimatedCrossFade>>::dispose();
  }
  WidgetRef build(BuildContext&) override {
    const auto& a = widget().args;
    double t = _controller->value();
    bool secondShown = a.crossFadeState == CrossFadeState::showSecond;
    double firstOpacity = 1.0 - (a.firstCurve ? a.firstCurve : Curves::linear)->transform(t);
    double secondOpacity = (a.secondCurve ? a.secondCurve : Curves::linear)->transform(t);
    auto wrap = [](double opacity, bool shown, const WidgetRef& child) -> WidgetRef {
      return IgnorePointer({.ignoring = !shown,
                            .child = ExcludeSemantics({.excluding = !shown, .child = Opacity({.opacity = opacity, .child = child})})});
    };
    WidgetRef first = wrap(firstOpacity, !secondShown, a.firstChild);
    WidgetRef second = wrap(secondOpacity, secondShown, a.secondChild);
    WidgetRef top = secondShown ? second : first;
    WidgetRef bottom = secondShown ? first : second;
    return Stack({.alignment = Alignment::topCenter(),
                  .clipBehavior = Clip::hardEdge,
                  .children = {Positioned({.left = 0, .top = 0, .right = 0, .child = bottom}),
                               top}});
  }

 private:
  std::shared_ptr<AnimationController> _controller;
};

}  // namespace

std::shared_ptr<State> AnimatedPadding::createState() const { return std::make_shared<AnimatedPaddingState>(); }
std::shared_ptr<State> AnimatedAlign::createState() const { return std::make_shared<AnimatedAlignState>(); }
std::shared_ptr<State> AnimatedPositioned::createState() const { return std::make_shared<AnimatedPositionedState>(); }
std::shared_ptr<State> AnimatedCrossFade::createState() const { return std::make_shared<AnimatedCrossFadeState>(); }
std::shared_ptr<State> AnimatedOpacity::createState() const { return std::make_shared<AnimatedOpacityState>(); }
std::shared_ptr<State> AnimatedContainer::createState() const { return std::make_shared<AnimatedContainerState>(); }

}  // namespace ui
