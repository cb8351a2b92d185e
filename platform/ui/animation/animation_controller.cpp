#include "platform/ui/animation/animation_controller.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace ui {

AnimationController::AnimationController(TickerProvider& vsync, Args a)
    : _lowerBound(a.lowerBound), _upperBound(a.upperBound), _duration(a.duration), _reverseDuration(a.reverseDuration),
      _debugLabel(std::move(a.debugLabel)) {
  if (_upperBound < _lowerBound) throw std::invalid_argument("animation controller bounds are the wrong way round");
  _ticker = vsync.createTicker([this](rt::Duration elapsed) { tick(elapsed); });
  _value = std::clamp(a.value.value_or(_lowerBound), _lowerBound, _upperBound);
  updateStatusFromValue();
  _lastReportedStatus = _status;
}

AnimationController::~AnimationController() {
  if (_ticker) _ticker->dispose();
}

void AnimationController::ensureUsable(const char* what) const {
  if (_disposed) throw std::logic_error(std::string("AnimationController ") + _debugLabel + "." + what + " after dispose");
}

void AnimationController::updateStatusFromValue() {
  if (_value == _lowerBound) _status = AnimationStatus::dismissed;
  else if (_value == _upperBound) _status = AnimationStatus::completed;
  else _status = _direction == Direction::forward ? AnimationStatus::forward : AnimationStatus::reverse;
}

void AnimationController::setValue(double value) {
  ensureUsable("setValue");
  stop();
  _value = std::clamp(value, _lowerBound, _upperBound);
  updateStatusFromValue();
  _listeners.call();
  checkStatusChanged();
}

rt::Future<void> AnimationController::forward(std::optional<double> from) {
  ensureUsable("forward");
  _direction = Direction::forward;
  if (from) setValue(*from);
  return animateToInternal(_upperBound, std::nullopt, nullptr);
}

rt::Future<void> AnimationController::reverse(std::optional<double> from) {
  ensureUsable("reverse");
  _direction = Direction::reverse;
  if (from) setValue(*from);
  return animateToInternal(_lowerBound, std::nullopt, nullptr);
}

rt::Future<void> AnimationController::animateTo(double target, std::optional<rt::Duration> duration, CurveRef curve) {
  ensureUsable("animateTo");
  _direction = Direction::forward;
  return animateToInternal(target, duration, std::move(curve));
}

rt::Future<void> AnimationController::animateBack(double target, std::optional<rt::Duration> duration, CurveRef curve) {
  ensureUsable("animateBack");
  _direction = Direction::reverse;
  return animateToInternal(target, duration, std::move(curve));
}

rt::Future<void> AnimationController::animateToInternal(double target, std::optional<rt::Duration> duration,
                                                        CurveRef curve) {
  double micros = 0;
  if (duration) {
    micros = double(duration->inMicroseconds());
  } else {
    double range = _upperBound - _lowerBound;
    double remaining = std::isfinite(range) && range > 0 ? std::abs(target - _value) / range : 1.0;
    auto directional = _direction == Direction::reverse && _reverseDuration ? _reverseDuration : _duration;
    if (!directional) throw std::logic_error("AnimationController " + _debugLabel + " has no duration to run with");
    micros = double(directional->inMicroseconds()) * remaining;
  }
  if (target == _value) micros = 0;
  stop();
  if (micros <= 0) {
    if (_value != target) {
      _value = std::clamp(target, _lowerBound, _upperBound);
      _listeners.call();
    }
    _status = _direction == Direction::forward ? AnimationStatus::completed : AnimationStatus::dismissed;
    checkStatusChanged();
    return rt::Future<void>::value();
  }
  Run run;
  run.begin = _value;
  run.end = std::clamp(target, _lowerBound, _upperBound);
  run.durationMicros = micros;
  run.curve = curve ? std::move(curve) : Curves::linear;
  return startRun(std::move(run));
}

rt::Future<void> AnimationController::animateWith(SimulationRef simulation) {
  return animateWithInternal(std::move(simulation), Direction::forward, "animateWith");
}

rt::Future<void> AnimationController::animateBackWith(SimulationRef simulation) {
  return animateWithInternal(std::move(simulation), Direction::reverse, "animateBackWith");
}

rt::Future<void> AnimationController::animateWithInternal(SimulationRef simulation, Direction direction, const char* what) {
  ensureUsable(what);
  if (!simulation) throw std::invalid_argument(std::string(what) + " needs a simulation");
  _direction = direction;
  stop();
  Run run;
  run.kind = Run::Kind::simulate;
  run.simulation = std::move(simulation);
  return startRun(std::move(run));
}

rt::Future<void> AnimationController::fling(double velocity, std::optional<SpringDescription> spring) {
  ensureUsable("fling");
  SpringDescription s = spring.value_or(SpringDescription::withDampingRatio(1, 500, 1));
  // Aim a little past the bound so the spring arrives in finite time; the value is clamped anyway.
  constexpr double kOvershoot = 0.01;
  double target = velocity < 0 ? _lowerBound - kOvershoot : _upperBound + kOvershoot;
  Tolerance tolerance{.distance = kOvershoot, .velocity = 1e-3};
  auto sim = std::make_shared<ScrollSpringSimulation>(s, _value, target, velocity, tolerance);
  return velocity < 0 ? animateBackWith(std::move(sim)) : animateWith(std::move(sim));
}

rt::Future<void> AnimationController::repeat() { return repeat(RepeatArgs{}); }

rt::Future<void> AnimationController::repeat(RepeatArgs a) {
  ensureUsable("repeat");
  Run run;
  run.kind = Run::Kind::repeat;
  run.min = a.min.value_or(_lowerBound);
  run.max = a.max.value_or(_upperBound);
  if (run.max < run.min) throw std::invalid_argument("repeat: max below min");
  auto period = a.period ? a.period : _duration;
  if (!period || period->inMicroseconds() <= 0) throw std::logic_error("AnimationController " + _debugLabel + " has no period to repeat");
  run.durationMicros = double(period->inMicroseconds());
  run.swing = a.reverse;
  run.count = a.count;
  double span = run.max - run.min;
  double clamped = std::clamp(_value, run.min, run.max);
  run.initialMicros = span > 0 ? (clamped - run.min) / span * run.durationMicros : 0;
  if (a.count && *a.count <= 0) return rt::Future<void>::value();
  _direction = Direction::forward;
  stop();
  return startRun(std::move(run));
}

rt::Future<void> AnimationController::startRun(Run run) {
  _run = std::move(run);
  _lastElapsed = rt::Duration::zero();
  if (_run->kind == Run::Kind::interpolate) _value = std::clamp(_run->begin, _lowerBound, _upperBound);
  auto future = _ticker->start();
  _status = _direction == Direction::forward ? AnimationStatus::forward : AnimationStatus::reverse;
  checkStatusChanged();
  return future;
}

void AnimationController::tick(rt::Duration elapsed) {
  if (!_run) return;
  double previous = _value;
  std::optional<rt::Duration> previousElapsed = _lastElapsed;
  _lastElapsed = elapsed;
  double micros = double(elapsed.inMicroseconds());
  const Run& run = *_run;
  bool done = false;
  if (run.kind == Run::Kind::interpolate) {
    double t = std::clamp(micros / run.durationMicros, 0.0, 1.0);
    done = t >= 1.0;
    _value = done ? run.end : run.begin + (run.end - run.begin) * run.curve->transform(t);
  } else if (run.kind == Run::Kind::simulate) {
    double seconds = micros / 1e6;
    _value = run.simulation->x(seconds);
    double v = run.simulation->dx(seconds);
    // Past a bound and still heading away from the range: the clamped value would not move again.
    bool escaped = (_value <= _lowerBound && v <= 0) || (_value >= _upperBound && v >= 0);
    done = run.simulation->isDone(seconds) || (escaped && seconds > 0);
    // A value that ends on a bound, whichever run got it there, reads as that bound's status.
    if (done) {
      _value = std::clamp(_value, _lowerBound, _upperBound);
      if (_value == _upperBound) _direction = Direction::forward;
      else if (_value == _lowerBound) _direction = Direction::reverse;
    }
  } else {
    double total = micros + run.initialMicros;
    double legs = std::floor(total / run.durationMicros);
    if (run.count && legs >= *run.count) {
      done = true;
      bool endsLow = run.swing && (*run.count - 1) % 2 == 1;
      _value = endsLow ? run.min : run.max;
    } else {
      double t = (total - legs * run.durationMicros) / run.durationMicros;
      bool backwards = run.swing && int64_t(legs) % 2 == 1;
      _value = run.min + (run.max - run.min) * (backwards ? 1.0 - t : t);
      if (run.swing) {
        _direction = backwards ? Direction::reverse : Direction::forward;
        _status = backwards ? AnimationStatus::reverse : AnimationStatus::forward;
      }
    }
  }
  _value = std::clamp(_value, _lowerBound, _upperBound);
  double dt = previousElapsed ? double((elapsed - *previousElapsed).inMicroseconds()) / 1e6 : 0;
  _velocity = dt > 0 ? (_value - previous) / dt : 0;
  if (done) {
    _run.reset();
    _lastElapsed.reset();
    _velocity = 0;
    _status = _direction == Direction::forward ? AnimationStatus::completed : AnimationStatus::dismissed;
    _ticker->stop(false);
  }
  _listeners.call();
  checkStatusChanged();
}

void AnimationController::stop(bool canceled) {
  if (!_ticker) return;
  _run.reset();
  _lastElapsed.reset();
  _velocity = 0;
  _ticker->stop(canceled);
}

void AnimationController::checkStatusChanged() {
  if (_status == _lastReportedStatus) return;
  _lastReportedStatus = _status;
  _statusListeners.call(_status);
}

void AnimationController::dispose() {
  if (_disposed) return;
  _disposed = true;
  if (_ticker) _ticker->dispose();
  _run.reset();
  _listeners.clear();
  _statusListeners.clear();
}

void AnimationController::resync(TickerProvider& vsync) {
  ensureUsable("resync");
  auto fresh = vsync.createTicker([this](rt::Duration elapsed) { tick(elapsed); });
  fresh->absorbTicker(*_ticker);
  _ticker = std::move(fresh);
}

}  // namespace ui
