// Gesture detection for widgets: taps, double taps, long presses and drags (vertical, horizontal, pan) through recognizers
// that compete in the gesture arena (an inner detector wins over an outer one).
#pragma once

#include <functional>
#include <memory>

#include "platform/ui/gestures/double_tap.h"
#include "platform/ui/gestures/drag.h"
#include "platform/ui/gestures/recognizer.h"
#include "platform/ui/rendering/proxy_box.h"
#include "platform/ui/widgets/framework.h"

namespace ui {

class GestureDetector : public StatefulWidget {
 public:
  struct Args {
    Key key;
    DragStartBehavior dragStartBehavior = DragStartBehavior::start;
    // Default: defer to the child when there is one, otherwise take hits across the whole box (translucent).
    std::optional<HitTestBehavior> behavior;
    bool excludeFromSemantics = false;
    std::function<void(const TapDownDetails&)> onTapDown;
    std::function<void(const TapUpDetails&)> onTapUp;
    std::function<void()> onTap;
    std::function<void()> onTapCancel;
    std::function<void(const TapDownDetails&)> onDoubleTapDown;
    std::function<void()> onDoubleTap;
    std::function<void()> onDoubleTapCancel;
    std::function<void()> onLongPress;
    std::function<void(const LongPressStartDetails&)> onLongPressStart;
    std::function<void(const LongPressEndDetails&)> onLongPressEnd;
    std::function<void()> onLongPressUp;
    std::function<void(const DragDownDetails&)> onVerticalDragDown;
    std::function<void(const DragStartDetails&)> onVerticalDragStart;
    std::function<void(const DragUpdateDetails&)> onVerticalDragUpdate;
    std::function<void(const DragEndDetails&)> onVerticalDragEnd;
    std::function<void()> onVerticalDragCancel;
    std::function<void(const DragDownDetails&)> onHorizontalDragDown;
    std::function<void(const DragStartDetails&)> onHorizontalDragStart;
    std::function<void(const DragUpdateDetails&)> onHorizontalDragUpdate;
    std::function<void(const DragEndDetails&)> onHorizontalDragEnd;
    std::function<void()> onHorizontalDragCancel;
    std::function<void(const DragDownDetails&)> onPanDown;
    std::function<void(const DragStartDetails&)> onPanStart;
    std::function<void(const DragUpdateDetails&)> onPanUpdate;
    std::function<void(const DragEndDetails&)> onPanEnd;
    std::function<void()> onPanCancel;
    WidgetRef child;
  };
  explicit GestureDetector(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::shared_ptr<State> createState() const override;
};

}  // namespace ui
