// Widgets that rebuild as an animation (or any listenable) changes: the animated builder, and the explicit
// transitions (fade, scale, rotation) that apply an animation's value to their child.
#pragma once

#include <functional>
#include <memory>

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
    AnimationRef<double> scale;
    Alignment alignment = Alignment::center();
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
    AnimationRef<double> turns;
    Alignment alignment = Alignment::center();
    WidgetRef child;
  };
  explicit RotationTransition(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  WidgetRef build(BuildContext& context) const override;
};

}  // namespace ui
