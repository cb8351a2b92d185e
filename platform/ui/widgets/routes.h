// Routes that animate in and out (transition routes), modal routes with a barrier and a page that can read its
// route (ModalRoute::of), pop guards (PopScope), and the page routes: the platform's horizontal slide (a
// full-screen dialog slides up instead), a fade, and a page-route builder with its own transitions and
// durations; popup routes are the see-through modal routes dialogs and sheets build on.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/runtime/duration.h"
#include "platform/ui/animation/animation.h"
#include "platform/ui/animation/animation_controller.h"
#include "platform/ui/painting/color.h"
#include "platform/ui/widgets/navigator.h"

namespace ui {

// Shows another animation's value and status, and can switch to a new one (a stopped 0 when it has none).
class ProxyAnimation final : public Animation<double> {
 public:
  explicit ProxyAnimation(AnimationRef<double> parent = nullptr);
  ~ProxyAnimation() override;
  ProxyAnimation(const ProxyAnimation&) = delete;
  ProxyAnimation& operator=(const ProxyAnimation&) = delete;
  const AnimationRef<double>& parent() const { return _parent; }
  void setParent(AnimationRef<double> parent);
  double value() const override { return _parent ? _parent->value() : 0.0; }
  AnimationStatus status() const override { return _parent ? _parent->status() : AnimationStatus::dismissed; }
  ListenerId addListener(VoidCallback listener) override { return _listeners.add(std::move(listener)); }
  void removeListener(ListenerId id) override { _listeners.remove(id); }
  ListenerId addStatusListener(AnimationStatusListener listener) override { return _statusListeners.add(std::move(listener)); }
  void removeStatusListener(ListenerId id) override { _statusListeners.remove(id); }

 private:
  void attach();
  void detach();
  AnimationRef<double> _parent;
  ListenerId _parentListener = 0, _parentStatusListener = 0;
  CallbackList<> _listeners;
  CallbackList<AnimationStatus> _statusListeners;
};

// A route with an entrance and an exit driven by one controller (ticking on the navigator's vsync).
class TransitionRoute : public Route {
 public:
  using Route::Route;
  virtual rt::Duration transitionDuration() const = 0;
  virtual rt::Duration reverseTransitionDuration() const { return transitionDuration(); }
  // 0 → 1 as the route comes in, 1 → 0 as it goes; null before install.
  AnimationRef<double> animation() const { return _controller; }
  AnimationController* controller() const { return _controller.get(); }
  // Follows the animation of the route pushed above this one (0 when none), so this page can move aside.
  AnimationRef<double> secondaryAnimation() const { return _secondary; }
  // A finger drives the animation (a back swipe): transitions follow it linearly until the next run ends.
  bool userGestureInProgress() const { return _userGesture; }
  void setUserGestureInProgress(bool value) { _userGesture = value; }
  // Whether `next`'s entrance should move this route (drive its secondary animation).
  virtual bool canTransitionTo(const TransitionRoute& next) const {
    (void)next;
    return true;
  }

  void install() override;
  rt::Future<void> didPush() override;
  void didAdd() override;
  void didReplace(Route* oldRoute) override;
  bool didPop(std::any result) override;
  void didChangeNext(Route* nextRoute) override;
  void dispose() override;

 protected:
  virtual void handleStatusChanged(AnimationStatus status);

 private:
  void updateSecondary(Route* nextRoute);
  std::shared_ptr<AnimationController> _controller;
  std::shared_ptr<ProxyAnimation> _secondary = std::make_shared<ProxyAnimation>();
  ListenerId _statusListener = 0;
  bool _popping = false;
  bool _userGesture = false;
};

// Something inside a modal route that may refuse a pop (see PopScope).
class PopEntry {
 public:
  virtual ~PopEntry() = default;
  virtual bool canPop() const = 0;
  virtual void onPopInvoked(bool didPop, const std::any& result) = 0;
};

// A transition route that blocks what lies below with a barrier and shows a page. Widgets inside find it with
// ModalRoute::of(context).
class ModalRoute : public TransitionRoute {
 public:
  using TransitionRoute::TransitionRoute;

  // The route whose page encloses the context (null when none). The context rebuilds when the route's
  // isCurrent or canPop changes.
  static ModalRoute* of(BuildContext& context);

  virtual WidgetRef buildPage(BuildContext& context, AnimationRef<double> animation, AnimationRef<double> secondaryAnimation) = 0;
  virtual WidgetRef buildTransitions(BuildContext& context, AnimationRef<double> animation, AnimationRef<double> secondaryAnimation,
                                     WidgetRef child) {
    (void)context;
    (void)animation;
    (void)secondaryAnimation;
    return child;
  }
  // A tap on the barrier asks the navigator to maybePop.
  virtual bool barrierDismissible() const = 0;
  // Absent: the barrier is invisible (it still blocks what lies below).
  virtual std::optional<Color> barrierColor() const = 0;
  // Kept (offstage) while an opaque route covers it.
  virtual bool maintainState() const { return true; }

  void registerPopEntry(PopEntry& entry);
  void unregisterPopEntry(PopEntry& entry);
  RoutePopDisposition popDisposition() const override;
  void onPopInvoked(bool didPop, const std::any& result) override;
  void changedInternalState() override;
  void dispose() override;

 protected:
  std::vector<OverlayEntryRef> createOverlayEntries() override;

 private:
  friend class ModalScopeState;
  std::vector<PopEntry*> _popEntries;
  State* _scope = nullptr;
};

// A modal route that covers the whole screen (opaque, no barrier of its own).
class PageRoute : public ModalRoute {
 public:
  PageRoute(RouteSettings settings, bool fullscreenDialog) : ModalRoute(std::move(settings)), _fullscreenDialog(fullscreenDialog) {}
  bool fullscreenDialog() const { return _fullscreenDialog; }
  bool opaque() const override { return true; }
  bool barrierDismissible() const override { return false; }
  std::optional<Color> barrierColor() const override { return std::nullopt; }
  // A page moves aside only for another page that is not a full-screen dialog.
  bool canTransitionTo(const TransitionRoute& next) const override;

 private:
  bool _fullscreenDialog;
};

inline constexpr rt::Duration kDefaultPageTransitionDuration = rt::Duration::milliseconds(300);
// The width of the left-edge strip a back swipe starts in.
inline constexpr double kBackSwipeEdgeWidth = 20;

// The platform's page route: the new page slides in from the right edge while the page below moves a third
// of the way left; a full-screen dialog slides up from the bottom and leaves the page below in place. A drag
// from the left edge takes the page back (system back by gesture), as far as its pop guards allow.
class PlatformPageRoute : public PageRoute {
 public:
  struct Args {
    RouteSettings settings;
    bool fullscreenDialog = false;
    bool maintainState = true;
    rt::Duration transitionDuration = kDefaultPageTransitionDuration;
    // Default: the transition duration.
    std::optional<rt::Duration> reverseTransitionDuration;
    WidgetBuilder builder;
  };
  explicit PlatformPageRoute(Args a);
  static std::shared_ptr<PlatformPageRoute> create(Args a) { return std::make_shared<PlatformPageRoute>(std::move(a)); }
  rt::Duration transitionDuration() const override { return _args.transitionDuration; }
  rt::Duration reverseTransitionDuration() const override {
    return _args.reverseTransitionDuration.value_or(_args.transitionDuration);
  }
  bool maintainState() const override { return _args.maintainState; }
  WidgetRef buildPage(BuildContext& context, AnimationRef<double> animation, AnimationRef<double> secondaryAnimation) override;
  WidgetRef buildTransitions(BuildContext& context, AnimationRef<double> animation, AnimationRef<double> secondaryAnimation,
                             WidgetRef child) override;

 private:
  Args _args;
};

using RoutePageBuilder =
    std::function<WidgetRef(BuildContext& context, AnimationRef<double> animation, AnimationRef<double> secondaryAnimation)>;
using RouteTransitionsBuilder = std::function<WidgetRef(BuildContext& context, AnimationRef<double> animation,
                                                        AnimationRef<double> secondaryAnimation, WidgetRef child)>;

// A page route made of a page builder and a transitions builder (none: the page as it is).
class PageRouteBuilder : public PageRoute {
 public:
  struct Args {
    std::optional<Color> barrierColor;
    RouteSettings settings;
    rt::Duration transitionDuration = kDefaultPageTransitionDuration;
    rt::Duration reverseTransitionDuration = kDefaultPageTransitionDuration;
    bool opaque = true;
    bool barrierDismissible = false;
    bool maintainState = true;
    bool fullscreenDialog = false;
    RouteTransitionsBuilder transitionsBuilder;
    RoutePageBuilder pageBuilder;
  };
  explicit PageRouteBuilder(Args a);
  static std::shared_ptr<PageRouteBuilder> create(Args a) { return std::make_shared<PageRouteBuilder>(std::move(a)); }
  // A page that fades in over `duration` (and out over the same).
  static std::shared_ptr<PageRouteBuilder> fade(WidgetBuilder builder, RouteSettings settings = {},
                                                rt::Duration duration = kDefaultPageTransitionDuration);

  rt::Duration transitionDuration() const override { return _args.transitionDuration; }
  rt::Duration reverseTransitionDuration() const override { return _args.reverseTransitionDuration; }
  bool opaque() const override { return _args.opaque; }
  bool barrierDismissible() const override { return _args.barrierDismissible; }
  std::optional<Color> barrierColor() const override { return _args.barrierColor; }
  bool maintainState() const override { return _args.maintainState; }
  WidgetRef buildPage(BuildContext& context, AnimationRef<double> animation, AnimationRef<double> secondaryAnimation) override;
  WidgetRef buildTransitions(BuildContext& context, AnimationRef<double> animation, AnimationRef<double> secondaryAnimation,
                             WidgetRef child) override;

 private:
  Args _args;
};

// A modal route that lets the routes below show through (dialogs, sheets).
class PopupRoute : public ModalRoute {
 public:
  using ModalRoute::ModalRoute;
  bool opaque() const override { return false; }
};

// Blocks pointers to what lies below; a tap calls onDismiss when dismissible.
class ModalBarrier : public StatelessWidget {
 public:
  struct Args {
    Key key;
    std::optional<Color> color;
    bool dismissible = true;
    std::optional<std::string> semanticsLabel;
    std::function<void()> onDismiss;
  };
  explicit ModalBarrier(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  WidgetRef build(BuildContext& context) const override;
};

// A pop guard: while canPop is false, system back and barrier taps leave the enclosing route in place.
// onPopInvoked hears of every pop asked for (didPop false when this guard refused it).
class PopScope : public StatefulWidget {
 public:
  struct Args {
    Key key;
    bool canPop = true;
    std::function<void(bool didPop, const std::any& result)> onPopInvoked;
    WidgetRef child;
  };
  explicit PopScope(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::shared_ptr<State> createState() const override;
};

}  // namespace ui
