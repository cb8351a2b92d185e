#include "platform/ui/widgets/navigator.h"

#include <algorithm>
#include <stdexcept>

namespace ui {

namespace {

// Navigators mounted on this thread, oldest first, for system back.
std::vector<NavigatorState*>& mountedNavigators() {
  thread_local std::vector<NavigatorState*> navigators;
  return navigators;
}

}  // namespace

// ---- Route ----

bool Route::isCurrent() const { return _navigator && _navigator->isCurrentRoute(*this); }
bool Route::isFirst() const { return _navigator && _navigator->isFirstRoute(*this); }
bool Route::isActive() const { return _navigator && _navigator->isActiveRoute(*this); }

void Route::install() { _overlayEntries = createOverlayEntries(); }

rt::Future<void> Route::didPush() { return rt::Future<void>::value(); }

bool Route::didPop(std::any result) {
  didComplete(std::move(result));
  // No exit to wait for.
  if (_navigator) _navigator->finalizeRoute(*this);
  return true;
}

void Route::didComplete(std::any result) {
  if (!_popCompleter.isCompleted()) _popCompleter.complete(std::move(result));
}

void Route::dispose() {
  auto entries = std::move(_overlayEntries);
  _overlayEntries.clear();
  for (auto& e : entries) e->remove();
  _disposed = true;
}

std::function<bool(const Route&)> Route::withName(std::string name) {
  return [name = std::move(name)](const Route& r) { return r.settings().name == name; };
}

// ---- RouteObserver ----

void RouteObserver::subscribe(RouteAware& routeAware, Route& route) {
  std::erase_if(_listeners, [](const auto& kv) { return kv.second.route.expired() && kv.second.subscribers.empty(); });
  Subscription& s = _listeners[&route];
  if (s.route.expired()) {
    s.route = route.weak_from_this();
    s.subscribers.clear();
  }
  if (std::find(s.subscribers.begin(), s.subscribers.end(), &routeAware) != s.subscribers.end()) return;
  s.subscribers.push_back(&routeAware);
  routeAware.didPush();
}

void RouteObserver::unsubscribe(RouteAware& routeAware) {
  for (auto it = _listeners.begin(); it != _listeners.end();) {
    std::erase(it->second.subscribers, &routeAware);
    if (it->second.subscribers.empty()) it = _listeners.erase(it);
    else ++it;
  }
}

bool RouteObserver::debugObservingRoute(const Route& route) const {
  auto it = _listeners.find(const_cast<Route*>(&route));
  return it != _listeners.end() && !it->second.route.expired() && !it->second.subscribers.empty();
}

std::vector<RouteAware*> RouteObserver::subscribersOf(Route* route) {
  if (!route) return {};
  auto it = _listeners.find(route);
  if (it == _listeners.end()) return {};
  auto owner = it->second.route.lock();
  if (owner.get() != route) return {};
  return it->second.subscribers;
}

void RouteObserver::didPush(Route&, Route* previousRoute) {
  for (RouteAware* a : subscribersOf(previousRoute)) a->didPushNext();
}

void RouteObserver::didPop(Route& route, Route* previousRoute) {
  for (RouteAware* a : subscribersOf(&route)) a->didPop();
  for (RouteAware* a : subscribersOf(previousRoute)) a->didPopNext();
}

// ---- Navigator ----

std::shared_ptr<State> Navigator::createState() const { return std::make_shared<NavigatorState>(); }

NavigatorState* Navigator::maybeOf(BuildContext& context, bool rootNavigator) {
  if (!rootNavigator) return context.findStateOfTypeFromSelf<NavigatorState>();
  NavigatorState* root = context.findRootAncestorStateOfType<NavigatorState>();
  // The outermost navigator's own context has none above it.
  return root ? root : context.findStateOfTypeFromSelf<NavigatorState>();
}

NavigatorState& Navigator::of(BuildContext& context, bool rootNavigator) {
  NavigatorState* n = maybeOf(context, rootNavigator);
  if (!n) throw std::logic_error("Navigator::of: no navigator encloses this context");
  return *n;
}

rt::Future<bool> Navigator::handleSystemBack() {
  auto& all = mountedNavigators();
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    NavigatorState* n = *it;
    if (!n->mounted() || n->context().findAncestorStateOfType<NavigatorState>()) continue;
    return n->maybePop();
  }
  return rt::Future<bool>::value(false);
}

void NavigatorState::initState() {
  TickerProviderBase::initState();
  mountedNavigators().push_back(this);
  const auto& a = widget().args;
  if (!a.onGenerateRoute && !a.onUnknownRoute) return;
  RouteRef route = routeNamed(a.initialRoute);
  route->_navigator = this;
  route->install();
  _history.push_back({route});
  route->didAdd();
  afterChange();
  for (auto& o : observers()) o->didPush(*route, nullptr);
}

void NavigatorState::dispose() {
  _disposing = true;
  std::erase(mountedNavigators(), this);
  auto history = std::move(_history);
  _history.clear();
  for (auto& e : history) {
    e.route->didComplete({});
    e.route->dispose();
    e.route->_navigator = nullptr;
  }
  TickerProviderBase::dispose();
}

WidgetRef NavigatorState::build(BuildContext&) {
  // The entries count only for the overlay's first build; later changes go to the overlay directly.
  std::vector<OverlayEntryRef> entries;
  for (auto& e : _history)
    for (auto& oe : e.route->overlayEntries())
      if (!oe->mounted()) entries.push_back(oe);
  return Overlay({.key = _overlayKey, .initialEntries = std::move(entries)});
}

RouteRef NavigatorState::routeNamed(std::string name, std::any arguments) {
  RouteSettings settings{.name = std::move(name), .arguments = std::move(arguments)};
  const auto& a = widget().args;
  RouteRef route = a.onGenerateRoute ? a.onGenerateRoute(settings) : nullptr;
  if (!route && a.onUnknownRoute) route = a.onUnknownRoute(settings);
  if (!route) throw std::logic_error("no route for the name \"" + *settings.name + "\"");
  return route;
}

NavigatorState::Entry* NavigatorState::entryOf(const Route& route) {
  for (auto& e : _history)
    if (e.route.get() == &route) return &e;
  return nullptr;
}

const NavigatorState::Entry* NavigatorState::entryOf(const Route& route) const {
  for (auto& e : _history)
    if (e.route.get() == &route) return &e;
  return nullptr;
}

Route* NavigatorState::topPresent() const {
  for (auto it = _history.rbegin(); it != _history.rend(); ++it)
    if (it->phase == Phase::present) return it->route.get();
  return nullptr;
}

Route* NavigatorState::lastPresentBefore(const Route& route) const {
  Route* found = nullptr;
  for (auto& e : _history) {
    if (e.route.get() == &route) return found;
    if (e.phase == Phase::present) found = e.route.get();
  }
  return found;
}

bool NavigatorState::isCurrentRoute(const Route& route) const { return topPresent() == &route; }

bool NavigatorState::isFirstRoute(const Route& route) const {
  for (auto& e : _history)
    if (e.phase == Phase::present) return e.route.get() == &route;
  return false;
}

bool NavigatorState::isActiveRoute(const Route& route) const {
  const Entry* e = entryOf(route);
  return e && e->phase == Phase::present;
}

std::vector<RouteRef> NavigatorState::routes() const {
  std::vector<RouteRef> out;
  for (auto& e : _history)
    if (e.phase == Phase::present) out.push_back(e.route);
  return out;
}

RouteRef NavigatorState::currentRoute() const {
  Route* top = topPresent();
  return top ? top->shared_from_this() : nullptr;
}

bool NavigatorState::canPop() const {
  Route* top = topPresent();
  return top && !isFirstRoute(*top);
}

void NavigatorState::insertIntoOverlay(Route& route, Route* below) {
  OverlayState* o = overlay();
  if (!o || route.overlayEntries().empty()) return;
  if (below) {
    for (auto& e : below->overlayEntries())
      if (e->mounted()) return o->insertAll(route.overlayEntries(), e.get());
  }
  // Just above the highest entry of the routes already in the stack; foreign entries above them stay on top.
  for (auto it = _history.rbegin(); it != _history.rend(); ++it) {
    auto& entries = it->route->overlayEntries();
    for (auto e = entries.rbegin(); e != entries.rend(); ++e)
      if ((*e)->mounted()) return o->insertAll(route.overlayEntries(), nullptr, e->get());
  }
  OverlayEntry* bottom = o->entries().empty() ? nullptr : o->entries().front().get();
  o->insertAll(route.overlayEntries(), bottom);
}

rt::Future<std::any> NavigatorState::pushRoute(RouteRef route) {
  if (!route) throw std::invalid_argument("pushing a null route");
  if (route->_navigator || route->isDisposed()) throw std::logic_error("a route can be pushed only once");
  if (_disposing || !mounted()) throw std::logic_error("pushing on a navigator that is gone");
  Route* previous = topPresent();
  route->_navigator = this;
  route->install();
  insertIntoOverlay(*route, nullptr);
  _history.push_back({route});
  rt::unawaited(route->didPush());
  afterChange();
  for (auto& o : observers()) o->didPush(*route, previous);
  return route->popped();
}

rt::Future<std::any> NavigatorState::pushReplacementRoute(RouteRef route, std::any result) {
  if (!route) throw std::invalid_argument("pushing a null route");
  if (route->_navigator || route->isDisposed()) throw std::logic_error("a route can be pushed only once");
  RouteRef old = currentRoute();
  if (!old) return pushRoute(std::move(route));
  route->_navigator = this;
  route->install();
  insertIntoOverlay(*route, nullptr);
  _history.push_back({route});
  entryOf(*old)->phase = Phase::replaced;
  old->didComplete(std::move(result));
  rt::unawaited(finalizeAfterEntrance(route->didPush(), old));
  afterChange();
  for (auto& o : observers()) o->didReplace(route.get(), old.get());
  return route->popped();
}

rt::Future<void> NavigatorState::finalizeAfterEntrance(rt::Future<void> entrance, RouteRef old) {
  // The old route stays under the new one's entrance, then goes.
  bool stillMounted = co_await whileMounted(entrance);
  if (stillMounted) finalizeRoute(*old);
}

void NavigatorState::pop(std::any result) {
  Route* topRaw = topPresent();
  if (!topRaw) throw std::logic_error("Navigator::pop: no route to pop");
  RouteRef top = topRaw->shared_from_this();
  if (isFirstRoute(*top)) throw std::logic_error("Navigator::pop: the first route cannot be popped");
  Entry* entry = entryOf(*top);
  entry->phase = Phase::popping;
  top->onPopInvoked(true, result);
  if (!top->didPop(result)) {
    if (Entry* again = entryOf(*top)) again->phase = Phase::present;
    return;
  }
  Route* below = lastPresentBefore(*top);
  if (below) below->didPopNext(top.get());
  afterChange();
  for (auto& o : observers()) o->didPop(*top, below);
}

rt::Future<bool> NavigatorState::maybePop(std::any result) {
  Route* top = topPresent();
  if (!top) return rt::Future<bool>::value(false);
  switch (top->popDisposition()) {
    case RoutePopDisposition::bubble:
      return rt::Future<bool>::value(false);
    case RoutePopDisposition::doNotPop:
      top->onPopInvoked(false, result);
      return rt::Future<bool>::value(true);
    case RoutePopDisposition::pop:
      pop(std::move(result));
      return rt::Future<bool>::value(true);
  }
  return rt::Future<bool>::value(false);
}

void NavigatorState::popUntil(std::function<bool(const Route&)> predicate) {
  while (Route* top = topPresent()) {
    if (predicate(*top) || isFirstRoute(*top)) break;
    pop();
  }
}

void NavigatorState::removeBelowTopUntil(std::function<bool(const Route&)> predicate) {
  Route* top = topPresent();
  while (top) {
    Route* below = lastPresentBefore(*top);
    if (!below || predicate(*below)) break;
    removeRoute(below->shared_from_this());
  }
}

void NavigatorState::removeRoute(const RouteRef& route, std::any result) {
  if (!route) return;
  Entry* entry = entryOf(*route);
  if (!entry || entry->phase != Phase::present) throw std::logic_error("removeRoute: the route is not in the stack");
  RouteRef keep = route;
  Route* previous = lastPresentBefore(*route);
  route->didComplete(std::move(result));
  disposeEntry(keep);
  afterChange();
  for (auto& o : observers()) o->didRemove(*keep, previous);
}

void NavigatorState::replace(const RouteRef& oldRoute, RouteRef newRoute) {
  if (!oldRoute || !newRoute) throw std::invalid_argument("replace: null route");
  Entry* entry = entryOf(*oldRoute);
  if (!entry || entry->phase != Phase::present) throw std::logic_error("replace: the old route is not in the stack");
  if (newRoute->_navigator || newRoute->isDisposed()) throw std::logic_error("a route can be pushed only once");
  RouteRef old = oldRoute;
  newRoute->_navigator = this;
  newRoute->install();
  if (OverlayState* o = overlay(); o && !newRoute->overlayEntries().empty()) {
    OverlayEntry* firstOld = nullptr;
    for (auto& e : old->overlayEntries())
      if (e->mounted()) {
        firstOld = e.get();
        break;
      }
    if (firstOld) o->insertAll(newRoute->overlayEntries(), firstOld);
    else insertIntoOverlay(*newRoute, nullptr);
  }
  auto at = std::find_if(_history.begin(), _history.end(), [&old](const Entry& e) { return e.route == old; });
  _history.insert(at + 1, Entry{newRoute});
  newRoute->didReplace(old.get());
  old->didComplete({});
  disposeEntry(old);
  afterChange();
  for (auto& o : observers()) o->didReplace(newRoute.get(), old.get());
}

void NavigatorState::finalizeRoute(Route& route) {
  Entry* entry = entryOf(route);
  if (!entry) return;
  RouteRef keep = entry->route;
  if (entry->phase == Phase::present) {
    // A route that ended itself: treated as removed.
    Route* previous = lastPresentBefore(route);
    disposeEntry(keep);
    afterChange();
    for (auto& o : observers()) o->didRemove(*keep, previous);
    return;
  }
  // Routes replaced under a popped one were only waiting for its entrance; with it gone they go too.
  std::vector<RouteRef> replacedBelow;
  if (entry->phase == Phase::popping) {
    for (auto& e : _history) {
      if (e.route == keep) break;
      if (e.phase == Phase::replaced) replacedBelow.push_back(e.route);
      else if (e.phase == Phase::present) replacedBelow.clear();
    }
  }
  disposeEntry(keep);
  for (auto& r : replacedBelow) disposeEntry(r);
  afterChange();
}

void NavigatorState::disposeEntry(const RouteRef& route) {
  auto it = std::find_if(_history.begin(), _history.end(), [&route](const Entry& e) { return e.route == route; });
  if (it == _history.end()) return;
  _history.erase(it);
  route->dispose();
  // A route kept by someone else must not reach this navigator once it has left (the navigator may go first).
  route->_navigator = nullptr;
}

void NavigatorState::afterChange() {
  for (size_t i = 0; i < _history.size(); ++i) {
    Route* next = i + 1 < _history.size() ? _history[i + 1].route.get() : nullptr;
    if (_history[i].next != next) {
      _history[i].next = next;
      _history[i].route->didChangeNext(next);
    }
  }
  auto snapshot = _history;
  for (auto& e : snapshot) e.route->changedInternalState();
}

}  // namespace ui
