// What a scrollable tells the listeners above it as it moves: a scroll started, moved by some pixels, was
// held back at an edge (overscroll), ended; and when the user changed direction.
#pragma once

#include <optional>
#include <string>

#include "platform/ui/gestures/drag.h"
#include "platform/ui/widgets/notification_listener.h"
#include "platform/ui/widgets/scroll_physics.h"

namespace ui {

class ScrollNotification : public Notification {
 public:
  explicit ScrollNotification(ScrollMetrics metrics) : metrics(metrics) {}
  ScrollMetrics metrics;
  // How many scrollables lie between the listener and the one that sent it (0: the nearest).
  mutable int depth = 0;

 protected:
  void passing(const Element& ancestor) const override;
};

class ScrollStartNotification final : public ScrollNotification {
 public:
  ScrollStartNotification(ScrollMetrics m, std::optional<DragStartDetails> d) : ScrollNotification(m), dragDetails(d) {}
  std::optional<DragStartDetails> dragDetails;  // set when a drag started it
  std::string describe() const override { return "ScrollStart"; }
};

class ScrollUpdateNotification final : public ScrollNotification {
 public:
  ScrollUpdateNotification(ScrollMetrics m, double delta, bool byDrag) : ScrollNotification(m), scrollDelta(delta), byDrag(byDrag) {}
  double scrollDelta;
  bool byDrag;
  std::string describe() const override { return "ScrollUpdate"; }
};

class OverscrollNotification final : public ScrollNotification {
 public:
  OverscrollNotification(ScrollMetrics m, double overscroll, double velocity)
      : ScrollNotification(m), overscroll(overscroll), velocity(velocity) {}
  double overscroll;  // the pixels the physics did not let through
  double velocity;    // of a ballistic run, 0 during a drag
  std::string describe() const override { return "Overscroll"; }
};

class ScrollEndNotification final : public ScrollNotification {
 public:
  using ScrollNotification::ScrollNotification;
  std::string describe() const override { return "ScrollEnd"; }
};

enum class ScrollDirection { idle, forward, reverse };

// The direction the user is moving the content (forward: towards larger offsets) changed.
class UserScrollNotification final : public ScrollNotification {
 public:
  UserScrollNotification(ScrollMetrics m, ScrollDirection d) : ScrollNotification(m), direction(d) {}
  ScrollDirection direction;
  std::string describe() const override { return "UserScroll"; }
};

}  // namespace ui
