#include "platform/ui/widgets/ticker_provider.h"

namespace ui {

namespace {

// Carries the effective mode of its subtree to the providers and nested ticker modes below.
class TickerModeScope final : public InheritedWidget {
 public:
  TickerModeScope(std::shared_ptr<ValueNotifier<bool>> notifier, WidgetRef child)
      : InheritedWidget({}, std::move(child)), notifier(std::move(notifier)) {}
  std::shared_ptr<ValueNotifier<bool>> notifier;
  bool enabled = true;
  bool updateShouldNotify(const InheritedWidget& old) const override {
    return static_cast<const TickerModeScope&>(old).enabled != enabled;
  }
};

class TickerModeState final : public StateOf<TickerMode> {
 public:
  void didChangeDependencies() override { followParent(); }
  void activate() override { followParent(); }
  void didUpdateWidget(const Widget&) override { refresh(false); }
  void dispose() override {
    stopFollowing();
  }

  WidgetRef build(BuildContext&) override {
    auto scope = TickerModeScope(_notifier, widget().args.child);
    scope.enabled = _notifier->value();
    return scope;
  }

 private:
  void followParent() {
    auto parent = TickerMode::getNotifier(context());
    if (parent != _parent) {
      stopFollowing();
      _parent = parent;
      if (_parent) _listener = _parent->addListener(guard([this] { refresh(true); }));
    }
    refresh(false);
  }
  void stopFollowing() {
    if (_parent && _listener) _parent->removeListener(_listener);
    _listener = 0;
    _parent.reset();
  }
  // From the framework's own calls a build follows anyway; a parent's change needs one asked for.
  void refresh(bool rebuild) {
    bool value = widget().args.enabled && (!_parent || _parent->value());
    if (value == _notifier->value()) return;
    // The notifier tells the providers at once; the rebuild tells those who asked TickerMode::of.
    _notifier->setValue(value);
    if (rebuild && mounted()) setState();
  }

  std::shared_ptr<ValueNotifier<bool>> _notifier = std::make_shared<ValueNotifier<bool>>(true);
  std::shared_ptr<ValueListenable<bool>> _parent;
  ListenerId _listener = 0;
};

}  // namespace

std::shared_ptr<State> TickerMode::createState() const { return std::make_shared<TickerModeState>(); }

bool TickerMode::of(BuildContext& context) {
  auto* scope = context.dependOnInheritedWidgetOfExactType<TickerModeScope>();
  return !scope || scope->enabled;
}

std::shared_ptr<ValueListenable<bool>> TickerMode::getNotifier(BuildContext& context) {
  auto* element = context.getElementForInheritedWidgetOfExactType(typeid(TickerModeScope));
  if (!element) return nullptr;
  return static_cast<const TickerModeScope&>(element->widget()).notifier;
}

}  // namespace ui
