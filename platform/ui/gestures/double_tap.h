// Double tap: two taps within 300 ms and 100 pixels of each other. The first tap's arena is held open while
// the recognizer waits for the second, so a single tap still reaches a tap recognizer once the wait is over.
#pragma once

#include <functional>
#include <optional>

#include "platform/runtime/timer.h"
#include "platform/ui/gestures/recognizer.h"

namespace ui {

inline constexpr rt::Duration kDoubleTapTimeout = rt::Duration::milliseconds(300);
// How far apart the two taps may land.
inline constexpr double kDoubleTapSlop = 100.0;

class DoubleTapGestureRecognizer final : public GestureRecognizer {
 public:
  std::function<void(const TapDownDetails&)> onDoubleTapDown;
  std::function<void()> onDoubleTap;
  std::function<void()> onDoubleTapCancel;

  void addPointer(const PointerEvent& down) override;
  void acceptGesture(int pointer) override { (void)pointer; }
  void rejectGesture(int pointer) override;
  void dispose() override;

 protected:
  void handleEvent(const PointerEvent& event) override;

 private:
  struct TapTracker {
    int pointer = -1;
    Offset initial;
  };
  // Gives up: leaves every arena, releases the held one (so a waiting tap can win) and forgets both taps.
  void reset(bool notifyCancel);

  std::optional<TapTracker> _first;
  std::optional<TapTracker> _current;
  rt::Timer _timer;
};

}  // namespace ui
