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
    auto resolve = [dir](const std::optional<EdgeInsetsGeometry>& e) -> std::optional<EdgeInsets> {
      if (!e) return std::nullopt;
      return e->resolve(dir);
    };
    std::optional<Alignment> alignment;
    if (a.alignment) alignment = a.alignment->resolve(dir);
    bool changed = false;
    changed |= _color.retarget(a.color, t);
    changed |= _width.retarget(a.width, t);
    changed |= _height.retarget(a.height, t);
    changed |= _padding.retarget(resolve(a.padding), t);
    changed |= _margin.retarget(resolve(a.margin), t);
    changed |= _alignment.retarget(alignment, t);
    changed |= _decorationColor.retarget(a.decoration ? a.decoration->color : std::nullopt, t);
    return changed;
  }

  WidgetRef build(BuildContext&) override {
    const auto& a = widget().args;
    double t = progress();
    std::optional<BoxDecoration> decoration = a.decoration;
    if (decoration) decoration->color = _decorationColor.at(t);
    std::optional<AlignmentGeometry> alignment;
    if (auto al = _alignment.at(t)) alignment = AlignmentGeometry(*al);
    std::optional<EdgeInsetsGeometry> padding, margin;
    if (auto p = _padding.at(t)) padding = EdgeInsetsGeometry(*p);
    if (auto m = _margin.at(t)) margin = EdgeInsetsGeometry(*m);
    return Container({.alignment = alignment,
                      .padding = padding,
                      .color = _color.at(t),
                      .decoration = decoration,
                      .width = _width.at(t),
                      .height = _height.at(t),
                      .margin = margin,
                      .clipBehavior = a.clipBehavior,
                      .child = a.child});
  }

 private:
  ImplicitTween<Color> _color;
  ImplicitTween<double> _width, _height;
  ImplicitTween<EdgeInsets> _padding, _margin;
  ImplicitTween<Alignment> _alignment;
  ImplicitTween<Color> _decorationColor;
};

}  // namespace

std::shared_ptr<State> AnimatedOpacity::createState() const { return std::make_shared<AnimatedOpacityState>(); }
std::shared_ptr<State> AnimatedContainer::createState() const { return std::make_shared<AnimatedContainerState>(); }

}  // namespace ui
