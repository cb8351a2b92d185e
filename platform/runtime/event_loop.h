// The single-threaded event loop the app runs on: microtasks drain before the next event or timer; timers fire
// in due order (equal times in the order scheduled); other threads post events through a thread-safe queue.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/runtime/clock.h"
#include "platform/runtime/duration.h"
#include "platform/runtime/zone.h"

namespace rt {

template <class T>
class Future;

// A unit of work and the zone it runs in.
struct Task {
  std::function<void()> fn;
  std::shared_ptr<Zone> zone;
  std::shared_ptr<void> keepAlive = nullptr;  // what fn refers to without owning, until it has run
  void run();  // in its zone; an exception goes to the zone's handler
};

class EventLoop;

// Where a host's own events come from (a window's input). A loop given one waits on it instead of on its own
// condition variable, so host input and posts from other threads wake it alike, and an idle loop sleeps.
class HostEventSource {
 public:
  virtual ~HostEventSource() = default;
  // Blocks until host events are ready, wake() was called since the last wait returned, or the timeout
  // (microseconds; negative: none) passes.
  virtual void waitForEvents(int64_t timeoutMicros) = 0;
  // Any thread: ends the current wait, or the next one, at once.
  virtual void wake() = 0;
  // Loop thread: handles the host events ready now, without waiting. True when it handled any.
  virtual bool dispatchEvents() = 0;
};

// The part of a loop other threads may hold: posts to a loop that is gone are dropped.
class LoopChannel {
 public:
  // Thread-safe. Returns false when the loop has ended.
  bool post(Task task);

 private:
  friend class EventLoop;
  std::mutex _mutex;
  std::condition_variable _wake;
  std::deque<Task> _posted;
  bool _closed = false;
  bool _stopRequested = false;
  std::shared_ptr<HostEventSource> _hostEvents;  // woken by posts and stop
};

struct TimerState {
  EventLoop* loop = nullptr;
  int64_t due = 0;         // monotonic microseconds
  int64_t period = -1;     // microseconds, -1 for one-shot
  int64_t start = 0;
  int64_t tick = 0;
  uint64_t seq = 0;
  bool active = true;
  std::function<void()> fn;
  std::shared_ptr<Zone> zone;
};

class EventLoop {
 public:
  // A fake clock is installed as the process clock for the loop's lifetime, so everything reads the same time.
  explicit EventLoop(std::shared_ptr<Clock> clock = nullptr);
  ~EventLoop();
  EventLoop(const EventLoop&) = delete;
  EventLoop& operator=(const EventLoop&) = delete;

  // The loop of this thread (the one constructed last on it), or null.
  static EventLoop* current();

  Clock& clock() const { return *_clock; }
  bool isFake() const { return _clock->isFake(); }
  int64_t nowMonotonic() const { return _clock->monotonicMicros(); }

  void scheduleMicrotask(std::function<void()> fn);  // in the current zone; loop thread only
  void scheduleTask(Task task);                       // microtask with an explicit zone
  // Thread-safe; runs as an event in the given zone (root by default).
  void post(std::function<void()> fn, std::shared_ptr<Zone> zone = nullptr);
  const std::shared_ptr<LoopChannel>& channel() const { return _channel; }

  // Work another thread will post back (a background job): the loop waits for it instead of reporting idle.
  void retainExternal() { ++_pendingExternal; }
  // Waits on `source` from now on (null: the loop's own wait again). While one is set, run() keeps going when
  // idle, until stop(). Its events are handled in the root zone, before posted events and timers.
  void setHostEventSource(std::shared_ptr<HostEventSource> source);
  void releaseExternal() { --_pendingExternal; }

  std::shared_ptr<TimerState> addTimer(Duration delay, std::function<void()> fn, int64_t periodMicros = -1);
  void cancelTimer(TimerState& t);
  size_t activeTimerCount() const { return _activeTimers; }

  // Runs microtasks, posted events and timers that are due now, until none is left. Does not wait.
  void runUntilIdle();
  void flushMicrotasks();
  // Fake clock only: moves time forward by `d`, firing each timer at its due time, in order.
  void elapse(Duration d);
  // Drives the loop until `f` completes; returns its value or rethrows its error. With a fake clock, time jumps
  // to the next timer whenever nothing else can run. Throws std::logic_error when `f` can never complete.
  template <class T>
  T runUntil(const Future<T>& f);
  // Runs until stop() (any thread) or until there is nothing left to do.
  void run();
  void stop();

 private:
  // One step: returns false when nothing could run without time moving or a post arriving.
  bool runReadyOnce();
  bool drainPosted();
  bool dispatchHostEvents();
  bool fireNextDueTimer(int64_t upTo);
  int64_t nextTimerDue();  // INT64_MAX when none
  void waitForPostOrUntil(int64_t dueMonotonic);
  void runUntilCondition(const std::function<bool()>& done);

  std::shared_ptr<Clock> _clock;
  std::shared_ptr<Clock> _previousProcessClock;
  bool _installedClock = false;
  EventLoop* _previousCurrent = nullptr;
  std::shared_ptr<LoopChannel> _channel;
  std::shared_ptr<HostEventSource> _hostEvents;
  std::deque<Task> _microtasks;
  // Due time and sequence are copied into the entry so heap moves never chase pointers.
  struct TimerEntry {
    int64_t due;
    uint64_t seq;
    std::shared_ptr<TimerState> timer;
  };
  struct TimerOrder {
    bool operator()(const TimerEntry& a, const TimerEntry& b) const {
      return a.due != b.due ? a.due > b.due : a.seq > b.seq;
    }
  };
  void pushTimer(std::shared_ptr<TimerState> t);
  std::vector<TimerEntry> _timers;  // a heap by TimerOrder
  uint64_t _timerSeq = 0;
  size_t _activeTimers = 0;
  int _pendingExternal = 0;
  bool _stopped = false;
};

// Conveniences on the current loop.
EventLoop& currentLoop();  // a thread without a loop gets one on first use
void scheduleMicrotask(std::function<void()> fn);

}  // namespace rt
