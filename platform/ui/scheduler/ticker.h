// Tickers: call back once per frame with the time elapsed since they started, for as long as they are active.
// A muted ticker keeps its clock running but asks for no frames (its subtree is off screen). Time dilation
// stretches or shrinks the elapsed time every ticker sees (below 1 speeds animations up).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/duration.h"
#include "platform/runtime/future.h"

namespace ui {

// Elapsed time is real time divided by this factor. Changing it rebases running tickers at their next tick,
// so an animation under way neither jumps back nor forward.
double timeDilation();
void setTimeDilation(double factor);

// Sets a dilation for a scope (a test) and puts the previous one back.
class ScopedTimeDilation {
 public:
  explicit ScopedTimeDilation(double factor) : _previous(timeDilation()) { setTimeDilation(factor); }
  ~ScopedTimeDilation() { setTimeDilation(_previous); }
  ScopedTimeDilation(const ScopedTimeDilation&) = delete;
  ScopedTimeDilation& operator=(const ScopedTimeDilation&) = delete;

 private:
  double _previous;
};

using TickerCallback = std::function<void(rt::Duration elapsed)>;

class Ticker {
 public:
  explicit Ticker(TickerCallback onTick, std::string debugLabel = "");
  virtual ~Ticker();
  Ticker(const Ticker&) = delete;
  Ticker& operator=(const Ticker&) = delete;

  // Starts ticking from the next frame (from the current one when called during a frame). The future completes
  // when the ticker is stopped without being cancelled. Throws std::logic_error when already active.
  rt::Future<void> start();
  // Stops ticking; a cancelled stop leaves start's future pending.
  void stop(bool canceled = false);
  bool isActive() const { return _completer.has_value(); }
  // Active and not muted: frames are being asked for.
  bool isTicking() const { return isActive() && !_muted; }
  bool muted() const { return _muted; }
  void setMuted(bool muted);
  // A frame callback is registered for this ticker.
  bool scheduled() const { return _callbackId != 0; }
  // Takes over another ticker's start time and pending future (a controller moving to a new provider); the
  // other ticker is left inactive.
  void absorbTicker(Ticker& original);
  // Stops and calls nobody afterwards; called by owners before they let the ticker go.
  virtual void dispose();
  const std::string& debugLabel() const { return _debugLabel; }

 protected:
  // Asks the scheduler for a frame callback; subclasses may pace frames by skipping some ticks.
  virtual void scheduleTick();
  void unscheduleTick();
  virtual void tick(rt::Duration timeStamp);
  bool shouldScheduleTick() const { return isTicking() && !scheduled(); }

 private:
  TickerCallback _onTick;
  std::string _debugLabel;
  std::optional<rt::Completer<void>> _completer;
  bool _muted = false;
  int _callbackId = 0;
  // Raw frame time of the start (or of the last rebase) and the elapsed time reached at that point, so a
  // dilation change rebases without a jump.
  std::optional<rt::Duration> _startTime;
  double _elapsedAtStartMicros = 0;
  rt::Duration _lastTickTime;
  double _lastElapsedMicros = 0;
  double _dilationAtStart = 1.0;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// Hands out tickers for animation controllers (a State that mixes in a ticker provider, or a test).
class TickerProvider {
 public:
  virtual ~TickerProvider() = default;
  virtual std::unique_ptr<Ticker> createTicker(TickerCallback onTick) = 0;
};

// A provider outside the widget tree: plain tickers that are never muted (tests, the app's root).
class PlainTickerProvider final : public TickerProvider {
 public:
  std::unique_ptr<Ticker> createTicker(TickerCallback onTick) override {
    return std::make_unique<Ticker>(std::move(onTick));
  }
};

}  // namespace ui
