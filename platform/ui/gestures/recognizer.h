// Gesture recognizers: each takes the pointers that went down on its widget, enters their arenas and decides
// whether its gesture happened. Tap and long press live here; drags, scales and double taps join later through
// the same base. Recognizers are held by shared_ptr; the arena and the router only hold weak references.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "platform/runtime/timer.h"
#include "platform/ui/gestures/arena.h"
#include "platform/ui/gestures/events.h"

namespace ui {

class GestureRecognizer : public GestureArenaMember, public std::enable_shared_from_this<GestureRecognizer> {
 public:
  ~GestureRecognizer() override;
  // Called with a pointer-down event that hit this recognizer's widget.
  virtual void addPointer(const PointerEvent& down) = 0;
  // Stops tracking every pointer; the recognizer calls nobody afterwards.
  virtual void dispose();

 protected:
  virtual void handleEvent(const PointerEvent& event) = 0;
  void startTrackingPointer(int pointer);
  void stopTrackingPointer(int pointer);
  void stopTrackingAll();
  bool isTracking(int pointer) const { return _routes.count(pointer) > 0; }
  // Enters the pointer's arena.
  void addToArena(int pointer);
  // Resolves every arena this recognizer is in.
  void resolve(GestureDisposition disposition);
  bool disposed() const { return _disposed; }

 private:
  std::map<int, uint64_t> _routes;
  std::map<int, GestureArenaEntry> _entries;
  bool _disposed = false;
};

// Tracks one primary pointer: gives up when it moves beyond the slop, and can fire a deadline while it is down.
class PrimaryPointerGestureRecognizer : public GestureRecognizer {
 public:
  void addPointer(const PointerEvent& down) override;
  void rejectGesture(int pointer) override;
  void dispose() override;

 protected:
  enum class RecognizerState { ready, possible };
  explicit PrimaryPointerGestureRecognizer(std::optional<rt::Duration> deadline = std::nullopt) : _deadline(deadline) {}
  void handleEvent(const PointerEvent& event) override;
  virtual void handlePrimaryPointer(const PointerEvent& event) = 0;
  virtual void didExceedDeadline() {}
  virtual void onReset() {}
  // Gives up the gesture, whether or not the arena is still open.
  void rejectSelf();
  void reset();

  RecognizerState _state = RecognizerState::ready;
  int _primaryPointer = -1;
  PointerEvent _down;

 private:
  std::optional<rt::Duration> _deadline;
  rt::Timer _timer;
};

struct TapDownDetails {
  Offset globalPosition;
  Offset localPosition;
  PointerDeviceKind kind = PointerDeviceKind::touch;
};
struct TapUpDetails {
  Offset globalPosition;
  Offset localPosition;
  PointerDeviceKind kind = PointerDeviceKind::touch;
};

class TapGestureRecognizer : public PrimaryPointerGestureRecognizer {
 public:
  TapGestureRecognizer() = default;
  std::function<void(const TapDownDetails&)> onTapDown;
  std::function<void(const TapUpDetails&)> onTapUp;
  std::function<void()> onTap;
  std::function<void()> onTapCancel;

  void acceptGesture(int pointer) override;
  void rejectGesture(int pointer) override;

 protected:
  void handlePrimaryPointer(const PointerEvent& event) override;
  void onReset() override;

 private:
  void checkDown();
  void checkUp();
  bool _won = false;
  bool _sentDown = false;
  std::optional<PointerEvent> _up;
};

struct LongPressStartDetails {
  Offset globalPosition;
  Offset localPosition;
};
struct LongPressEndDetails {
  Offset globalPosition;
  Offset localPosition;
};

class LongPressGestureRecognizer : public PrimaryPointerGestureRecognizer {
 public:
  explicit LongPressGestureRecognizer(rt::Duration duration = kLongPressTimeout)
      : PrimaryPointerGestureRecognizer(duration) {}
  std::function<void(const LongPressStartDetails&)> onLongPressStart;
  std::function<void()> onLongPress;
  std::function<void(const LongPressEndDetails&)> onLongPressEnd;
  std::function<void()> onLongPressUp;

  void acceptGesture(int pointer) override;

 protected:
  void handlePrimaryPointer(const PointerEvent& event) override;
  void didExceedDeadline() override;
  void onReset() override;

 private:
  void tryFire();
  bool _won = false;
  bool _deadlinePassed = false;
  bool _fired = false;
};

}  // namespace ui
