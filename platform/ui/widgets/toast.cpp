#include "platform/ui/widgets/toast.h"

#include <stdexcept>

#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/text.h"
#include "platform/ui/widgets/transitions.h"

namespace ui {

WidgetRef SnackBar::build(BuildContext& context) const {
  // Light text on the dark bar, whatever the app's default text colour is.
  WidgetRef content = DefaultTextStyle::merge(context, {.color = Color(0xFFFFFFFF)}, args.content);
  return Padding({.padding = args.margin,
                  .child = Semantics({.liveRegion = true,
                                      .child = DecoratedBox({.decoration = {.color = args.backgroundColor,
                                                                            .borderRadius = BorderRadius::circular(args.cornerRadius)},
                                                             .child = Padding({.padding = args.padding, .child = content})})})});
}

void SnackBarController::close() {
  auto self = _entry->messenger.lock();
  if (self && self->mounted()) static_cast<ScaffoldMessengerState&>(*self).close(_entry, SnackBarClosedReason::dismiss);
}

std::shared_ptr<State> ScaffoldMessenger::createState() const { return std::make_shared<ScaffoldMessengerState>(); }

ScaffoldMessengerState* ScaffoldMessenger::maybeOf(BuildContext& context) {
  return context.findStateOfTypeFromSelf<ScaffoldMessengerState>();
}

ScaffoldMessengerState& ScaffoldMessenger::of(BuildContext& context) {
  ScaffoldMessengerState* s = maybeOf(context);
  if (!s) throw std::logic_error("ScaffoldMessenger::of: no messenger encloses this context");
  return *s;
}

void ScaffoldMessengerState::initState() {
  _controller = AnimationController::create(*this, {.duration = kTransitionDuration, .debugLabel = "snack bar"});
  _controller->addStatusListener(guard([this](AnimationStatus s) { statusChanged(s); }));
}

void ScaffoldMessengerState::dispose() {
  _timer.cancel();
  _controller->dispose();
  auto queue = std::move(_queue);
  _queue.clear();
  for (auto& e : queue)
    if (!e->closed.isCompleted()) e->closed.complete(SnackBarClosedReason::remove);
  TickerProviderBase::dispose();
}

SnackBarController ScaffoldMessengerState::showSnackBar(SnackBar bar) {
  auto entry = std::make_shared<detail::SnackBarEntry>();
  entry->bar = std::make_shared<const SnackBar>(std::move(bar));
  entry->messenger = weak();
  _queue.push_back(entry);
  if (_queue.size() == 1) showNext();
  return SnackBarController(entry);
}

void ScaffoldMessengerState::showNext() {
  _hiding.reset();
  if (!_queue.empty()) {
    _controller->reset();
    rt::unawaited(_controller->forward());
  }
  if (mounted()) setState();
}

void ScaffoldMessengerState::statusChanged(AnimationStatus status) {
  if (_queue.empty()) return;
  if (status == AnimationStatus::completed && !_hiding) {
    // The bar's time on screen starts once it is fully in.
    _timer.cancel();
    _timer = rt::Timer(_queue.front()->bar->args.duration, guard([this] { hideCurrentSnackBar(SnackBarClosedReason::timeout); }));
  } else if (status == AnimationStatus::dismissed && _hiding) {
    finishCurrent(*_hiding);
  }
}

void ScaffoldMessengerState::hideCurrentSnackBar(SnackBarClosedReason reason) {
  if (_queue.empty() || _hiding) return;
  _hiding = reason;
  _timer.cancel();
  if (_controller->isDismissed()) finishCurrent(reason);
  else rt::unawaited(_controller->reverse());
}

void ScaffoldMessengerState::removeCurrentSnackBar(SnackBarClosedReason reason) {
  if (_queue.empty()) return;
  _timer.cancel();
  finishCurrent(reason);
}

void ScaffoldMessengerState::finishCurrent(SnackBarClosedReason reason) {
  auto entry = _queue.front();
  _queue.pop_front();
  _hiding.reset();
  _controller->stop();
  entry->closed.complete(reason);
  showNext();
}

void ScaffoldMessengerState::clearSnackBars() {
  while (_queue.size() > 1) {
    auto entry = _queue.back();
    _queue.pop_back();
    entry->closed.complete(SnackBarClosedReason::remove);
  }
  hideCurrentSnackBar();
}

void ScaffoldMessengerState::close(const std::shared_ptr<detail::SnackBarEntry>& entry, SnackBarClosedReason reason) {
  if (_queue.empty() || entry->closed.isCompleted()) return;
  if (_queue.front() == entry) return hideCurrentSnackBar(reason);
  std::erase(_queue, entry);
  entry->closed.complete(reason);
}

WidgetRef ScaffoldMessengerState::build(BuildContext&) {
  Widgets children{widget().args.child ? widget().args.child : WidgetRef(SizedBox::shrink())};
  if (!_queue.empty()) {
    const auto& entry = _queue.front();
    children.push_back(Positioned({.key = ObjectKey(entry),
                                   .left = 0,
                                   .right = 0,
                                   .bottom = 0,
                                   .child = SafeArea({.top = false, .child = FadeTransition({.opacity = _controller, .child = entry->bar})})}));
  }
  return Stack({.fit = StackFit::passthrough, .children = std::move(children)});
}

}  // namespace ui
