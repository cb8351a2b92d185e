// Transient bars (toasts): a messenger above the screens shows one floating bar at a time near the bottom edge.
// Bars asked for meanwhile wait in a queue; each slides in, stays for its duration, slides out, and the next
// follows. Removing the current bar drops it at once, hiding it lets it slide out first.
#pragma once

#include <deque>
#include <memory>

#include "platform/runtime/duration.h"
#include "platform/runtime/future.h"
#include "platform/runtime/timer.h"
#include "platform/ui/animation/animation_controller.h"
#include "platform/ui/painting/color.h"
#include "platform/ui/widgets/framework.h"
#include "platform/ui/widgets/ticker_provider.h"

namespace ui {

enum class SnackBarClosedReason { action, dismiss, swipe, hide, remove, timeout };

// The bar: a dark rounded card floating above the bottom edge with its content.
class SnackBar : public StatelessWidget {
 public:
  struct Args {
    Key key;
    EdgeInsets margin = EdgeInsets::fromLTRB(15, 5, 15, 10);
    EdgeInsets padding = EdgeInsets::symmetric({.vertical = 14, .horizontal = 16});
    Color backgroundColor = Color(0xFF323232);
    double cornerRadius = 4;
    rt::Duration duration = rt::Duration::milliseconds(4000);
    WidgetRef content;
  };
  explicit SnackBar(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  WidgetRef build(BuildContext& context) const override;
};

class ScaffoldMessengerState;

namespace detail {
struct SnackBarEntry {
  std::shared_ptr<const SnackBar> bar;
  rt::Completer<SnackBarClosedReason> closed;
  std::weak_ptr<State> messenger;
};
}  // namespace detail

// One shown (or queued) bar.
class SnackBarController {
 public:
  // Completes once the bar has gone, with why.
  rt::Future<SnackBarClosedReason> closed() const { return _entry->closed.future(); }
  // Hides the bar (slides it out), or drops it from the queue when it has not shown yet.
  void close();

 private:
  friend class ScaffoldMessengerState;
  explicit SnackBarController(std::shared_ptr<detail::SnackBarEntry> entry) : _entry(std::move(entry)) {}
  std::shared_ptr<detail::SnackBarEntry> _entry;
};

class ScaffoldMessenger : public StatefulWidget {
 public:
  struct Args {
    Key key;
    WidgetRef child;
  };
  explicit ScaffoldMessenger(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::shared_ptr<State> createState() const override;

  // The nearest messenger; throws std::logic_error when there is none.
  static ScaffoldMessengerState& of(BuildContext& context);
  static ScaffoldMessengerState* maybeOf(BuildContext& context);
};

class ScaffoldMessengerState : public SingleTickerProviderStateMixin<StateOf<ScaffoldMessenger>> {
 public:
  static constexpr rt::Duration kTransitionDuration = rt::Duration::milliseconds(250);

  // Shows the bar now when none is showing, otherwise after those queued before it.
  SnackBarController showSnackBar(SnackBar bar);
  // Slides the current bar out; the next one follows.
  void hideCurrentSnackBar(SnackBarClosedReason reason = SnackBarClosedReason::hide);
  // Takes the current bar away at once; the next one shows.
  void removeCurrentSnackBar(SnackBarClosedReason reason = SnackBarClosedReason::remove);
  // Drops the queued bars and hides the current one.
  void clearSnackBars();
  // The bar showing now (null when none), and how many wait.
  const SnackBar* currentSnackBar() const { return _queue.empty() ? nullptr : _queue.front()->bar.get(); }
  size_t queuedCount() const { return _queue.empty() ? 0 : _queue.size() - 1; }

  void initState() override;
  void dispose() override;
  WidgetRef build(BuildContext& context) override;

 private:
  friend class SnackBarController;
  void close(const std::shared_ptr<detail::SnackBarEntry>& entry, SnackBarClosedReason reason);
  void showNext();
  void statusChanged(AnimationStatus status);
  void finishCurrent(SnackBarClosedReason reason);

  std::deque<std::shared_ptr<detail::SnackBarEntry>> _queue;
  std::shared_ptr<AnimationController> _controller;
  rt::Timer _timer;
  std::optional<SnackBarClosedReason> _hiding;
};

}  // namespace ui
