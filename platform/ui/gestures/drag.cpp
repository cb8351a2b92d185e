#include "platform/ui/gestures/drag.h"

#include <cmath>

namespace ui {

void DragGestureRecognizer::addPointer(const PointerEvent& down) {
  if (disposed() || down.buttons != kPrimaryButton) return;
  if (_state != DragState::ready) {
    if (_axis == DragAxis::free) addExtraPointer(down);
    return;
  }
  _state = DragState::possible;
  _pointer = down.pointer;
  _initialPosition = down.position;
  _initialLocal = down.localPosition;
  _pendingDelta = Offset();
  _last = down;
  _tracker = VelocityTracker();
  _tracker.addPosition(down.timeStamp, down.position);
  _fingers.clear();
  _fingers[down.pointer] = down.position;
  startTrackingPointer(down.pointer);
  addToArena(down.pointer);
  if (onDown) onDown({down.position, down.localPosition});
}

Offset DragGestureRecognizer::focalPoint() const {
  Offset sum;
  for (auto& [p, at] : _fingers) sum = sum + at;
  return _fingers.empty() ? sum : sum / double(_fingers.size());
}

void DragGestureRecognizer::addExtraPointer(const PointerEvent& down) {
  if (_fingers.count(down.pointer)) return;
  _fingers[down.pointer] = down.position;
  startTrackingPointer(down.pointer);
  addToArena(down.pointer);
  // Already panning: this finger belongs to the pan at once.
  if (_state == DragState::accepted) resolve(GestureDisposition::accepted);
  // The focal point jumps when a finger joins: velocity starts again from here.
  _tracker = VelocityTracker();
  _tracker.addPosition(down.timeStamp, focalPoint());
}

void DragGestureRecognizer::removeExtraPointer(const PointerEvent& event) {
  _fingers.erase(event.pointer);
  stopTrackingPointer(event.pointer);
  if (event.pointer == _pointer) _pointer = _fingers.begin()->first;
  _tracker = VelocityTracker();
  _tracker.addPosition(event.timeStamp, focalPoint());
}

bool DragGestureRecognizer::pastSlop() const {
  switch (_axis) {
    case DragAxis::vertical:
      return std::abs(_pendingDelta.dy) > kTouchSlop;
    case DragAxis::horizontal:
      return std::abs(_pendingDelta.dx) > kTouchSlop;
    case DragAxis::free:
      return _pendingDelta.distance() > kPanSlop;
  }
  return false;
}

Offset DragGestureRecognizer::project(Offset delta) const {
  switch (_axis) {
    case DragAxis::vertical:
      return Offset(0, delta.dy);
    case DragAxis::horizontal:
      return Offset(delta.dx, 0);
    case DragAxis::free:
      return delta;
  }
  return delta;
}

std::optional<double> DragGestureRecognizer::primary(Offset v) const {
  if (_axis == DragAxis::vertical) return v.dy;
  if (_axis == DragAxis::horizontal) return v.dx;
  return std::nullopt;
}

void DragGestureRecognizer::handleEvent(const PointerEvent& event) {
  if (_state == DragState::ready || !_fingers.count(event.pointer)) return;
  auto keep = shared_from_this();  // a callback may drop the last owner
  if (_fingers.size() > 1 && (event.isUp() || event.isCancel())) {
    // One of several fingers left: the pan goes on with the others.
    removeExtraPointer(event);
    return;
  }
  if (event.isMove()) {
    Offset before = focalPoint();
    _fingers[event.pointer] = event.position;
    Offset focal = focalPoint();
    _tracker.addPosition(event.timeStamp, focal);
    Offset delta = focal - before;
    _last = event;
    _last.position = focal;
    _last.localPosition = event.localPosition + (focal - event.position);
    if (_state == DragState::accepted) {
      Offset d = project(delta);
      if (onUpdate) onUpdate({d, primary(d), _last.position, _last.localPosition});
    } else {
      _pendingDelta = _pendingDelta + delta;
      if (pastSlop()) resolve(GestureDisposition::accepted);
    }
  } else if (event.isUp() || event.isCancel()) {
    _tracker.addPosition(event.timeStamp, focalPoint());
    finish(event, event.isCancel());
  }
}

void DragGestureRecognizer::acceptGesture(int pointer) {
  if (!_fingers.count(pointer) || _state != DragState::possible) return;
  auto keep = shared_from_this();
  _state = DragState::accepted;
  Offset pending = _pendingDelta;
  _pendingDelta = Offset();
  Offset startGlobal = _initialPosition, startLocal = _initialLocal;
  if (dragStartBehavior == DragStartBehavior::start) {
    startGlobal = _initialPosition + pending;
    startLocal = _initialLocal + pending;
  }
  if (onStart) onStart({startGlobal, startLocal, _last.timeStamp});
  if (dragStartBehavior == DragStartBehavior::down && pending != Offset()) {
    Offset d = project(pending);
    if (onUpdate) onUpdate({d, primary(d), _last.position, _last.localPosition});
  }
}

void DragGestureRecognizer::rejectGesture(int pointer) {
  if (!_fingers.count(pointer) || _state == DragState::ready) return;
  auto keep = shared_from_this();
  if (pointer != _pointer && _fingers.size() > 1) {
    // Another recognizer took this finger: the pan keeps the ones it has.
    _fingers.erase(pointer);
    stopTrackingPointer(pointer);
    return;
  }
  bool notify = _state == DragState::possible;
  reset();
  if (notify && onCancel) onCancel();
}

void DragGestureRecognizer::finish(const PointerEvent& event, bool canceled) {
  (void)event;
  DragState state = _state;
  if (state == DragState::possible) {
    // Lifted within the slop: not a drag. Give the pointer up (a tap may take it) and say so.
    resolve(GestureDisposition::rejected);
    if (_state != DragState::ready) {
      reset();
      if (onCancel) onCancel();
    }
    return;
  }
  Velocity velocity = _tracker.getVelocity();
  reset();
  if (canceled) {
    if (onCancel) onCancel();
    return;
  }
  Offset v = project(velocity.pixelsPerSecond);
  DragEndDetails details;
  if (v.distance() >= kMinFlingVelocity) {
    details.velocity = Velocity{v}.clampMagnitude(kMinFlingVelocity, kMaxFlingVelocity);
    details.primaryVelocity = primary(details.velocity.pixelsPerSecond);
  } else {
    details.primaryVelocity = primary(Offset());
  }
  if (onEnd) onEnd(details);
}

void DragGestureRecognizer::reset() {
  stopTrackingAll();
  _state = DragState::ready;
  _pointer = -1;
  _pendingDelta = Offset();
  _fingers.clear();
}

void DragGestureRecognizer::dispose() {
  GestureRecognizer::dispose();
  _state = DragState::ready;
}

}  // namespace ui
