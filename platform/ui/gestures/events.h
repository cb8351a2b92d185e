// Pointer events as the toolkit delivers them: one record per change of one pointer (a finger, the mouse),
// in global logical coordinates, with the local position filled in for each hit-test target.
#pragma once

#include <optional>
#include <string>

#include "platform/runtime/duration.h"
#include "platform/ui/painting/geometry.h"

namespace ui {

enum class PointerDeviceKind { touch, mouse, stylus, trackpad, unknown };
// `scroll` is a signal (a wheel notch, a trackpad swipe): it carries scrollDelta and no down/up of its own.
enum class PointerEventType { down, move, up, cancel, hover, scroll };

// Distance a touch may travel and still count as a tap; beyond it, it is a drag.
inline constexpr double kTouchSlop = 18.0;
inline constexpr rt::Duration kLongPressTimeout = rt::Duration::milliseconds(500);
// The primary button (the touch itself, or the left mouse button).
inline constexpr int kPrimaryButton = 1;

struct PointerEvent {
  PointerEventType type = PointerEventType::down;
  int pointer = 0;
  PointerDeviceKind kind = PointerDeviceKind::touch;
  Offset position;  // global
  Offset delta;     // since the previous event of this pointer
  // scroll only: how far the content under the pointer should move, in logical points (positive dy: down).
  Offset scrollDelta;
  int buttons = kPrimaryButton;
  rt::Duration timeStamp;
  // Set for each target: the position in its own coordinates.
  Offset localPosition;
  // Global to the target's local coordinates (absent: identity).
  std::optional<Matrix4> transform;

  bool isDown() const { return type == PointerEventType::down; }
  bool isUp() const { return type == PointerEventType::up; }
  bool isMove() const { return type == PointerEventType::move; }
  bool isCancel() const { return type == PointerEventType::cancel; }
  bool isScroll() const { return type == PointerEventType::scroll; }
  // The same event seen by a target whose global-to-local transform is `t`.
  PointerEvent transformed(const std::optional<Matrix4>& t) const {
    PointerEvent e = *this;
    e.transform = t;
    e.localPosition = t ? t->transformPoint(position) : position;
    return e;
  }
  std::string toString() const;
};

}  // namespace ui
