// Cross-fades (or otherwise transitions) from one child to the next when the child changes identity (type or
// key): the new child runs its transition in while the old ones run theirs out and are then dropped.
#pragma once

#include <functional>
#include <optional>

#include "platform/runtime/duration.h"
#include "platform/ui/animation/animation.h"
#include "platform/ui/widgets/framework.h"

namespace ui {

class AnimatedSwitcher : public StatefulWidget {
 public:
  using TransitionBuilder = std::function<WidgetRef(const WidgetRef& child, const AnimationRef<double>& animation)>;
  using LayoutBuilder = std::function<WidgetRef(const WidgetRef& currentChild, const Widgets& previousChildren)>;
  struct Args {
    Key key;
    rt::Duration duration;
    // How long the old child takes to leave; default: duration.
    std::optional<rt::Duration> reverseDuration;
    CurveRef switchInCurve = Curves::linear;
    CurveRef switchOutCurve = Curves::linear;
    // Default: a fade.
    TransitionBuilder transitionBuilder;
    // Default: the old children under the new one in a stack, centred.
    LayoutBuilder layoutBuilder;
    WidgetRef child;
  };
  explicit AnimatedSwitcher(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::shared_ptr<State> createState() const override;

  static WidgetRef defaultTransitionBuilder(const WidgetRef& child, const AnimationRef<double>& animation);
  static WidgetRef defaultLayoutBuilder(const WidgetRef& currentChild, const Widgets& previousChildren);
};

}  // namespace ui
