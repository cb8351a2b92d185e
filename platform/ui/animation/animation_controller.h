// The animation controller: a value between two bounds (0 and 1 by default) that runs forward, in reverse,
// to a target or in a loop, one step per frame from a ticker. Runs return a future that completes when the
// run ends on its own (not when it is stopped or replaced).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/duration.h"
#include "platform/runtime/future.h"
#include "platform/ui/animation/animation.h"
#include "platform/ui/animation/simulation.h"
#include "platform/ui/scheduler/ticker.h"

namespace ui {

class AnimationController final : public Animation<double> {
 public:
  struct Args {
    std::optional<rt::Duration> duration;
    // The length of a reverse run; default: duration.
    std::optional<rt::Duration> reverseDuration;
    std::optional<double> value;  // default: lowerBound
    double lowerBound = 0.0;
    double upperBound = 1.0;
    std::string debugLabel;
  };
  AnimationController(TickerProvider& vsync, Args a);
  static std::shared_ptr<AnimationController> create(TickerProvider& vsync, Args a) {
    return std::make_shared<AnimationController>(vsync, std::move(a));
  }
  ~AnimationController() override;

  double value() const override { return _value; }
  AnimationStatus status() const override { return _status; }
  // Stops any run and jumps (clamped to the bounds); listeners and, on a change, status listeners are told.
  void setValue(double value);
  // Jumps to the lower bound.
  void reset() { setValue(_lowerBound); }
  double lowerBound() const { return _lowerBound; }
  double upperBound() const { return _upperBound; }
  std::optional<rt::Duration> duration() const { return _duration; }
  void setDuration(std::optional<rt::Duration> d) { _duration = d; }
  std::optional<rt::Duration> reverseDuration() const { return _reverseDuration; }
  void setReverseDuration(std::optional<rt::Duration> d) { _reverseDuration = d; }
  // The value's rate of change per second (0 when idle).
  double velocity() const { return _velocity; }
  // Time since the current run started (dilated), or nothing when idle.
  std::optional<rt::Duration> lastElapsedDuration() const { return _lastElapsed; }
  bool isAnimatingNow() const { return _ticker && _ticker->isActive(); }

  // Runs to the upper bound (from `from` when given) over the part of `duration` left to travel.
  // Throws std::logic_error without a duration, or after dispose.
  rt::Future<void> forward(std::optional<double> from = std::nullopt);
  rt::Future<void> reverse(std::optional<double> from = std::nullopt);
  // Runs to `target` (status forward) over `duration` (default: the controller's, scaled by distance).
  rt::Future<void> animateTo(double target, std::optional<rt::Duration> duration = std::nullopt, CurveRef curve = nullptr);
  // The same, with status reverse and the reverse duration.
  rt::Future<void> animateBack(double target, std::optional<rt::Duration> duration = std::nullopt, CurveRef curve = nullptr);
  struct RepeatArgs {
    std::optional<double> min;  // default: lowerBound
    std::optional<double> max;  // default: upperBound
    bool reverse = false;       // swing back and forth instead of jumping back to min
    std::optional<rt::Duration> period;  // one leg; default: duration
    std::optional<int> count;  // legs before stopping; default: forever
  };
  // Runs a physics simulation (time in seconds, dilated like every run) until it is done; the value is
  // clamped to the bounds. Status forward.
  rt::Future<void> animateWith(SimulationRef simulation);
  // The same with status reverse.
  rt::Future<void> animateBackWith(SimulationRef simulation);
  // Flings towards the upper bound (velocity > 0) or the lower one with a critically damped spring (or `spring`),
  // starting at `velocity` units a second.
  rt::Future<void> fling(double velocity = 1.0, std::optional<SpringDescription> spring = std::nullopt);
  // Loops from the current value; the future completes only after `count` legs.
  rt::Future<void> repeat(RepeatArgs a);
  rt::Future<void> repeat();
  // Stops where it is; the run's future stays pending (canceled) or completes.
  void stop(bool canceled = true);
  // Stops ticking for good; later calls that would run throw.
  void dispose();
  bool isDisposed() const { return _disposed; }

  ListenerId addListener(VoidCallback listener) override { return _listeners.add(std::move(listener)); }
  void removeListener(ListenerId id) override { _listeners.remove(id); }
  ListenerId addStatusListener(AnimationStatusListener listener) override { return _statusListeners.add(std::move(listener)); }
  void removeStatusListener(ListenerId id) override { _statusListeners.remove(id); }

  // A ticker lost with its old provider (the state moved): takes a new one, keeping any run under way.
  void resync(TickerProvider& vsync);

 private:
  enum class Direction { forward, reverse };
  struct Run {
    enum class Kind { interpolate, repeat, simulate } kind = Kind::interpolate;
    double begin = 0, end = 0;
    double durationMicros = 0;
    CurveRef curve;
    // repeat
    double min = 0, max = 1;
    bool swing = false;
    double initialMicros = 0;
    std::optional<int> count;
    SimulationRef simulation;
  };
  rt::Future<void> animateToInternal(double target, std::optional<rt::Duration> duration, CurveRef curve);
  rt::Future<void> animateWithInternal(SimulationRef simulation, Direction direction, const char* what);
  rt::Future<void> startRun(Run run);
  void tick(rt::Duration elapsed);
  void checkStatusChanged();
  void ensureUsable(const char* what) const;
  void updateStatusFromValue();

  std::unique_ptr<Ticker> _ticker;
  double _value = 0;
  double _lowerBound, _upperBound;
  std::optional<rt::Duration> _duration, _reverseDuration;
  std::string _debugLabel;
  Direction _direction = Direction::forward;
  AnimationStatus _status = AnimationStatus::dismissed;
  AnimationStatus _lastReportedStatus = AnimationStatus::dismissed;
  std::optional<Run> _run;
  std::optional<rt::Duration> _lastElapsed;
  double _velocity = 0;
  bool _disposed = false;
  CallbackList<> _listeners;
  CallbackList<AnimationStatus> _statusListeners;
};

using AnimationControllerRef = std::shared_ptr<AnimationController>;

}  // namespace ui
