#include "platform/ui/widgets/animated_switcher.h"

#include <memory>
#include <vector>

#include "platform/ui/animation/animation_controller.h"
#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/ticker_provider.h"
#include "platform/ui/widgets/transitions.h"

namespace ui {

namespace {

class AnimatedSwitcherState final : public TickerProviderStateMixin<StateOf<AnimatedSwitcher>> {
 public:
  void initState() override {
    // The first child is shown as it is, without a transition.
    if (widget().args.child) addEntry(widget().args.child, false);
  }

  void didUpdateWidget(const Widget&) override {
    const WidgetRef& child = widget().args.child;
    bool same = _current && child && Widget::canUpdate(*_current->child, *child);
    if (same) {
      _current->child = child;
      return;
    }
    if (_current) {
      auto leaving = _current;
      _current.reset();
      leaving->controller->setReverseDuration(widget().args.reverseDuration);
      leaving->controller->reverse();
    }
    if (child) addEntry(child, true);
  }

  void dispose() override {
    for (auto& e : _entries) e->controller->dispose();
    TickerProviderBase::dispose();
  }

  WidgetRef build(BuildContext&) override {
    _retired.clear();
    const auto& a = widget().args;
    auto transition = a.transitionBuilder ? a.transitionBuilder : AnimatedSwitcher::defaultTransitionBuilder;
    auto layout = a.layoutBuilder ? a.layoutBuilder : AnimatedSwitcher::defaultLayoutBuilder;
    WidgetRef current;
    Widgets previous;
    for (auto& e : _entries) {
      // Keyed by entry, so each child keeps its state while it moves from current to leaving.
      WidgetRef w = KeyedSubtreeOf(e->id, transition(e->child, e->animation));
      if (e == _current) current = w;
      else previous.push_back(w);
    }
    return layout(current, previous);
  }

 private:
  struct Entry {
    int64_t id;
    WidgetRef child;
    std::shared_ptr<AnimationController> controller;
    AnimationRef<double> animation;
  };

  // A proxy that only carries a key, so the transition under it is matched by entry.
  static WidgetRef KeyedSubtreeOf(int64_t id, WidgetRef child) {
    return SizedBox({.key = ValueKey(int64_t(id)), .child = std::move(child)});
  }

  void addEntry(const WidgetRef& child, bool animate) {
    const auto& a = widget().args;
    auto entry = std::make_shared<Entry>();
    entry->id = _nextId++;
    entry->child = child;
    entry->controller = AnimationController::create(*this, {.duration = a.duration, .reverseDuration = a.reverseDuration});
    entry->animation = CurvedAnimation::create({.parent = entry->controller, .curve = a.switchInCurve, .reverseCurve = a.switchOutCurve});
    std::weak_ptr<Entry> weak = entry;
    entry->controller->addStatusListener(guard([this, weak](AnimationStatus s) {
      auto e = weak.lock();
      if (s != AnimationStatus::dismissed || !e || e == _current) return;
      // The old child has left: drop it.
      setState([&] { std::erase(_entries, e); });
      e->controller->dispose();
      // Still inside the controller's own callback: it must outlive this call, so it goes at the next build.
      _retired.push_back(e);
    }));
    _entries.push_back(entry);
    _current = entry;
    if (animate) entry->controller->forward();
    else entry->controller->setValue(1.0);
  }

  std::vector<std::shared_ptr<Entry>> _entries;
  std::shared_ptr<Entry> _current;
  std::vector<std::shared_ptr<Entry>> _retired;
  int64_t _nextId = 1;
};

}  // namespace

std::shared_ptr<State> AnimatedSwitcher::createState() const { return std::make_shared<AnimatedSwitcherState>(); }

WidgetRef AnimatedSwitcher::defaultTransitionBuilder(const WidgetRef& child, const AnimationRef<double>& animation) {
  return FadeTransition({.opacity = animation, .child = child});
}

WidgetRef AnimatedSwitcher::defaultLayoutBuilder(const WidgetRef& currentChild, const Widgets& previousChildren) {
  Widgets children = previousChildren;
  if (currentChild) children.push_back(currentChild);
  return Stack({.alignment = Alignment::center(), .children = std::move(children)});
}

}  // namespace ui
