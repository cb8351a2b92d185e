#include "platform/ui/scheduler/ticker.h"

#include <cmath>
#include <stdexcept>

#include "platform/ui/scheduler/scheduler.h"

namespace ui {

namespace {
double gTimeDilation = 1.0;
}

double timeDilation() { return gTimeDilation; }

void setTimeDilation(double factor) {
  if (!(factor > 0)) throw std::invalid_argument("time dilation must be positive");
  gTimeDilation = factor;
}

Ticker::Ticker(TickerCallback onTick, std::string debugLabel)
    : _onTick(std::move(onTick)), _debugLabel(std::move(debugLabel)) {}

Ticker::~Ticker() {
  *_alive = false;
  unscheduleTick();
}

rt::Future<void> Ticker::start() {
  if (isActive()) throw std::logic_error("Ticker " + _debugLabel + " was started twice");
  _completer.emplace();
  auto future = _completer->future();
  _elapsedAtStartMicros = 0;
  _dilationAtStart = timeDilation();
  _startTime.reset();
  if (shouldScheduleTick()) scheduleTick();
  // Started while a frame is under way (a build, a status callback): that frame is the start.
  if (auto* s = Scheduler::instance()) {
    auto phase = s->phase();
    if (phase != SchedulerPhase::idle && phase != SchedulerPhase::postFrameCallbacks) {
      _startTime = s->currentFrameTimeStamp();
      _lastTickTime = *_startTime;
      _lastElapsedMicros = 0;
    }
  }
  return future;
}

void Ticker::stop(bool canceled) {
  if (!isActive()) return;
  auto completer = std::move(*_completer);
  _completer.reset();
  _startTime.reset();
  unscheduleTick();
  if (!canceled) completer.complete();
}

void Ticker::setMuted(bool muted) {
  if (_muted == muted) return;
  _muted = muted;
  if (muted) unscheduleTick();
  else if (shouldScheduleTick()) scheduleTick();
}

void Ticker::absorbTicker(Ticker& original) {
  if (isActive()) throw std::logic_error("Ticker " + _debugLabel + " cannot absorb while active");
  if (original.isActive()) {
    _completer = std::move(original._completer);
    _startTime = original._startTime;
    _elapsedAtStartMicros = original._elapsedAtStartMicros;
    _dilationAtStart = original._dilationAtStart;
    _lastTickTime = original._lastTickTime;
    _lastElapsedMicros = original._lastElapsedMicros;
    if (shouldScheduleTick()) scheduleTick();
    original._completer.reset();
    original._startTime.reset();
    original.unscheduleTick();
  }
  original.dispose();
}

void Ticker::dispose() {
  stop(true);
  _onTick = nullptr;
}

void Ticker::scheduleTick() {
  auto* s = Scheduler::instance();
  if (!s || scheduled()) return;
  std::weak_ptr<bool> alive = _alive;
  _callbackId = s->scheduleFrameCallback([this, alive](rt::Duration timeStamp) {
    auto a = alive.lock();
    if (!a || !*a) return;
    tick(timeStamp);
  });
}

void Ticker::unscheduleTick() {
  if (!scheduled()) return;
  if (auto* s = Scheduler::instance()) s->cancelFrameCallbackWithId(_callbackId);
  _callbackId = 0;
}

void Ticker::tick(rt::Duration timeStamp) {
  _callbackId = 0;
  if (!isActive()) return;
  if (!_startTime) {
    _startTime = timeStamp;
    _lastTickTime = timeStamp;
    _lastElapsedMicros = _elapsedAtStartMicros;
  }
  double dilation = timeDilation();
  if (dilation != _dilationAtStart) {
    // Rebase at the previous frame: time up to it keeps the old factor, time since gets the new one.
    _elapsedAtStartMicros = _lastElapsedMicros;
    _startTime = _lastTickTime;
    _dilationAtStart = dilation;
  }
  double micros = _elapsedAtStartMicros + double((timeStamp - *_startTime).inMicroseconds()) / dilation;
  _lastTickTime = timeStamp;
  _lastElapsedMicros = micros;
  auto elapsed = rt::Duration::microseconds(int64_t(std::llround(micros)));
  // The callback may stop, restart or destroy this ticker.
  std::weak_ptr<bool> alive = _alive;
  if (auto callback = _onTick) callback(elapsed);
  auto a = alive.lock();
  if (a && *a && shouldScheduleTick()) scheduleTick();
}

}  // namespace ui
