// The navigator: a stack of routes shown through an overlay. Routes are pushed directly or by name (through a
// route factory), popped with a result that completes the future their push returned, replaced, removed and
// popped up to a predicate; observers hear of each change, and system back asks the top route's pop guards.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/runtime/future.h"
#include "platform/ui/widgets/framework.h"
#include "platform/ui/widgets/overlay.h"
#include "platform/ui/widgets/ticker_provider.h"

namespace ui {

class NavigatorState;
class Route;
using RouteRef = std::shared_ptr<Route>;

struct RouteSettings {
  // Absent for a route pushed without a name.
  std::optional<std::string> name;
  std::any arguments;
};

// What system back (or a barrier tap) does with the top route.
enum class RoutePopDisposition { pop, doNotPop, bubble };

// One screen or surface of a navigator. Held by shared_ptr; the navigator drives the lifecycle calls.
class Route : public std::enable_shared_from_this<Route> {
 public:
  explicit Route(RouteSettings settings = {}) : _settings(std::move(settings)) {}
  virtual ~Route() = default;
  Route(const Route&) = delete;
  Route& operator=(const Route&) = delete;

  const RouteSettings& settings() const { return _settings; }
  NavigatorState* navigator() const { return _navigator; }
  const std::vector<OverlayEntryRef>& overlayEntries() const { return _overlayEntries; }
  // Covers the routes below it completely once shown.
  virtual bool opaque() const { return false; }

  // The top route still in the stack (not being popped or replaced).
  bool isCurrent() const;
  // The bottom route still in the stack.
  bool isFirst() const;
  // In the stack and not leaving it.
  bool isActive() const;
  // Whether popping this route would leave another below it.
  bool canPop() const { return isActive() && !isFirst(); }

  // Completes with the pop result (no value: popped without one, removed, or the navigator went away).
  rt::Future<std::any> popped() const { return _popCompleter.future(); }
  bool isPopped() const { return _popCompleter.isCompleted(); }

  // What system back does when this route is on top.
  virtual RoutePopDisposition popDisposition() const { return isFirst() ? RoutePopDisposition::bubble : RoutePopDisposition::pop; }
  // Told when a pop was asked for: didPop false when a guard refused it.
  virtual void onPopInvoked(bool didPop, const std::any& result) {
    (void)didPop;
    (void)result;
  }

  // ---- lifecycle, called by the navigator ----
  // Creates the overlay entries (once, before the route is first shown).
  virtual void install();
  // Shown by a push; completes when the entrance has finished.
  virtual rt::Future<void> didPush();
  // Shown without an entrance (the initial route).
  virtual void didAdd() {}
  // Took the place of `oldRoute` without an entrance.
  virtual void didReplace(Route* oldRoute) { (void)oldRoute; }
  // Asked to leave with `result`. False refuses; otherwise the route completes its future and, once any exit
  // has finished, calls navigator()->finalizeRoute(*this).
  virtual bool didPop(std::any result);
  virtual void didComplete(std::any result);
  // The route above this one changed (null: none) or was popped.
  virtual void didChangeNext(Route* nextRoute) { (void)nextRoute; }
  virtual void didPopNext(Route* nextRoute) { (void)nextRoute; }
  // Called when the navigator's stack changed (for routes that show whether they are current).
  virtual void changedInternalState() {}
  // Leaves the overlay for good.
  virtual void dispose();
  bool isDisposed() const { return _disposed; }

  // A predicate for popUntil: the route named `name`.
  static std::function<bool(const Route&)> withName(std::string name);

 protected:
  virtual std::vector<OverlayEntryRef> createOverlayEntries() { return {}; }

 private:
  friend class NavigatorState;
  RouteSettings _settings;
  NavigatorState* _navigator = nullptr;
  std::vector<OverlayEntryRef> _overlayEntries;
  rt::Completer<std::any> _popCompleter;
  bool _disposed = false;
};

// Hears of every change to a navigator's stack. `previousRoute` is the route below (null when none).
class NavigatorObserver {
 public:
  virtual ~NavigatorObserver() = default;
  virtual void didPush(Route& route, Route* previousRoute) {
    (void)route;
    (void)previousRoute;
  }
  virtual void didPop(Route& route, Route* previousRoute) {
    (void)route;
    (void)previousRoute;
  }
  virtual void didReplace(Route* newRoute, Route* oldRoute) {
    (void)newRoute;
    (void)oldRoute;
  }
  virtual void didRemove(Route& route, Route* previousRoute) {
    (void)route;
    (void)previousRoute;
  }
};

// A widget's interest in its route's visibility (through a RouteObserver).
class RouteAware {
 public:
  virtual ~RouteAware() = default;
  // The route was pushed (told at once on subscribing, as the route is then on its way in).
  virtual void didPush() {}
  virtual void didPop() {}
  // A route was pushed above this one / the route above was popped, so this one shows again.
  virtual void didPushNext() {}
  virtual void didPopNext() {}
};

// An observer that tells route-aware subscribers when their route is pushed or popped and when routes above
// it come and go. Replacements and removals tell subscribers nothing.
class RouteObserver : public NavigatorObserver {
 public:
  void subscribe(RouteAware& routeAware, Route& route);
  // From every route it was subscribed to.
  void unsubscribe(RouteAware& routeAware);
  bool debugObservingRoute(const Route& route) const;
  void didPush(Route& route, Route* previousRoute) override;
  void didPop(Route& route, Route* previousRoute) override;

 private:
  struct Subscription {
    std::weak_ptr<Route> route;
    std::vector<RouteAware*> subscribers;
  };
  std::vector<RouteAware*> subscribersOf(Route* route);
  std::unordered_map<Route*, Subscription> _listeners;
};

using RouteFactory = std::function<RouteRef(const RouteSettings& settings)>;

// Which navigator a show-function (showDialog, showModalBottomSheet) pushes its route on.
enum class UseNavigator { nearest, root };

class Navigator : public StatefulWidget {
 public:
  struct Args {
    Key key;
    // The name the first route is generated for.
    std::string initialRoute = "/";
    std::vector<std::shared_ptr<NavigatorObserver>> observers;
    RouteFactory onGenerateRoute;
    // For names onGenerateRoute gives no route for.
    RouteFactory onUnknownRoute;
  };
  explicit Navigator(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::shared_ptr<State> createState() const override;

  // The nearest navigator enclosing (or being) the context; the outermost with rootNavigator. Throws
  // std::logic_error when there is none.
  static NavigatorState& of(BuildContext& context, bool rootNavigator = false);
  static NavigatorState* maybeOf(BuildContext& context, bool rootNavigator = false);
  // System back for the app: the outermost navigator mounted last asks its top route. False when there is no
  // navigator or the top route lets back bubble (the app would close).
  static rt::Future<bool> handleSystemBack();
};

class NavigatorState : public TickerProviderStateMixin<StateOf<Navigator>> {
 public:
  // A result-typed push: the future gives the pop result as T (nothing when popped without one); a result of
  // another type fails it with std::bad_any_cast.
  template <class T = std::any>
  rt::Future<std::optional<T>> push(RouteRef route) {
    return typedResult<T>(pushRoute(std::move(route)));
  }
  template <class T = std::any>
  rt::Future<std::optional<T>> pushNamed(std::string name, std::any arguments = {}) {
    return typedResult<T>(pushRoute(routeNamed(std::move(name), std::move(arguments))));
  }
  // Pushes `route` and completes the current top route with `result`; the old route goes once the new one is in.
  template <class T = std::any>
  rt::Future<std::optional<T>> pushReplacement(RouteRef route, std::any result = {}) {
    return typedResult<T>(pushReplacementRoute(std::move(route), std::move(result)));
  }
  template <class T = std::any>
  rt::Future<std::optional<T>> pushReplacementNamed(std::string name, std::any arguments = {}, std::any result = {}) {
    return typedResult<T>(pushReplacementRoute(routeNamed(std::move(name), std::move(arguments)), std::move(result)));
  }
  // Pushes `route`, then removes the routes below it until `predicate` holds for one.
  template <class T = std::any>
  rt::Future<std::optional<T>> pushAndRemoveUntil(RouteRef route, std::function<bool(const Route&)> predicate) {
    auto f = pushRoute(std::move(route));
    removeBelowTopUntil(std::move(predicate));
    return typedResult<T>(f);
  }

  rt::Future<std::any> pushRoute(RouteRef route);
  rt::Future<std::any> pushReplacementRoute(RouteRef route, std::any result);
  // The route the factory makes for a name (the unknown-route factory's when it makes none). Throws
  // std::logic_error when neither gives one.
  RouteRef routeNamed(std::string name, std::any arguments = {});

  // Pops the top route with `result`, past any pop guard (which is told). Throws std::logic_error on the first
  // route: a navigator never empties itself.
  void pop(std::any result = {});
  void pop(const char* result) { pop(std::any(std::string(result))); }
  bool canPop() const;
  // Pops unless a guard refuses (the guard is told) or the top route is the first. True when handled (popped
  // or refused), false when back should go to the system.
  rt::Future<bool> maybePop(std::any result = {});
  void popUntil(std::function<bool(const Route&)> predicate);
  // Takes a route out at once, without an exit; its future completes with `result`.
  void removeRoute(const RouteRef& route, std::any result = {});
  // Puts `newRoute` in `oldRoute`'s place at once; the old route's future completes with nothing.
  void replace(const RouteRef& oldRoute, RouteRef newRoute);
  // Called by a route whose exit has finished.
  void finalizeRoute(Route& route);

  // The routes in the stack, bottom to top (those leaving it are left out).
  std::vector<RouteRef> routes() const;
  RouteRef currentRoute() const;
  OverlayState* overlay() const { return _overlayKey.currentState(); }
  TickerProvider& vsync() { return *this; }
  const std::vector<std::shared_ptr<NavigatorObserver>>& observers() const { return widget().args.observers; }

  void initState() override;
  void dispose() override;
  WidgetRef build(BuildContext& context) override;

  // ---- used by routes ----
  bool isCurrentRoute(const Route& route) const;
  bool isFirstRoute(const Route& route) const;
  bool isActiveRoute(const Route& route) const;

 private:
  enum class Phase { present, popping, replaced, disposed };
  struct Entry {
    RouteRef route;
    Phase phase = Phase::present;
    Route* next = nullptr;
  };

  template <class T>
  static rt::Future<std::optional<T>> typedResult(rt::Future<std::any> raw) {
    std::any value = co_await raw;
    if (!value.has_value()) co_return std::optional<T>();
    if constexpr (std::is_same_v<T, std::any>) {
      co_return std::optional<T>(std::move(value));
    } else {
      co_return std::optional<T>(std::any_cast<T>(std::move(value)));
    }
  }

  rt::Future<void> finalizeAfterEntrance(rt::Future<void> entrance, RouteRef old);
  void insertIntoOverlay(Route& route, Route* below);
  Entry* entryOf(const Route& route);
  const Entry* entryOf(const Route& route) const;
  Route* lastPresentBefore(const Route& route) const;
  Route* topPresent() const;
  void removeBelowTopUntil(std::function<bool(const Route&)> predicate);
  void disposeEntry(const RouteRef& route);
  // Tells routes about their new neighbours and status after any change.
  void afterChange();

  std::vector<Entry> _history;
  GlobalKey<OverlayState> _overlayKey{"navigator overlay"};
  bool _disposing = false;
};

}  // namespace ui
