// The frame loop on the runtime's event loop: transient callbacks (tickers), then the persistent pipeline
// (build, layout, paint), then one-shot post-frame callbacks. Frames run at the display's cadence, timed by
// the runtime clock; a test scheduler runs a frame only when the test pumps one.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "platform/runtime/duration.h"
#include "platform/runtime/future.h"
#include "platform/runtime/timer.h"

namespace ui {

using FrameCallback = std::function<void(rt::Duration timeStamp)>;

// When one drawn frame's phases started and ended, in microseconds on the runtime clock (monotonic), in order.
struct FrameTiming {
  int64_t vsyncStart = 0;    // the frame began (transient callbacks)
  int64_t buildStart = 0;    // build, layout, paint and layer update began
  int64_t buildFinish = 0;
  int64_t rasterStart = 0;   // compositing to pixels (equal to buildFinish where nothing rasterises)
  int64_t rasterFinish = 0;
  int64_t buildMicros() const { return buildFinish - buildStart; }
  int64_t rasterMicros() const { return rasterFinish - rasterStart; }
  int64_t totalMicros() const { return rasterFinish - vsyncStart; }
  bool operator==(const FrameTiming&) const = default;
};
using TimingsCallback = std::function<void(const std::vector<FrameTiming>& timings)>;

enum class SchedulerPhase { idle, transientCallbacks, midFrameMicrotasks, persistentCallbacks, postFrameCallbacks };

class Scheduler {
 public:
  // 60 frames a second.
  static constexpr int64_t kFrameIntervalMicros = 16667;

  // automaticFrames false: scheduleFrame only records the request and the owner (a test) pumps frames.
  explicit Scheduler(bool automaticFrames = true);
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // The scheduler of this thread (the one constructed last on it), or null.
  static Scheduler* instance();

  // A one-shot callback for the next frame, with the frame's time stamp (what tickers use). Schedules a frame.
  int scheduleFrameCallback(FrameCallback callback);
  void cancelFrameCallbackWithId(int id);
  int transientCallbackCount() const { return int(_transient.size()); }
  // Runs every frame after the transient callbacks (the rendering pipeline).
  void addPersistentFrameCallback(FrameCallback callback);
  // Runs once at the end of the next frame; does not schedule one.
  void addPostFrameCallback(FrameCallback callback);
  // Completes at the end of the next frame (scheduling one).
  rt::Future<void> endOfFrame();

  void scheduleFrame();
  bool hasScheduledFrame() const { return _hasScheduledFrame; }
  // Frames requested while disabled (the app in the background) wait until frames are enabled again.
  void setFramesEnabled(bool enabled);
  bool framesEnabled() const { return _framesEnabled; }

  // Runs one whole frame now: begin (transient callbacks, microtasks) and draw (persistent, post-frame).
  // Without a time stamp the frame is stamped with the time since the scheduler started.
  void handleFrame(std::optional<rt::Duration> timeStamp = std::nullopt);
  void handleBeginFrame(rt::Duration timeStamp);
  void handleDrawFrame();

  // Frame timings reach listeners in batches, at most one batch per kTimingsBatchMicros.
  static constexpr int64_t kTimingsBatchMicros = 100000;
  int addTimingsCallback(TimingsCallback callback);
  void removeTimingsCallback(int id);
  // Called by whoever draws the frame, once it has rasterised (or had nothing to rasterise).
  void reportTiming(const FrameTiming& timing);
  // When the current frame began, on the runtime clock (its vsync start).
  int64_t frameStartMicros() const { return _frameStartMicros; }

  SchedulerPhase phase() const { return _phase; }
  rt::Duration currentFrameTimeStamp() const { return _currentTimeStamp; }
  int64_t frameCount() const { return _frameCount; }
  // Time since the scheduler started, on the runtime clock.
  rt::Duration now() const;

 private:
  void armTimer();

  bool _automatic;
  Scheduler* _previous = nullptr;
  int64_t _originMicros = 0;
  std::map<int, FrameCallback> _transient;
  int _nextCallbackId = 1;
  std::vector<FrameCallback> _persistent;
  std::vector<FrameCallback> _postFrame;
  std::vector<rt::Completer<void>> _endOfFrame;
  bool _hasScheduledFrame = false;
  bool _framesEnabled = true;
  rt::Timer _timer;
  SchedulerPhase _phase = SchedulerPhase::idle;
  rt::Duration _currentTimeStamp;
  int64_t _frameCount = 0;
  int64_t _frameStartMicros = 0;
  std::map<int, TimingsCallback> _timingsCallbacks;
  int _nextTimingsId = 1;
  std::vector<FrameTiming> _pendingTimings;
  rt::Timer _timingsTimer;
  int64_t _lastTimingsBatch = INT64_MIN / 2;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace ui
