#include "platform/ui/gestures/double_tap.h"

#include "platform/ui/gestures/binding.h"

namespace ui {

void DoubleTapGestureRecognizer::addPointer(const PointerEvent& down) {
  if (disposed() || down.buttons != kPrimaryButton || _current) return;
  if (_first && (down.position - _first->initial).distance() > kDoubleTapSlop) reset(true);
  _current = TapTracker{down.pointer, down.position};
  startTrackingPointer(down.pointer);
  addToArena(down.pointer);
  if (_first && onDoubleTapDown) onDoubleTapDown({down.position, down.localPosition, down.kind});
}

void DoubleTapGestureRecognizer::handleEvent(const PointerEvent& event) {
  if (!_current || event.pointer != _current->pointer) return;
  auto keep = shared_from_this();
  if (event.isMove()) {
    if ((event.position - _current->initial).distance() > kTouchSlop) reset(true);
  } else if (event.isCancel()) {
    reset(true);
  } else if (event.isUp()) {
    if (!_first) {
      // The first tap: keep its arena open until the second comes or the time runs out.
      _first = _current;
      _current.reset();
      stopTrackingPointer(_first->pointer);
      if (auto* b = GestureBinding::instance()) b->gestureArena().hold(_first->pointer);
      std::weak_ptr<GestureRecognizer> weak = weak_from_this();
      _timer = rt::Timer(kDoubleTapTimeout, [weak] {
        auto self = std::static_pointer_cast<DoubleTapGestureRecognizer>(weak.lock());
        if (self && !self->disposed()) self->reset(false);
      });
    } else {
      _timer.cancel();
      int first = _first->pointer;
      _first.reset();
      _current.reset();
      stopTrackingAll();
      resolve(GestureDisposition::accepted);
      if (auto* b = GestureBinding::instance()) b->gestureArena().release(first);
      if (onDoubleTap) onDoubleTap();
    }
  }
}

void DoubleTapGestureRecognizer::rejectGesture(int pointer) {
  bool ours = (_first && _first->pointer == pointer) || (_current && _current->pointer == pointer);
  if (ours) reset(true);
}

void DoubleTapGestureRecognizer::reset(bool notifyCancel) {
  _timer.cancel();
  bool secondWasDown = _first && _current;
  auto first = _first;
  _first.reset();
  _current.reset();
  stopTrackingAll();
  resolve(GestureDisposition::rejected);
  if (first)
    if (auto* b = GestureBinding::instance()) b->gestureArena().release(first->pointer);
  if (notifyCancel && secondWasDown && onDoubleTapCancel) onDoubleTapCancel();
}

void DoubleTapGestureRecognizer::dispose() {
  _timer.cancel();
  if (_first || _current) reset(false);
  GestureRecognizer::dispose();
}

}  // namespace ui
