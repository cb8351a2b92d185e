// Scroll positions and the controllers that read and move them. A position is one scrollable's offset with
// its extents, physics and current activity (idle, a drag, a ballistic run, an animation); it is made by the
// scrollable and attached to the controller the app holds, which jumps or animates it and tells listeners.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/change_notifier.h"
#include "platform/runtime/duration.h"
#include "platform/runtime/future.h"
#include "platform/ui/animation/curves.h"
#include "platform/ui/scheduler/ticker.h"
#include "platform/ui/widgets/scroll_notification.h"

namespace ui {

class ScrollPosition : public ChangeNotifier {
 public:
  ScrollPosition(TickerProvider& vsync, ScrollPhysicsRef physics, Axis axis, double initialPixels);
  ~ScrollPosition() override;

  double pixels() const { return _pixels; }
  double minScrollExtent() const { return _min; }
  double maxScrollExtent() const { return _max; }
  double viewportDimension() const { return _viewport; }
  bool hasContentDimensions() const { return _hasContent; }
  Axis axis() const { return _axis; }
  ScrollMetrics metrics() const { return {_min, _max, _pixels, _viewport, _axis}; }
  const ScrollPhysicsRef& physics() const { return _physics; }
  void setPhysics(ScrollPhysicsRef physics) { _physics = physics ? std::move(physics) : defaultScrollPhysics(); }
  bool isScrolling() const { return _activity != Activity::idle; }
  ScrollDirection userScrollDirection() const { return _userDirection; }

  // ---- from the viewport, during layout ----
  // Return false when they moved the offset (the viewport lays out again).
  virtual bool applyViewportDimension(double viewportDimension);
  bool applyContentDimensions(double minScrollExtent, double maxScrollExtent);

  // ---- moving ----
  // Moves at once (clamped by nothing: a jump past an edge is corrected by a ballistic settle).
  void jumpTo(double value);
  // Animates to `to`; the future completes at the end, or when a drag or jump interrupts it.
  rt::Future<void> animateTo(double to, rt::Duration duration, CurveRef curve = nullptr);
  // Moves to `newPixels` through the physics' boundary conditions; returns the overscroll held back.
  double setPixels(double newPixels);
  // Changes the offset without notifying anyone (a viewport correcting during layout).
  void correctPixels(double value) { _pixels = value; }

  // ---- a wheel or trackpad signal, from the scrollable ----
  // Whether a signal of `delta` (scroll offset terms) would move it: content is laid out, the physics lets the
  // user scroll, and it is not already at its end in that direction.
  bool canPointerScroll(double delta) const;
  // Moves by `delta` at once, clamped to the extents (a wheel neither overscrolls nor flings); stops a running
  // ballistic or animation first. False, moving nothing, when canPointerScroll is false.
  bool pointerScroll(double delta);

  // ---- a user drag, from the scrollable ----
  void dragStart(const DragStartDetails& details);
  // `delta` in scroll offset terms (positive moves to larger offsets).
  void dragUpdate(double delta);
  // Continues with a ballistic run at `velocity` (scroll offset terms).
  void dragEnd(double velocity);
  void dragCancel() { dragEnd(0); }
  // A pointer came down: stops a ballistic run or an animation where it is.
  void hold();
  // Runs the physics' ballistic simulation (settling back into range when velocity is 0).
  void goBallistic(double velocity);
  void goIdle();

  // Where notifications go (the scrollable dispatches them from its context); may be empty.
  std::function<void(const Notification&)> notify;

  ListenerId addListener(VoidCallback l) override { return ChangeNotifier::addListener(std::move(l)); }
  void removeListener(ListenerId id) override { ChangeNotifier::removeListener(id); }
  void dispose() override;
  // Expires when the position is destroyed (render objects that may outlive it check it first).
  std::weak_ptr<const bool> lifetime() const { return _alive; }

 private:
  enum class Activity { idle, drag, ballistic, animate };
  void beginActivity(Activity activity, std::optional<DragStartDetails> drag = std::nullopt);
  void stopTicker();
  void tick(rt::Duration elapsed);
  void send(const Notification& n) {
    if (notify) notify(n);
  }
  void updateUserDirection(ScrollDirection d);

  ScrollPhysicsRef _physics;
  Axis _axis;
  double _pixels;
  double _min = 0, _max = 0, _viewport = 0;
  bool _hasContent = false, _hasViewport = false;
  Activity _activity = Activity::idle;
  ScrollDirection _userDirection = ScrollDirection::idle;
  std::unique_ptr<Ticker> _ticker;
  SimulationRef _simulation;
  double _simVelocity = 0;
  // animateTo
  double _from = 0, _to = 0, _durationMicros = 0;
  CurveRef _curve;
  std::optional<rt::Completer<void>> _animation;
  std::shared_ptr<const bool> _alive = std::make_shared<const bool>(true);
};

// Reads and moves the positions of the scrollables it is given to (usually one). Held by shared_ptr in the
// state that owns it; listeners hear every offset change of every attached position.
class ScrollController : public ChangeNotifier {
 public:
  struct Args {
    double initialScrollOffset = 0;
    // Remembers the offset when the scrollable goes and comes back (a tab rebuilt).
    bool keepScrollOffset = true;
    std::string debugLabel;
  };
  ScrollController();
  explicit ScrollController(Args a) : _args(std::move(a)) {}
  static std::shared_ptr<ScrollController> create();
  static std::shared_ptr<ScrollController> create(Args a) { return std::make_shared<ScrollController>(std::move(a)); }
  ~ScrollController() override;

  double initialScrollOffset() const;
  bool hasClients() const { return !_positions.empty(); }
  const std::vector<ScrollPosition*>& positions() const { return _positions; }
  // The one attached position; throws std::logic_error with none or several.
  ScrollPosition& position() const;
  // The offset of the one position.
  double offset() const { return position().pixels(); }

  void jumpTo(double value);
  rt::Future<void> animateTo(double offset, rt::Duration duration, CurveRef curve = nullptr);

  // Called by scrollables.
  virtual std::unique_ptr<ScrollPosition> createScrollPosition(TickerProvider& vsync, ScrollPhysicsRef physics, Axis axis);
  virtual void attach(ScrollPosition& position);
  virtual void detach(ScrollPosition& position);

  ListenerId addListener(VoidCallback l) override { return ChangeNotifier::addListener(std::move(l)); }
  void removeListener(ListenerId id) override { ChangeNotifier::removeListener(id); }
  void dispose() override;

 protected:
  Args _args;
  std::optional<double> _kept;

 private:
  std::vector<ScrollPosition*> _positions;
  std::vector<std::pair<ScrollPosition*, ListenerId>> _listenerIds;
};

using ScrollControllerRef = std::shared_ptr<ScrollController>;

}  // namespace ui
