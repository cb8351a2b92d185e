#include "platform/ui/scheduler/scheduler.h"

#include <algorithm>
#include <exception>

#include "platform/runtime/clock.h"
#include "platform/runtime/event_loop.h"

namespace ui {

namespace {
thread_local Scheduler* tCurrent = nullptr;
}

Scheduler::Scheduler(bool automaticFrames)
    : _automatic(automaticFrames), _previous(tCurrent), _originMicros(rt::clock().monotonicMicros()) {
  tCurrent = this;
}

Scheduler::~Scheduler() {
  *_alive = false;
  _timer.cancel();
  _timingsTimer.cancel();
  if (tCurrent == this) tCurrent = _previous;
}

Scheduler* Scheduler::instance() { return tCurrent; }

rt::Duration Scheduler::now() const {
  return rt::Duration::microseconds(rt::clock().monotonicMicros() - _originMicros);
}

int Scheduler::scheduleFrameCallback(FrameCallback callback) {
  int id = _nextCallbackId++;
  _transient.emplace(id, std::move(callback));
  scheduleFrame();
  return id;
}

void Scheduler::cancelFrameCallbackWithId(int id) { _transient.erase(id); }

void Scheduler::addPersistentFrameCallback(FrameCallback callback) { _persistent.push_back(std::move(callback)); }

void Scheduler::addPostFrameCallback(FrameCallback callback) { _postFrame.push_back(std::move(callback)); }

rt::Future<void> Scheduler::endOfFrame() {
  rt::Completer<void> c;
  _endOfFrame.push_back(c);
  scheduleFrame();
  return c.future();
}

void Scheduler::scheduleFrame() {
  if (_hasScheduledFrame) return;
  _hasScheduledFrame = true;
  if (_automatic && _framesEnabled) armTimer();
}

void Scheduler::setFramesEnabled(bool enabled) {
  _framesEnabled = enabled;
  if (enabled && _hasScheduledFrame && _automatic && !_timer.isActive()) armTimer();
}

void Scheduler::armTimer() {
  // Frames land on the display's cadence: the next multiple of the frame interval since the origin.
  int64_t elapsed = rt::clock().monotonicMicros() - _originMicros;
  int64_t next = (elapsed / kFrameIntervalMicros + 1) * kFrameIntervalMicros;
  std::weak_ptr<bool> alive = _alive;
  _timer = rt::Timer(rt::Duration::microseconds(next - elapsed), [this, alive] {
    auto a = alive.lock();
    if (!a || !*a) return;
    if (_hasScheduledFrame && _framesEnabled) handleFrame();
  });
}

void Scheduler::handleFrame(std::optional<rt::Duration> timeStamp) {
  handleBeginFrame(timeStamp ? *timeStamp : now());
  handleDrawFrame();
}

int Scheduler::addTimingsCallback(TimingsCallback callback) {
  int id = _nextTimingsId++;
  _timingsCallbacks.emplace(id, std::move(callback));
  return id;
}

void Scheduler::removeTimingsCallback(int id) { _timingsCallbacks.erase(id); }

void Scheduler::reportTiming(const FrameTiming& timing) {
  if (_timingsCallbacks.empty()) return;
  _pendingTimings.push_back(timing);
  if (_timingsTimer.isActive()) return;
  // The batch goes out as soon as a batch interval has passed since the last one.
  int64_t wait = std::max<int64_t>(0, _lastTimingsBatch + kTimingsBatchMicros - rt::clock().monotonicMicros());
  std::weak_ptr<bool> alive = _alive;
  _timingsTimer = rt::Timer(rt::Duration::microseconds(wait), [this, alive] {
    auto a = alive.lock();
    if (!a || !*a || _pendingTimings.empty()) return;
    _lastTimingsBatch = rt::clock().monotonicMicros();
    auto batch = std::move(_pendingTimings);
    _pendingTimings.clear();
    // A listener may remove itself (or others) while the batch goes round.
    auto listeners = _timingsCallbacks;
    for (auto& [id, cb] : listeners) {
      if (_timingsCallbacks.count(id)) cb(batch);
    }
  });
}

void Scheduler::handleBeginFrame(rt::Duration timeStamp) {
  _frameStartMicros = rt::clock().monotonicMicros();
  _timer.cancel();
  _hasScheduledFrame = false;
  _currentTimeStamp = timeStamp;
  _phase = SchedulerPhase::transientCallbacks;
  auto callbacks = std::move(_transient);
  _transient.clear();
  for (auto& [id, cb] : callbacks) {
    try {
      cb(timeStamp);
    } catch (...) {
      _phase = SchedulerPhase::idle;
      throw;
    }
  }
  _phase = SchedulerPhase::midFrameMicrotasks;
  if (auto* loop = rt::EventLoop::current()) loop->flushMicrotasks();
}

void Scheduler::handleDrawFrame() {
  std::exception_ptr error;
  _phase = SchedulerPhase::persistentCallbacks;
  try {
    for (size_t i = 0; i < _persistent.size(); ++i) _persistent[i](_currentTimeStamp);
  } catch (...) {
    error = std::current_exception();
  }
  _phase = SchedulerPhase::postFrameCallbacks;
  auto post = std::move(_postFrame);
  _postFrame.clear();
  for (auto& cb : post) {
    try {
      cb(_currentTimeStamp);
    } catch (...) {
      if (!error) error = std::current_exception();
    }
  }
  ++_frameCount;
  _phase = SchedulerPhase::idle;
  auto waiting = std::move(_endOfFrame);
  _endOfFrame.clear();
  for (auto& c : waiting) c.complete();
  if (error) std::rethrow_exception(error);
}

}  // namespace ui
