#include "platform/ui/widgets/routes.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/animation/tween.h"
#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/gesture_detector.h"
#include "platform/ui/widgets/media_query.h"
#include "platform/ui/widgets/transitions.h"

namespace ui {

// ---- ProxyAnimation ----

ProxyAnimation::ProxyAnimation(AnimationRef<double> parent) : _parent(std::move(parent)) { attach(); }

ProxyAnimation::~ProxyAnimation() { detach(); }

void ProxyAnimation::attach() {
  if (!_parent) return;
  _parentListener = _parent->addListener([this] { _listeners.call(); });
  _parentStatusListener = _parent->addStatusListener([this](AnimationStatus s) { _statusListeners.call(s); });
}

void ProxyAnimation::detach() {
  if (!_parent) return;
  _parent->removeListener(_parentListener);
  _parent->removeStatusListener(_parentStatusListener);
}

void ProxyAnimation::setParent(AnimationRef<double> parent) {
  if (parent == _parent) return;
  double oldValue = value();
  AnimationStatus oldStatus = status();
  detach();
  _parent = std::move(parent);
  attach();
  if (value() != oldValue) _listeners.call();
  if (status() != oldStatus) _statusListeners.call(status());
}

// ---- TransitionRoute ----

void TransitionRoute::install() {
  _controller = AnimationController::create(navigator()->vsync(), {.duration = transitionDuration(),
                                                                   .reverseDuration = reverseTransitionDuration(),
                                                                   .debugLabel = settings().name.value_or("route")});
  std::weak_ptr<Route> weak = weak_from_this();
  _statusListener = _controller->addStatusListener([weak](AnimationStatus s) {
    if (auto self = weak.lock()) static_cast<TransitionRoute&>(*self).handleStatusChanged(s);
  });
  Route::install();
}

void TransitionRoute::handleStatusChanged(AnimationStatus status) {
  if (status == AnimationStatus::completed || status == AnimationStatus::dismissed) _userGesture = false;
  switch (status) {
    case AnimationStatus::completed:
      if (!overlayEntries().empty()) overlayEntries().back()->setOpaque(opaque());
      break;
    case AnimationStatus::forward:
    case AnimationStatus::reverse:
      // The route below shows through while this one moves.
      if (!overlayEntries().empty()) overlayEntries().back()->setOpaque(false);
      break;
    case AnimationStatus::dismissed:
      if (_popping && navigator()) navigator()->finalizeRoute(*this);
      break;
  }
}

rt::Future<void> TransitionRoute::didPush() { return _controller->forward(); }

void TransitionRoute::didAdd() { _controller->setValue(_controller->upperBound()); }

void TransitionRoute::didReplace(Route* oldRoute) {
  auto* old = dynamic_cast<TransitionRoute*>(oldRoute);
  _controller->setValue(old && old->controller() ? old->controller()->value() : _controller->upperBound());
  if (_controller->isCompleted()) handleStatusChanged(AnimationStatus::completed);
}

bool TransitionRoute::didPop(std::any result) {
  _popping = true;
  didComplete(std::move(result));
  _controller->reverse();
  // Already at rest at 0: no status change will come to finish the exit.
  if (_controller->isDismissed() && navigator()) navigator()->finalizeRoute(*this);
  return true;
}

void TransitionRoute::didChangeNext(Route* nextRoute) { updateSecondary(nextRoute); }

void TransitionRoute::updateSecondary(Route* nextRoute) {
  auto* next = dynamic_cast<TransitionRoute*>(nextRoute);
  _secondary->setParent(next && next->animation() && canTransitionTo(*next) ? next->animation() : nullptr);
}

void TransitionRoute::dispose() {
  _secondary->setParent(nullptr);
  if (_controller) {
    _controller->removeStatusListener(_statusListener);
    _controller->dispose();
  }
  Route::dispose();
}

// ---- ModalRoute ----

// Tells a route's page which route it is in and whether that route is current.
class ModalScopeStatus final : public InheritedWidget {
 public:
  ModalScopeStatus(ModalRoute* route, bool isCurrent, bool canPop, WidgetRef child)
      : InheritedWidget({}, std::move(child)), route(route), isCurrent(isCurrent), canPop(canPop) {}
  ModalRoute* route;
  bool isCurrent;
  bool canPop;
  bool updateShouldNotify(const InheritedWidget& old) const override {
    const auto& o = static_cast<const ModalScopeStatus&>(old);
    return o.route != route || o.isCurrent != isCurrent || o.canPop != canPop;
  }
};

// The page entry of a modal route. Holds the route, so it outlives the route's stack entry until it unmounts.
class ModalScope final : public StatefulWidget {
 public:
  explicit ModalScope(std::shared_ptr<ModalRoute> route) : route(std::move(route)) {}
  std::shared_ptr<ModalRoute> route;
  std::shared_ptr<State> createState() const override;
};

class ModalScopeState final : public StateOf<ModalScope> {
 public:
  void initState() override { widget().route->_scope = this; }
  void dispose() override {
    if (widget().route->_scope == this) widget().route->_scope = nullptr;
  }
  WidgetRef build(BuildContext& context) override {
    std::shared_ptr<ModalRoute> route = widget().route;
    AnimationRef<double> animation = route->animation();
    AnimationRef<double> secondary = route->secondaryAnimation();
    // Built below the status, so the page's own context finds its route.
    // The page records apart from its transitions, so an animated route moves or fades a layer.
    WidgetRef page = RepaintBoundary(
        {.child = Builder({.builder = [route, animation, secondary](BuildContext& c) { return route->buildPage(c, animation, secondary); }})});
    WidgetRef content = route->buildTransitions(context, animation, secondary, page);
    // A route on its way out takes no more input.
    return ModalScopeStatus(route.get(), route->isCurrent(), route->canPop(),
                            IgnorePointer({.ignoring = !route->isActive(), .child = content}));
  }
};

std::shared_ptr<State> ModalScope::createState() const { return std::make_shared<ModalScopeState>(); }

ModalRoute* ModalRoute::of(BuildContext& context) {
  const auto* status = context.dependOnInheritedWidgetOfExactType<ModalScopeStatus>();
  return status ? status->route : nullptr;
}

std::vector<OverlayEntryRef> ModalRoute::createOverlayEntries() {
  std::weak_ptr<Route> weak = weak_from_this();
  auto barrier = OverlayEntry::create({.builder = [weak](BuildContext&) -> WidgetRef {
    auto route = std::static_pointer_cast<ModalRoute>(weak.lock());
    if (!route) return nullptr;
    bool dismissible = route->barrierDismissible();
    auto onDismiss = [weak] {
      auto r = weak.lock();
      if (r && r->navigator() && r->isCurrent()) rt::unawaited(r->navigator()->maybePop());
    };
    std::optional<Color> color = route->barrierColor();
    AnimationRef<double> animation = route->animation();
    WidgetRef barrierWidget;
    if (color && animation) {
      // The barrier's colour fades in and out with the route.
      barrierWidget = AnimatedBuilder({.animation = animation,
                                       .builder = [animation, color, dismissible, onDismiss](BuildContext&, const WidgetRef&) -> WidgetRef {
                                         return ModalBarrier({.color = Color::lerp(std::optional<Color>(), color, animation->value()),
                                                              .dismissible = dismissible,
                                                              .onDismiss = onDismiss});
                                       }});
    } else {
      barrierWidget = ModalBarrier({.dismissible = dismissible, .onDismiss = onDismiss});
    }
    return IgnorePointer({.ignoring = !route->isActive(), .child = barrierWidget});
  }});
  auto page = OverlayEntry::create({.maintainState = maintainState(),
                                    .builder = [weak](BuildContext&) -> WidgetRef {
                                      auto route = std::static_pointer_cast<ModalRoute>(weak.lock());
                                      if (!route) return nullptr;
                                      return ModalScope(route);
                                    }});
  return {barrier, page};
}

void ModalRoute::registerPopEntry(PopEntry& entry) {
  if (std::find(_popEntries.begin(), _popEntries.end(), &entry) == _popEntries.end()) _popEntries.push_back(&entry);
}

void ModalRoute::unregisterPopEntry(PopEntry& entry) { std::erase(_popEntries, &entry); }

RoutePopDisposition ModalRoute::popDisposition() const {
  for (PopEntry* e : _popEntries)
    if (!e->canPop()) return RoutePopDisposition::doNotPop;
  return TransitionRoute::popDisposition();
}

void ModalRoute::onPopInvoked(bool didPop, const std::any& result) {
  auto entries = _popEntries;
  for (PopEntry* e : entries)
    if (std::find(_popEntries.begin(), _popEntries.end(), e) != _popEntries.end()) e->onPopInvoked(didPop, result);
}

void ModalRoute::changedInternalState() {
  if (_scope && _scope->mounted()) _scope->setState();
  if (!overlayEntries().empty()) overlayEntries().front()->markNeedsBuild();
}

void ModalRoute::dispose() {
  _popEntries.clear();
  TransitionRoute::dispose();
}

// ---- page routes ----

bool PageRoute::canTransitionTo(const TransitionRoute& next) const {
  auto* page = dynamic_cast<const PageRoute*>(&next);
  return page && !page->fullscreenDialog();
}

namespace {

// The strip along the left edge of a platform page: dragging from it moves the page back with the finger, and
// letting go past half way (or flinging right) pops it, unless a pop guard refuses.
class BackSwipeArea final : public StatefulWidget {
 public:
  explicit BackSwipeArea(std::weak_ptr<TransitionRoute> route) : route(std::move(route)) {}
  std::weak_ptr<TransitionRoute> route;
  std::shared_ptr<State> createState() const override;
};

class BackSwipeAreaState final : public StateOf<BackSwipeArea> {
 public:
  WidgetRef build(BuildContext&) override {
    return GestureDetector({.behavior = HitTestBehavior::translucent,
                            .onHorizontalDragStart = guard([this](const DragStartDetails&) { start(); }),
                            .onHorizontalDragUpdate = guard([this](const DragUpdateDetails& d) { update(d); }),
                            .onHorizontalDragEnd = guard([this](const DragEndDetails& d) { end(d); }),
                            .onHorizontalDragCancel = guard([this] { cancel(); })});
  }

 private:
  std::shared_ptr<TransitionRoute> trackedRoute() const {
    auto r = widget().route.lock();
    return _tracking && r && r->isActive() ? r : nullptr;
  }
  void start() {
    auto r = widget().route.lock();
    _tracking = r && r->isCurrent() && !r->isFirst() && r->controller() && r->popDisposition() == RoutePopDisposition::pop;
    if (_tracking) r->controller()->stop();
  }
  void update(const DragUpdateDetails& d) {
    auto r = trackedRoute();
    if (!r) return;
    r->setUserGestureInProgress(true);
    r->controller()->setValue(r->controller()->value() - d.primaryDelta.value_or(d.delta.dx) / width());
  }
  void end(const DragEndDetails& d) {
    auto r = trackedRoute();
    _tracking = false;
    if (!r) return;
    // In page widths a second.
    double velocity = d.primaryVelocity.value_or(d.velocity.pixelsPerSecond.dx) / width();
    bool stay = std::abs(velocity) >= 1.0 ? velocity <= 0 : r->controller()->value() > 0.5;
    if (stay) rt::unawaited(r->controller()->forward());
    else r->navigator()->pop();
  }
  void cancel() {
    auto r = trackedRoute();
    _tracking = false;
    if (r) rt::unawaited(r->controller()->forward());
  }
  double width() const {
    double w = MediaQuery::sizeOf(context()).width;
    return w > 0 ? w : 1;
  }
  bool _tracking = false;
};

std::shared_ptr<State> BackSwipeArea::createState() const { return std::make_shared<BackSwipeAreaState>(); }

}  // namespace

PlatformPageRoute::PlatformPageRoute(Args a) : PageRoute(a.settings, a.fullscreenDialog), _args(std::move(a)) {}

WidgetRef PlatformPageRoute::buildPage(BuildContext& context, AnimationRef<double>, AnimationRef<double>) {
  return _args.builder(context);
}

namespace {

// A curve that goes linear while a finger drives the route, so the page stays under the finger.
class GestureAwareCurve final : public Curve {
 public:
  GestureAwareCurve(std::weak_ptr<Route> route, CurveRef curve) : _route(std::move(route)), _curve(std::move(curve)) {}

 protected:
  double transformInternal(double t) const override {
    auto r = _route.lock();
    if (r && static_cast<const TransitionRoute&>(*r).userGestureInProgress()) return t;
    return _curve->transform(t);
  }

 private:
  std::weak_ptr<Route> _route;
  CurveRef _curve;
};

}  // namespace

WidgetRef PlatformPageRoute::buildTransitions(BuildContext&, AnimationRef<double> animation, AnimationRef<double> secondaryAnimation,
                                              WidgetRef child) {
  std::weak_ptr<Route> self = weak_from_this();
  auto curved = [self](AnimationRef<double> parent) -> AnimationRef<double> {
    return CurvedAnimation::create({.parent = std::move(parent),
                                    .curve = std::make_shared<GestureAwareCurve>(self, Curves::linearToEaseOut),
                                    .reverseCurve = std::make_shared<GestureAwareCurve>(self, Curves::easeInToLinear)});
  };
  if (fullscreenDialog()) {
    auto up = Tween<Offset>::create(Offset(0, 1), Offset(0, 0))->animate(curved(animation));
    return SlideTransition({.position = up, .child = std::move(child)});
  }
  auto in = Tween<Offset>::create(Offset(1, 0), Offset(0, 0))->animate(curved(animation));
  auto aside = Tween<Offset>::create(Offset(0, 0), Offset(-1.0 / 3.0, 0))->animate(curved(secondaryAnimation));
  WidgetRef page = Stack({.fit = StackFit::expand,
                          .children = {std::move(child), Positioned({.width = kBackSwipeEdgeWidth, .left = 0, .top = 0, .bottom = 0,
                                                                      .child = BackSwipeArea(std::static_pointer_cast<PlatformPageRoute>(shared_from_this()))})}});
  return SlideTransition({.position = aside, .child = SlideTransition({.position = in, .child = std::move(page)})});
}

PageRouteBuilder::PageRouteBuilder(Args a) : PageRoute(a.settings, a.fullscreenDialog), _args(std::move(a)) {}

std::shared_ptr<PageRouteBuilder> PageRouteBuilder::fade(WidgetBuilder builder, RouteSettings settings, rt::Duration duration) {
  return create({.settings = std::move(settings),
                 .transitionDuration = duration,
                 .reverseTransitionDuration = duration,
                 .transitionsBuilder = [](BuildContext&, AnimationRef<double> animation, AnimationRef<double>, WidgetRef child) -> WidgetRef {
                   return FadeTransition({.opacity = std::move(animation), .child = std::move(child)});
                 },
                 .pageBuilder = [builder = std::move(builder)](BuildContext& c, AnimationRef<double>, AnimationRef<double>) { return builder(c); }});
}

WidgetRef PageRouteBuilder::buildPage(BuildContext& context, AnimationRef<double> animation, AnimationRef<double> secondaryAnimation) {
  return _args.pageBuilder(context, std::move(animation), std::move(secondaryAnimation));
}

WidgetRef PageRouteBuilder::buildTransitions(BuildContext& context, AnimationRef<double> animation, AnimationRef<double> secondaryAnimation,
                                             WidgetRef child) {
  if (!_args.transitionsBuilder) return child;
  return _args.transitionsBuilder(context, std::move(animation), std::move(secondaryAnimation), std::move(child));
}

// ---- barrier and pop guards ----

WidgetRef ModalBarrier::build(BuildContext&) const {
  WidgetRef fill = args.color ? WidgetRef(ColoredBox({.color = *args.color, .child = SizedBox::expand()})) : WidgetRef(SizedBox::expand());
  std::function<void()> onTap;
  if (args.dismissible && args.onDismiss) onTap = args.onDismiss;
  // Opaque even without a tap handler: nothing below the barrier is hit.
  return Listener({.behavior = HitTestBehavior::opaque,
                   .child = GestureDetector({.behavior = HitTestBehavior::opaque, .onTap = std::move(onTap), .child = fill})});
}

namespace {

class PopScopeState final : public StateOf<PopScope>, public PopEntry {
 public:
  void didChangeDependencies() override {
    ModalRoute* route = ModalRoute::of(context());
    std::shared_ptr<Route> now = route ? route->shared_from_this() : nullptr;
    if (now == _route.lock()) return;
    unregister();
    _route = now;
    if (route) route->registerPopEntry(*this);
  }
  void dispose() override { unregister(); }
  WidgetRef build(BuildContext&) override { return widget().args.child; }
  bool canPop() const override { return widget().args.canPop; }
  void onPopInvoked(bool didPop, const std::any& result) override {
    if (widget().args.onPopInvoked) widget().args.onPopInvoked(didPop, result);
  }

 private:
  void unregister() {
    if (auto r = _route.lock()) static_cast<ModalRoute&>(*r).unregisterPopEntry(*this);
    _route.reset();
  }
  std::weak_ptr<Route> _route;
};

}  // namespace

std::shared_ptr<State> PopScope::createState() const { return std::make_shared<PopScopeState>(); }

}  // namespace ui
