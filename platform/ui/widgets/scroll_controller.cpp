#include "platform/ui/widgets/scroll_controller.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace ui {

ScrollPosition::ScrollPosition(TickerProvider& vsync, ScrollPhysicsRef physics, Axis axis, double initialPixels)
    : _physics(physics ? std::move(physics) : defaultScrollPhysics()), _axis(axis), _pixels(initialPixels) {
  _ticker = vsync.createTicker([this](rt::Duration elapsed) { tick(elapsed); });
}

ScrollPosition::~ScrollPosition() {
  if (_ticker) _ticker->dispose();
  // Nobody waits forever on an animation whose scrollable went away.
  if (_animation && !_animation->isCompleted()) _animation->complete();
}

void ScrollPosition::dispose() {
  stopTicker();
  if (_animation && !_animation->isCompleted()) _animation->complete();
  _animation.reset();
  notify = nullptr;
  ChangeNotifier::dispose();
}

bool ScrollPosition::applyViewportDimension(double viewportDimension) {
  _hasViewport = true;
  _viewport = viewportDimension;
  return true;
}

bool ScrollPosition::applyContentDimensions(double minScrollExtent, double maxScrollExtent) {
  _min = minScrollExtent;
  _max = std::max(minScrollExtent, maxScrollExtent);
  _hasContent = true;
  // Out of range while nothing moves it: the content shrank below the offset (items removed), or an initial
  // offset is beyond what the content allows (a restored offset of a list that got shorter). Come back in.
  if (_activity == Activity::idle && metrics().outOfRange()) {
    _pixels = std::clamp(_pixels, _min, _max);
    return false;
  }
  return true;
}

void ScrollPosition::beginActivity(Activity activity, std::optional<DragStartDetails> drag) {
  bool wasScrolling = _activity != Activity::idle;
  stopTicker();
  if (_animation && activity != Activity::animate) {
    // An animation interrupted by a drag or a jump still completes its future.
    auto c = std::move(*_animation);
    _animation.reset();
    c.complete();
  }
  _activity = activity;
  if (!wasScrolling) send(ScrollStartNotification(metrics(), drag));
}

void ScrollPosition::stopTicker() {
  if (_ticker && _ticker->isActive()) _ticker->stop(true);
  _simulation.reset();
}

void ScrollPosition::goIdle() {
  bool wasScrolling = _activity != Activity::idle;
  stopTicker();
  if (_animation) {
    auto c = std::move(*_animation);
    _animation.reset();
    c.complete();
  }
  _activity = Activity::idle;
  updateUserDirection(ScrollDirection::idle);
  if (wasScrolling) send(ScrollEndNotification(metrics()));
}

double ScrollPosition::setPixels(double newPixels) {
  if (newPixels == _pixels) return 0.0;
  double overscroll = _physics->applyBoundaryConditions(metrics(), newPixels);
  double old = _pixels;
  _pixels = newPixels - overscroll;
  if (_pixels != old) {
    notifyListeners();
    send(ScrollUpdateNotification(metrics(), _pixels - old, _activity == Activity::drag));
  }
  if (overscroll != 0.0) send(OverscrollNotification(metrics(), overscroll, _activity == Activity::ballistic ? _simVelocity : 0.0));
  return overscroll;
}

void ScrollPosition::jumpTo(double value) {
  bool wasScrolling = _activity != Activity::idle;
  goIdle();
  if (value != _pixels) {
    double old = _pixels;
    if (!wasScrolling) send(ScrollStartNotification(metrics(), std::nullopt));
    _pixels = value;
    notifyListeners();
    send(ScrollUpdateNotification(metrics(), _pixels - old, false));
    send(ScrollEndNotification(metrics()));
  }
  // A jump past an edge settles back.
  if (_hasContent) goBallistic(0.0);
}

bool ScrollPosition::canPointerScroll(double delta) const {
  if (!_hasContent || delta == 0.0 || !_physics->shouldAcceptUserOffset(metrics())) return false;
  return delta > 0 ? _pixels < _max : _pixels > _min;
}

bool ScrollPosition::pointerScroll(double delta) {
  if (!canPointerScroll(delta)) return false;
  goIdle();
  double old = _pixels;
  send(ScrollStartNotification(metrics(), std::nullopt));
  updateUserDirection(delta > 0 ? ScrollDirection::forward : ScrollDirection::reverse);
  _pixels = std::clamp(_pixels + delta, _min, _max);
  notifyListeners();
  send(ScrollUpdateNotification(metrics(), _pixels - old, false));
  updateUserDirection(ScrollDirection::idle);
  send(ScrollEndNotification(metrics()));
  return true;
}

rt::Future<void> ScrollPosition::animateTo(double to, rt::Duration duration, CurveRef curve) {
  if (std::abs(to - _pixels) < _physics->tolerance().distance || duration.inMicroseconds() <= 0) {
    jumpTo(to);
    return rt::Future<void>::value();
  }
  beginActivity(Activity::animate);
  if (_animation) _animation->complete();
  _animation.emplace();
  auto future = _animation->future();
  _from = _pixels;
  _to = to;
  _durationMicros = double(duration.inMicroseconds());
  _curve = curve ? std::move(curve) : Curves::linear;
  _ticker->start();
  return future;
}

void ScrollPosition::hold() {
  if (_activity == Activity::ballistic || _activity == Activity::animate) goIdle();
}

void ScrollPosition::dragStart(const DragStartDetails& details) {
  beginActivity(Activity::drag, details);
}

void ScrollPosition::updateUserDirection(ScrollDirection d) {
  if (d == _userDirection) return;
  _userDirection = d;
  send(UserScrollNotification(metrics(), d));
}

void ScrollPosition::dragUpdate(double delta) {
  if (_activity != Activity::drag) return;
  if (delta == 0.0 || !_physics->shouldAcceptUserOffset(metrics())) return;
  updateUserDirection(delta > 0 ? ScrollDirection::forward : ScrollDirection::reverse);
  double adjusted = _physics->applyPhysicsToUserOffset(metrics(), delta);
  setPixels(_pixels + adjusted);
}

void ScrollPosition::dragEnd(double velocity) {
  if (_activity != Activity::drag) return;
  double maxV = _physics->maxFlingVelocity();
  velocity = std::clamp(velocity, -maxV, maxV);
  if (std::abs(velocity) < _physics->minFlingVelocity()) velocity = 0.0;
  if (!_physics->shouldAcceptUserOffset(metrics())) velocity = 0.0;
  goBallistic(velocity);
}

void ScrollPosition::goBallistic(double velocity) {
  SimulationRef sim = _hasContent ? _physics->createBallisticSimulation(metrics(), velocity) : nullptr;
  if (!sim) {
    goIdle();
    return;
  }
  beginActivity(Activity::ballistic);
  _simulation = std::move(sim);
  _simVelocity = velocity;
  _ticker->start();
}

void ScrollPosition::tick(rt::Duration elapsed) {
  double micros = double(elapsed.inMicroseconds());
  if (_activity == Activity::ballistic && _simulation) {
    double t = micros / 1e6;
    SimulationRef sim = _simulation;  // goIdle from a listener must not free it under us
    _simVelocity = sim->dx(t);
    double overscroll = setPixels(sim->x(t));
    if (_activity != Activity::ballistic || _simulation != sim) return;
    if (overscroll != 0.0 || sim->isDone(t)) goBallistic(0.0);
    return;
  }
  if (_activity == Activity::animate) {
    double t = _durationMicros > 0 ? std::clamp(micros / _durationMicros, 0.0, 1.0) : 1.0;
    double value = t >= 1.0 ? _to : _from + (_to - _from) * _curve->transform(t);
    double overscroll = setPixels(value);
    if (_activity != Activity::animate) return;
    if (overscroll != 0.0 || t >= 1.0) {
      goIdle();
      if (_hasContent) goBallistic(0.0);
    }
  }
}

// ---- controller ----

ScrollController::ScrollController() : ScrollController(Args{}) {}
std::shared_ptr<ScrollController> ScrollController::create() { return std::make_shared<ScrollController>(); }

// Scrollables detach before they go (they hold the controller), so nothing is left to unhook here.
ScrollController::~ScrollController() = default;

double ScrollController::initialScrollOffset() const {
  return _args.keepScrollOffset && _kept ? *_kept : _args.initialScrollOffset;
}

ScrollPosition& ScrollController::position() const {
  if (_positions.empty()) throw std::logic_error("ScrollController " + _args.debugLabel + " is not attached to any scroll view");
  if (_positions.size() > 1) throw std::logic_error("ScrollController " + _args.debugLabel + " is attached to several scroll views");
  return *_positions.front();
}

void ScrollController::jumpTo(double value) {
  auto positions = _positions;
  for (auto* p : positions) p->jumpTo(value);
}

rt::Future<void> ScrollController::animateTo(double offset, rt::Duration duration, CurveRef curve) {
  std::vector<rt::Future<void>> futures;
  auto positions = _positions;
  for (auto* p : positions) futures.push_back(p->animateTo(offset, duration, curve));
  if (futures.size() == 1) return futures.front();
  return rt::wait(std::move(futures));
}

std::unique_ptr<ScrollPosition> ScrollController::createScrollPosition(TickerProvider& vsync, ScrollPhysicsRef physics, Axis axis) {
  return std::make_unique<ScrollPosition>(vsync, std::move(physics), axis, initialScrollOffset());
}

void ScrollController::attach(ScrollPosition& position) {
  _positions.push_back(&position);
  ListenerId id = position.addListener([this, p = &position] {
    if (_args.keepScrollOffset) _kept = p->pixels();
    notifyListeners();
  });
  _listenerIds.push_back({&position, id});
}

void ScrollController::detach(ScrollPosition& position) {
  std::erase(_positions, &position);
  for (auto it = _listenerIds.begin(); it != _listenerIds.end(); ++it)
    if (it->first == &position) {
      if (!position.isDisposed()) position.removeListener(it->second);
      _listenerIds.erase(it);
      break;
    }
}

void ScrollController::dispose() {
  for (auto& [p, id] : _listenerIds)
    if (!p->isDisposed()) p->removeListener(id);
  _listenerIds.clear();
  _positions.clear();
  ChangeNotifier::dispose();
}

}  // namespace ui
