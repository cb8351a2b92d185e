// Drag recognizers: vertical, horizontal and pan (both axes). A drag claims the pointer's arena once the
// pointer has travelled beyond the slop along its axis (so a tap nearby loses), reports moves while it holds
// the pointer, and ends with the pointer's velocity when it was lifted fast enough to fling. A pan follows
// every finger on it: it moves with their average position (the focal point) and ends when the last lifts.
#pragma once

#include <functional>
#include <map>
#include <optional>

#include "platform/ui/gestures/recognizer.h"
#include "platform/ui/gestures/velocity_tracker.h"

namespace ui {

// A pan needs more travel than a one-axis drag, so a drag on an axis wins over a pan when both listen.
inline constexpr double kPanSlop = kTouchSlop * 2;

struct DragDownDetails {
  Offset globalPosition;
  Offset localPosition;
};
struct DragStartDetails {
  Offset globalPosition;
  Offset localPosition;
  rt::Duration sourceTimeStamp;
};
struct DragUpdateDetails {
  Offset delta;
  // The delta along the axis of a one-axis drag.
  std::optional<double> primaryDelta;
  Offset globalPosition;
  Offset localPosition;
};
struct DragEndDetails {
  Velocity velocity;
  std::optional<double> primaryVelocity;
};

// Where the start is reported: at the touch (the slop travelled is the first update) or where the drag won.
enum class DragStartBehavior { down, start };

enum class DragAxis { vertical, horizontal, free };

class DragGestureRecognizer : public GestureRecognizer {
 public:
  explicit DragGestureRecognizer(DragAxis axis) : _axis(axis) {}
  std::function<void(const DragDownDetails&)> onDown;
  std::function<void(const DragStartDetails&)> onStart;
  std::function<void(const DragUpdateDetails&)> onUpdate;
  std::function<void(const DragEndDetails&)> onEnd;
  std::function<void()> onCancel;
  DragStartBehavior dragStartBehavior = DragStartBehavior::start;

  void addPointer(const PointerEvent& down) override;
  void acceptGesture(int pointer) override;
  void rejectGesture(int pointer) override;
  void dispose() override;

 protected:
  void handleEvent(const PointerEvent& event) override;

 private:
  enum class DragState { ready, possible, accepted };
  bool pastSlop() const;
  Offset project(Offset delta) const;
  std::optional<double> primary(Offset v) const;
  void finish(const PointerEvent& event, bool canceled);
  void reset();
  // Pans: another finger joins, a finger leaves while others stay.
  void addExtraPointer(const PointerEvent& down);
  void removeExtraPointer(const PointerEvent& event);
  Offset focalPoint() const;

  DragAxis _axis;
  DragState _state = DragState::ready;
  int _pointer = -1;
  Offset _initialPosition;
  Offset _initialLocal;
  Offset _pendingDelta;
  PointerEvent _last;
  VelocityTracker _tracker;
  // Every finger a pan follows, where it is now (the primary one included).
  std::map<int, Offset> _fingers;
};

class VerticalDragGestureRecognizer final : public DragGestureRecognizer {
 public:
  VerticalDragGestureRecognizer() : DragGestureRecognizer(DragAxis::vertical) {}
};
class HorizontalDragGestureRecognizer final : public DragGestureRecognizer {
 public:
  HorizontalDragGestureRecognizer() : DragGestureRecognizer(DragAxis::horizontal) {}
};
class PanGestureRecognizer final : public DragGestureRecognizer {
 public:
  PanGestureRecognizer() : DragGestureRecognizer(DragAxis::free) {}
};

}  // namespace ui
