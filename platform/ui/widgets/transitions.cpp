#include "platform/ui/widgets/transitions.h"

#include <algorithm>
#include <numbers>

namespace ui {

namespace {

class AnimatedBuilderState final : public StateOf<AnimatedBuilder> {
 public:
  void initState() override { listen(widget().args.animation); }
  void didUpdateWidget(const Widget& old) override {
    const auto& previous = static_cast<const AnimatedBuilder&>(old).args.animation;
    if (previous != widget().args.animation) {
      unlisten();
      listen(widget().args.animation);
    }
  }
  void dispose() override { unlisten(); }
  WidgetRef build(BuildContext& context) override { return widget().args.builder(context, widget().args.child); }

 private:
  void listen(const std::shared_ptr<Listenable>& l) {
    _listenable = l;
    if (_listenable) _id = _listenable->addListener(guard([this] { setState(); }));
  }
  void unlisten() {
    if (_listenable) _listenable->removeListener(_id);
    _listenable.reset();
  }
  std::shared_ptr<Listenable> _listenable;
  ListenerId _id = 0;
};

// The animated child in its own repaint boundary: the animation then changes a layer's opacity or transform
// above it, and the child records once.
WidgetRef composited(const WidgetRef& child) { return child ? WidgetRef(RepaintBoundary({.child = child})) : child; }

}  // namespace

std::shared_ptr<State> AnimatedBuilder::createState() const { return std::make_shared<AnimatedBuilderState>(); }

WidgetRef FadeTransition::build(BuildContext&) const {
  auto opacity = args.opacity;
  return AnimatedBuilder({.animation = opacity,
                          .builder = [opacity](BuildContext&, const WidgetRef& child) -> WidgetRef {
                            return Opacity({.opacity = opacity->value(), .child = child});
                          },
                          .child = composited(args.child)});
}

bool RenderFractionalTranslation::hitTestChildren(HitTestResult& result, Offset position) {
  if (!child()) return false;
  if (!transformHitTests) return child()->hitTest(result, position);
  return hitTestChild(result, *child(), pixelOffset(), position);
}

void RenderFractionalTranslation::applyPaintTransform(const RenderObject&, Matrix4& m) const {
  Offset o = pixelOffset();
  m.translate(o.dx, o.dy);
}

void RenderFractionalTranslation::paint(PaintingContext& context, Offset offset) {
  if (child()) context.paintChild(*child(), offset + pixelOffset());
}

std::unique_ptr<RenderObject> FractionalTranslation::createRenderObject(BuildContext& context) const {
  auto r = std::make_unique<RenderFractionalTranslation>();
  updateRenderObject(context, *r);
  return r;
}

void FractionalTranslation::updateRenderObject(BuildContext&, RenderObject& renderObject) const {
  auto& r = static_cast<RenderFractionalTranslation&>(renderObject);
  if (r.translation != translation) {
    r.translation = translation;
    r.markNeedsPaint();
  }
  r.transformHitTests = transformHitTests;
}

WidgetRef SlideTransition::build(BuildContext&) const {
  auto position = args.position;
  bool hits = args.transformHitTests;
  bool mirror = args.textDirection == TextDirection::rtl;
  return AnimatedBuilder({.animation = position,
                          .builder = [position, hits, mirror](BuildContext&, const WidgetRef& child) -> WidgetRef {
                            Offset o = position->value();
                            if (mirror) o = Offset(-o.dx, o.dy);
                            return FractionalTranslation({.translation = o, .transformHitTests = hits, .child = child});
                          },
                          .child = composited(args.child)});
}

WidgetRef SizeTransition::build(BuildContext&) const {
  auto factor = args.sizeFactor;
  Axis axis = args.axis;
  double along = args.axisAlignment;
  auto cross = args.fixedCrossAxisSizeFactor;
  return AnimatedBuilder({.animation = factor,
                          .builder = [factor, axis, along, cross](BuildContext&, const WidgetRef& child) -> WidgetRef {
                            // A spring or an overshooting curve can run below zero; a negative size means nothing.
                            double f = std::max(0.0, factor->value());
                            bool vertical = axis == Axis::vertical;
                            Alignment alignment = vertical ? Alignment(-1.0, along) : Alignment(along, -1.0);
                            return ClipRect({.child = Align({.widthFactor = vertical ? cross : std::optional<double>(f),
                                                             .heightFactor = vertical ? std::optional<double>(f) : cross,
                                                             .alignment = alignment,
                                                             .child = child})});
                          },
                          .child = args.child});
}

WidgetRef ScaleTransition::build(BuildContext&) const {
  auto scale = args.scale;
  Alignment alignment = args.alignment;
  return AnimatedBuilder({.animation = scale,
                          .builder = [scale, alignment](BuildContext&, const WidgetRef& child) -> WidgetRef {
                            return Transform::scale({.alignment = alignment, .scale = scale->value(), .child = child});
                          },
                          .child = composited(args.child)});
}

WidgetRef RotationTransition::build(BuildContext&) const {
  auto turns = args.turns;
  Alignment alignment = args.alignment;
  return AnimatedBuilder({.animation = turns,
                          .builder = [turns, alignment](BuildContext&, const WidgetRef& child) -> WidgetRef {
                            return Transform::rotate(
                                {.alignment = alignment, .angle = turns->value() * 2.0 * std::numbers::pi, .child = child});
                          },
                          .child = composited(args.child)});
}

}  // namespace ui
