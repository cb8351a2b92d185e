// Gesture detection for widgets: taps and long presses through recognizers that compete in the gesture arena
// (an inner detector wins over an outer one). Drags, scales and double taps are added by the gestures layer's
// next recognizers through the same state.
#pragma once

#include <functional>
#include <memory>

#include "platform/ui/gestures/recognizer.h"
#include "platform/ui/rendering/proxy_box.h"
#include "platform/ui/widgets/framework.h"

namespace ui {

class GestureDetector : public StatefulWidget {
 public:
  struct Args {
    Key key;
    std::function<void(const TapDownDetails&)> onTapDown;
    std::function<void(const TapUpDetails&)> onTapUp;
    std::function<void()> onTap;
    std::function<void()> onTapCancel;
    std::function<void()> onLongPress;
    std::function<void(const LongPressStartDetails&)> onLongPressStart;
    std::function<void(const LongPressEndDetails&)> onLongPressEnd;
    std::function<void()> onLongPressUp;
    // Default: defer to the child when there is one, otherwise take hits across the whole box (translucent).
    std::optional<HitTestBehavior> behavior;
    bool excludeFromSemantics = false;
    WidgetRef child;
  };
  explicit GestureDetector(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::shared_ptr<State> createState() const override;
};

}  // namespace ui
