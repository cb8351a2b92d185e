#include "platform/runtime/event_loop.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace rt {

namespace {
thread_local EventLoop* tCurrentLoop = nullptr;
}

void Task::run() {
  if (zone.get() == Zone::current().get()) {
    try {
      fn();
    } catch (...) {
      zone->handleUncaughtError(std::current_exception());
    }
    return;
  }
  ZoneScope scope(zone);
  try {
    fn();
  } catch (...) {
    zone->handleUncaughtError(std::current_exception());
  }
}

bool LoopChannel::post(Task task) {
  {
    std::lock_guard lock(_mutex);
    if (_closed) return false;
    _posted.push_back(std::move(task));
    // Under the lock, so a source being removed (its window closing) is never woken afterwards.
    if (_hostEvents) _hostEvents->wake();
  }
  _wake.notify_one();
  return true;
}

EventLoop::EventLoop(std::shared_ptr<Clock> clock) : _channel(std::make_shared<LoopChannel>()) {
  if (!clock) clock = currentClock();
  _clock = std::move(clock);
  if (_clock->isFake()) {
    _previousProcessClock = setClock(_clock);
    _installedClock = true;
  }
  _previousCurrent = tCurrentLoop;
  tCurrentLoop = this;
}

EventLoop::~EventLoop() {
  {
    std::lock_guard lock(_channel->_mutex);
    _channel->_closed = true;
    _channel->_posted.clear();
    _channel->_hostEvents.reset();
  }
  for (auto& e : _timers) {
    e.timer->active = false;
    e.timer->loop = nullptr;
  }
  _timers.clear();
  _microtasks.clear();
  if (tCurrentLoop == this) tCurrentLoop = _previousCurrent;
  if (_installedClock) setClock(_previousProcessClock);
}

EventLoop* EventLoop::current() { return tCurrentLoop; }

EventLoop& currentLoop() {
  if (!tCurrentLoop) {
    // A thread that never made a loop gets one of its own on the current clock, so scheduling never fails.
    static thread_local std::unique_ptr<EventLoop> fallback;
    fallback = std::make_unique<EventLoop>();
  }
  return *tCurrentLoop;
}

void scheduleMicrotask(std::function<void()> fn) { currentLoop().scheduleMicrotask(std::move(fn)); }

void EventLoop::scheduleMicrotask(std::function<void()> fn) {
  _microtasks.push_back(Task{std::move(fn), Zone::current()});
}

void EventLoop::setHostEventSource(std::shared_ptr<HostEventSource> source) {
  std::lock_guard lock(_channel->_mutex);
  _channel->_hostEvents = source;
  _hostEvents = std::move(source);
}

void EventLoop::scheduleTask(Task task) { _microtasks.push_back(std::move(task)); }

void EventLoop::post(std::function<void()> fn, std::shared_ptr<Zone> zone) {
  _channel->post(Task{std::move(fn), zone ? std::move(zone) : Zone::root()});
}

std::shared_ptr<TimerState> EventLoop::addTimer(Duration delay, std::function<void()> fn, int64_t periodMicros) {
  auto t = std::make_shared<TimerState>();
  int64_t d = std::max<int64_t>(0, delay.inMicroseconds());
  t->loop = this;
  t->start = nowMonotonic();
  t->due = t->start + d;
  t->period = periodMicros;
  t->seq = _timerSeq++;
  t->fn = std::move(fn);
  t->zone = Zone::current();
  pushTimer(t);
  ++_activeTimers;
  return t;
}

void EventLoop::pushTimer(std::shared_ptr<TimerState> t) {
  int64_t due = t->due;
  uint64_t seq = t->seq;
  _timers.push_back(TimerEntry{due, seq, std::move(t)});
  std::push_heap(_timers.begin(), _timers.end(), TimerOrder{});
}

void EventLoop::cancelTimer(TimerState& t) {
  if (!t.active) return;
  t.active = false;
  t.fn = nullptr;  // releases what the callback captured now, not when the heap entry is popped
  --_activeTimers;
}

void EventLoop::flushMicrotasks() {
  while (!_microtasks.empty()) {
    Task task = std::move(_microtasks.front());
    _microtasks.pop_front();
    task.run();
  }
}

bool EventLoop::drainPosted() {
  std::deque<Task> batch;
  {
    std::lock_guard lock(_channel->_mutex);
    if (_channel->_stopRequested) {
      _channel->_stopRequested = false;
      _stopped = true;
    }
    batch.swap(_channel->_posted);
  }
  if (batch.empty()) return false;
  for (auto& task : batch) {
    task.run();
    flushMicrotasks();
  }
  return true;
}

bool EventLoop::dispatchHostEvents() {
  if (!_hostEvents) return false;
  auto source = _hostEvents;  // a handler may replace the source (its window closing)
  bool handled = false;
  Task{[&] { handled = source->dispatchEvents(); }, Zone::root()}.run();
  flushMicrotasks();
  return handled;
}

int64_t EventLoop::nextTimerDue() {
  while (!_timers.empty() && !_timers.front().timer->active) {
    std::pop_heap(_timers.begin(), _timers.end(), TimerOrder{});
    _timers.pop_back();
  }
  return _timers.empty() ? INT64_MAX : _timers.front().due;
}

bool EventLoop::fireNextDueTimer(int64_t upTo) {
  if (nextTimerDue() > upTo) return false;
  std::pop_heap(_timers.begin(), _timers.end(), TimerOrder{});
  std::shared_ptr<TimerState> t = std::move(_timers.back().timer);
  _timers.pop_back();
  ++t->tick;
  if (t->period < 0) {
    t->active = false;
    --_activeTimers;
    Task task{std::move(t->fn), t->zone};
    task.run();
  } else {
    // Keep the cadence from the start; a late timer skips the ticks it missed.
    int64_t now = std::max(nowMonotonic(), t->due);
    int64_t period = std::max<int64_t>(1, t->period);
    int64_t elapsedTicks = (now - t->start) / period;
    if (elapsedTicks > t->tick) t->tick = elapsedTicks;
    t->due = t->start + (t->tick + 1) * period;
    t->seq = _timerSeq++;
    pushTimer(t);
    auto fn = t->fn;  // the callback may cancel the timer, which drops t->fn
    Task task{std::move(fn), t->zone};
    task.run();
  }
  flushMicrotasks();
  return true;
}

bool EventLoop::runReadyOnce() {
  bool ran = !_microtasks.empty();
  flushMicrotasks();
  ran |= dispatchHostEvents();
  ran |= drainPosted();
  ran |= fireNextDueTimer(nowMonotonic());
  return ran;
}

void EventLoop::runUntilIdle() {
  while (runReadyOnce()) {
  }
}

void EventLoop::elapse(Duration d) {
  if (!isFake()) throw std::logic_error("elapse needs a fake clock");
  auto& fake = static_cast<FakeClock&>(*_clock);
  int64_t target = fake.monotonicMicros() + d.inMicroseconds();
  runUntilIdle();
  for (;;) {
    int64_t due = nextTimerDue();
    if (due > target) break;
    if (due > fake.monotonicMicros()) fake.advance(Duration::microseconds(due - fake.monotonicMicros()));
    fireNextDueTimer(due);
    runUntilIdle();
  }
  if (target > fake.monotonicMicros()) fake.advance(Duration::microseconds(target - fake.monotonicMicros()));
  runUntilIdle();
}

void EventLoop::waitForPostOrUntil(int64_t dueMonotonic) {
  std::unique_lock lock(_channel->_mutex);
  auto ready = [&] { return !_channel->_posted.empty() || _channel->_stopRequested; };
  if (auto source = _channel->_hostEvents) {
    if (ready()) return;
    lock.unlock();
    // A post or stop between the unlock and the wait has already woken the source: its wake is not lost.
    source->waitForEvents(dueMonotonic == INT64_MAX ? -1 : std::max<int64_t>(0, dueMonotonic - nowMonotonic()));
    return;
  }
  if (dueMonotonic == INT64_MAX) {
    _channel->_wake.wait(lock, ready);
  } else {
    int64_t wait = dueMonotonic - nowMonotonic();
    if (wait > 0) _channel->_wake.wait_for(lock, std::chrono::microseconds(wait), ready);
  }
}

void EventLoop::runUntilCondition(const std::function<bool()>& done) {
  for (;;) {
    runUntilIdle();
    if (done() || _stopped) return;
    int64_t due = nextTimerDue();
    if (isFake()) {
      // Background work takes no fake time: let it come back before jumping to the next timer, or a time-out
      // around a decode would fire before the decode could finish.
      if (_pendingExternal > 0) {
        waitForPostOrUntil(INT64_MAX);
        continue;
      }
      if (due != INT64_MAX) {
        auto& fake = static_cast<FakeClock&>(*_clock);
        if (due > fake.monotonicMicros()) fake.advance(Duration::microseconds(due - fake.monotonicMicros()));
        continue;
      }
      throw std::logic_error("The awaited future can never complete: no timers, microtasks or background work are pending");
    }
    if (due == INT64_MAX && _pendingExternal <= 0 && !_hostEvents) {
      throw std::logic_error("The awaited future can never complete: no timers, microtasks or background work are pending");
    }
    waitForPostOrUntil(due);
  }
}

void EventLoop::run() {
  _stopped = false;
  for (;;) {
    runUntilIdle();
    if (_stopped) return;
    int64_t due = nextTimerDue();
    if (due == INT64_MAX && _pendingExternal <= 0 && !_hostEvents) {
      // Nothing scheduled; a post may still arrive from another thread only if someone holds work for us.
      std::lock_guard lock(_channel->_mutex);
      if (_channel->_posted.empty() && !_channel->_stopRequested) return;
      continue;
    }
    if (isFake() && due != INT64_MAX) {
      auto& fake = static_cast<FakeClock&>(*_clock);
      if (due > fake.monotonicMicros()) fake.advance(Duration::microseconds(due - fake.monotonicMicros()));
      continue;
    }
    waitForPostOrUntil(due);
  }
}

void EventLoop::stop() {
  {
    std::lock_guard lock(_channel->_mutex);
    _channel->_stopRequested = true;
    if (_channel->_hostEvents) _channel->_hostEvents->wake();
  }
  _channel->_wake.notify_all();
}

}  // namespace rt
