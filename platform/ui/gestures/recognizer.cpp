#include "platform/ui/gestures/recognizer.h"

#include "platform/ui/gestures/binding.h"

namespace ui {

GestureRecognizer::~GestureRecognizer() {
  if (auto* b = GestureBinding::instance())
    for (auto& [pointer, id] : _routes) b->pointerRouter().removeRoute(pointer, id);
}

void GestureRecognizer::dispose() {
  _disposed = true;
  resolve(GestureDisposition::rejected);
  stopTrackingAll();
}

void GestureRecognizer::startTrackingPointer(int pointer) {
  auto* b = GestureBinding::instance();
  if (!b || isTracking(pointer)) return;
  std::weak_ptr<GestureRecognizer> weak = weak_from_this();
  _routes[pointer] = b->pointerRouter().addRoute(pointer, [weak](const PointerEvent& e) {
    if (auto self = weak.lock(); self && !self->_disposed) self->handleEvent(e);
  });
}

void GestureRecognizer::stopTrackingPointer(int pointer) {
  auto it = _routes.find(pointer);
  if (it == _routes.end()) return;
  if (auto* b = GestureBinding::instance()) b->pointerRouter().removeRoute(pointer, it->second);
  _routes.erase(it);
}

void GestureRecognizer::stopTrackingAll() {
  while (!_routes.empty()) stopTrackingPointer(_routes.begin()->first);
}

void GestureRecognizer::addToArena(int pointer) {
  auto* b = GestureBinding::instance();
  if (!b) return;
  _entries[pointer] = b->gestureArena().add(pointer, weak_from_this());
}

void GestureRecognizer::resolve(GestureDisposition disposition) {
  auto entries = std::move(_entries);
  _entries.clear();
  for (auto& [pointer, entry] : entries) entry.resolve(disposition);
}

// ---- primary pointer ----

void PrimaryPointerGestureRecognizer::addPointer(const PointerEvent& down) {
  if (disposed() || _state != RecognizerState::ready || down.buttons != kPrimaryButton) return;
  _state = RecognizerState::possible;
  _primaryPointer = down.pointer;
  _down = down;
  startTrackingPointer(down.pointer);
  addToArena(down.pointer);
  if (_deadline) {
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    _timer = rt::Timer(*_deadline, [weak] {
      auto self = std::static_pointer_cast<PrimaryPointerGestureRecognizer>(weak.lock());
      if (self && !self->disposed() && self->_state == RecognizerState::possible) self->didExceedDeadline();
    });
  }
}

void PrimaryPointerGestureRecognizer::handleEvent(const PointerEvent& event) {
  if (_state != RecognizerState::possible || event.pointer != _primaryPointer) return;
  if (event.isMove() && (event.position - _down.position).distance() > kTouchSlop) {
    rejectSelf();
    return;
  }
  handlePrimaryPointer(event);
}

void PrimaryPointerGestureRecognizer::rejectSelf() {
  int pointer = _primaryPointer;
  resolve(GestureDisposition::rejected);
  // The arena may have been decided already (this recognizer won it alone): clean up here.
  if (_state == RecognizerState::possible) rejectGesture(pointer);
}

void PrimaryPointerGestureRecognizer::rejectGesture(int pointer) {
  if (pointer == _primaryPointer && _state == RecognizerState::possible) reset();
}

void PrimaryPointerGestureRecognizer::reset() {
  _timer.cancel();
  stopTrackingAll();
  _state = RecognizerState::ready;
  _primaryPointer = -1;
  onReset();
}

void PrimaryPointerGestureRecognizer::dispose() {
  _timer.cancel();
  GestureRecognizer::dispose();
  _state = RecognizerState::ready;
}

// ---- tap ----

void TapGestureRecognizer::handlePrimaryPointer(const PointerEvent& event) {
  if (event.isUp()) {
    _up = event;
    checkUp();
  } else if (event.isCancel()) {
    rejectSelf();
  }
}

void TapGestureRecognizer::acceptGesture(int pointer) {
  if (pointer != _primaryPointer || _state != RecognizerState::possible) return;
  _won = true;
  checkDown();
  checkUp();
}

void TapGestureRecognizer::rejectGesture(int pointer) {
  if (pointer == _primaryPointer && _state == RecognizerState::possible && _sentDown && onTapCancel) {
    auto keep = shared_from_this();
    onTapCancel();
  }
  PrimaryPointerGestureRecognizer::rejectGesture(pointer);
}

void TapGestureRecognizer::checkDown() {
  if (_sentDown) return;
  _sentDown = true;
  if (onTapDown) onTapDown({_down.position, _down.localPosition, _down.kind});
}

void TapGestureRecognizer::checkUp() {
  if (!_won || !_up) return;
  auto keep = shared_from_this();  // a callback may drop the last owner
  PointerEvent up = *_up;
  reset();
  if (onTapUp) onTapUp({up.position, up.localPosition, up.kind});
  if (onTap) onTap();
}

void TapGestureRecognizer::onReset() {
  _won = false;
  _sentDown = false;
  _up.reset();
}

// ---- long press ----

void LongPressGestureRecognizer::handlePrimaryPointer(const PointerEvent& event) {
  if (event.isUp()) {
    if (_fired) {
      auto keep = shared_from_this();
      reset();
      if (onLongPressEnd) onLongPressEnd({event.position, event.localPosition});
      if (onLongPressUp) onLongPressUp();
    } else {
      rejectSelf();
    }
  } else if (event.isCancel()) {
    rejectSelf();
  }
}

void LongPressGestureRecognizer::didExceedDeadline() {
  _deadlinePassed = true;
  auto keep = shared_from_this();
  resolve(GestureDisposition::accepted);
  tryFire();
}

void LongPressGestureRecognizer::acceptGesture(int pointer) {
  if (pointer != _primaryPointer || _state != RecognizerState::possible) return;
  _won = true;
  tryFire();
}

void LongPressGestureRecognizer::tryFire() {
  if (!_won || !_deadlinePassed || _fired) return;
  _fired = true;
  if (onLongPressStart) onLongPressStart({_down.position, _down.localPosition});
  if (onLongPress) onLongPress();
}

void LongPressGestureRecognizer::onReset() {
  _won = false;
  _deadlinePassed = false;
  _fired = false;
}

}  // namespace ui
