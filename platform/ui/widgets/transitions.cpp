#include "platform/ui/widgets/transitions.h"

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

}  // namespace

std::shared_ptr<State> AnimatedBuilder::createState() const { return std::make_shared<AnimatedBuilderState>(); }

WidgetRef FadeTransition::build(BuildContext&) const {
  auto opacity = args.opacity;
  return AnimatedBuilder({.animation = opacity,
                          .builder = [opacity](BuildContext&, const WidgetRef& child) -> WidgetRef {
                            return Opacity({.opacity = opacity->value(), .child = child});
                          },
                          .child = args.child});
}

WidgetRef ScaleTransition::build(BuildContext&) const {
  auto scale = args.scale;
  Alignment alignment = args.alignment;
  return AnimatedBuilder({.animation = scale,
                          .builder = [scale, alignment](BuildContext&, const WidgetRef& child) -> WidgetRef {
                            return Transform::scale({.scale = scale->value(), .alignment = alignment, .child = child});
                          },
                          .child = args.child});
}

WidgetRef RotationTransition::build(BuildContext&) const {
  auto turns = args.turns;
  Alignment alignment = args.alignment;
  return AnimatedBuilder({.animation = turns,
                          .builder = [turns, alignment](BuildContext&, const WidgetRef& child) -> WidgetRef {
                            return Transform::rotate(
                                {.angle = turns->value() * 2.0 * std::numbers::pi, .alignment = alignment, .child = child});
                          },
                          .child = args.child});
}

}  // namespace ui
