// Widgets that rebuild as an animation (or any listenable) changes: the animated builder, and the explicit
// transitions (fade, slide, scale, size, rotation) that apply an animation's value to their child.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/ui/animation/animation.h"
#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/framework.h"

namespace ui {

using TransitionBuilder = std::function<WidgetRef(BuildContext& context, const WidgetRef& child)>;

// Rebuilds `builder` whenever `animation` notifies; `child` is built once and handed through, so the part that
// does not move is not rebuilt on every frame.
class AnimatedBuilder : public StatefulWidget {
 public:
  struct Args {
    Key key;
    std::shared_ptr<Listenable> animation;
    TransitionBuilder builder;
    WidgetRef child;
  };
  explicit AnimatedBuilder(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::shared_ptr<State> createState() const override;
};

// Paints (and hit tests) the child shifted by a fraction of its own size; layout is untouched.
class RenderFractionalTranslation : public RenderProxyBox {
 public:
  Offset translation;
  bool transformHitTests = true;
  Offset pixelOffset() const { return Offset(translation.dx * size().width, translation.dy * size().height); }
  bool hitTest(HitTestResult& result, Offset position) override { return hitTestChildren(result, position); }
  bool hitTestChildren(HitTestResult& result, Offset position) override;
  void applyPaintTransform(const RenderObject& child, Matrix4& m) const override;
  void paint(PaintingContext& context, Offset offset) override;
};

class FractionalTranslation : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    Key key;
    Offset translation;
    bool transformHitTests = true;
    WidgetRef child;
  };
  explicit FractionalTranslation(Args a)
      : SingleChildRenderObjectWidget(std::move(a.key), std::move(a.child)), translation(a.translation), transformHitTests(a.transformHitTests) {}
  Offset translation;
  bool transformHitTests;
  UI_RENDER_OBJECT_WIDGET_METHODS
};

// The child shifted by the animation's offset, in multiples of its own size ((1, 0) is one width to the right).
class SlideTransition : public StatelessWidget {
 public:
  struct Args {
    Key key;
    // Mirrors the horizontal shift for right-to-left text.
    std::optional<TextDirection> textDirection;
    AnimationRef<Offset> position;
    bool transformHitTests = true;
    WidgetRef child;
  };
  explicit SlideTransition(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  WidgetRef build(BuildContext& context) const override;
};

// Clips the child to a fraction of its size along `axis` (1: all of it, 0: none); `axisAlignment` (-1..1) says
// which part stays in view as it shrinks (the start, the centre by default, the end).
class SizeTransition : public StatelessWidget {
 public:
  struct Args {
    Key key;
    // Keeps the full cross-axis extent even when the child is smaller (the child is not centred then).
    std::optional<double> fixedCrossAxisSizeFactor;
    Axis axis = Axis::vertical;
    double axisAlignment = 0.0;
    AnimationRef<double> sizeFactor;
    WidgetRef child;
  };
  explicit SizeTransition(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  WidgetRef build(BuildContext& context) const override;
};

// The child at the animation's opacity.
class FadeTransition : public StatelessWidget {
 public:
  struct Args {
    Key key;
    AnimationRef<double> opacity;
    WidgetRef child;
  };
  explicit FadeTransition(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  WidgetRef build(BuildContext& context) const override;
};

// The child scaled by the animation's value about `alignment` (its centre by default).
class ScaleTransition : public StatelessWidget {
 public:
  struct Args {
    Key key;
    Alignment alignment = Alignment::center();
    AnimationRef<double> scale;
    WidgetRef child;
  };
  explicit ScaleTransition(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  WidgetRef build(BuildContext& context) const override;
};

// The child turned by the animation's value in full turns, clockwise, about `alignment`.
class RotationTransition : public StatelessWidget {
 public:
  struct Args {
    Key key;
    Alignment alignment = Alignment::center();
    AnimationRef<double> turns;
    WidgetRef child;
  };
  explicit RotationTransition(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  WidgetRef build(BuildContext& context) const override;
};

}  // namespace ui
