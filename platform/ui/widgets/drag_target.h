// Drag and drop: a draggable carries data under the finger as a feedback image (kept at the offset where it
// was picked up) and drop targets under the pointer are asked whether they take it, told while it moves over
// them and when it leaves, and given it when it is dropped. The typed widgets are thin layers over untyped
// ones that carry the data as std::any, so the mechanics live in one place.
//
// The feedback is painted in the nearest overlay above the draggable (the navigator's), or else by the
// nearest DragLayer; a draggable with neither above it still drags and drops, with nothing under the finger.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/runtime/duration.h"
#include "platform/ui/gestures/drag.h"
#include "platform/ui/gestures/recognizer.h"
#include "platform/ui/widgets/framework.h"

namespace ui {

struct DraggableDetails {
  bool wasAccepted = false;
  Velocity velocity;
  // Where the feedback's top-left corner was when the drag ended (global).
  Offset offset;
};

// ---- the layer that paints feedback ----

class DragLayer : public StatefulWidget {
 public:
  struct Args {
    Key key;
    WidgetRef child;
  };
  explicit DragLayer(Args a) : StatefulWidget(std::move(a.key)), child(std::move(a.child)) {}
  WidgetRef child;
  std::shared_ptr<State> createState() const override;
};

class DragLayerState : public StateOf<DragLayer> {
 public:
  // The nearest layer above the context, or null.
  static DragLayerState* maybeOf(BuildContext& context);
  // Paints the builder's widget above the child with its top-left corner at a global position the builder
  // reads when the layer builds; returns an id for markNeedsBuild and remove.
  using EntryBuilder = std::function<WidgetRef()>;
  using GlobalPosition = std::function<Offset()>;
  int insert(EntryBuilder builder, GlobalPosition position);
  void markNeedsBuild(int id);
  void remove(int id);
  size_t entryCount() const { return _entries.size(); }
  WidgetRef build(BuildContext& context) override;

 private:
  struct Entry {
    int id;
    EntryBuilder builder;
    GlobalPosition position;
  };
  std::vector<Entry> _entries;
  int _nextId = 1;
};

// ---- untyped draggable and target ----

struct RawDraggableArgs {
  Key key;
  std::any data;
  // None: the drag starts as soon as the pointer wins (at once when nothing else wants it, or past the
  // slop). A delay: only after the pointer stayed down that long without moving past the slop.
  std::optional<rt::Duration> delay;
  // 0 disables dragging.
  int maxSimultaneousDrags = 1;
  std::function<void()> onDragStarted;
  std::function<void(const DragUpdateDetails&)> onDragUpdate;
  std::function<void(const DraggableDetails&)> onDragEnd;
  // After a drop a target accepted, and after one no target took (or a cancelled pointer).
  std::function<void()> onDragCompleted;
  std::function<void(Velocity, Offset)> onDraggableCanceled;
  // Drawn under the finger; the child when absent.
  WidgetRef feedback;
  // Shown in the child's place while it is dragged; the child when absent.
  WidgetRef childWhenDragging;
  WidgetRef child;
};

class RawDraggable : public StatefulWidget {
 public:
  explicit RawDraggable(RawDraggableArgs a) : StatefulWidget(a.key), args(std::move(a)) {}
  RawDraggableArgs args;
  std::shared_ptr<State> createState() const override;
};

struct RawDragTargetArgs {
  Key key;
  // Asked when a drag enters; absent: every drag is taken.
  std::function<bool(const std::any&)> onWillAccept;
  std::function<void(const std::any&)> onAccept;
  std::function<void(const std::any&)> onLeave;
  // After entering and at every move over the target, with the feedback's global top-left corner.
  std::function<void(const std::any&, Offset)> onMove;
  // candidates: the data of drags over the target that it would take; rejected: those it would not.
  std::function<WidgetRef(BuildContext&, const std::vector<std::any>& candidates, const std::vector<std::any>& rejected)> builder;
};

class RawDragTarget : public StatefulWidget {
 public:
  explicit RawDragTarget(RawDragTargetArgs a) : StatefulWidget(a.key), args(std::move(a)) {}
  RawDragTargetArgs args;
  std::shared_ptr<State> createState() const override;
};

// ---- typed widgets ----

template <class T>
class Draggable : public RawDraggable {
 public:
  struct Args {
    Key key;
    T data{};
    int maxSimultaneousDrags = 1;
    std::function<void()> onDragStarted;
    std::function<void(const DragUpdateDetails&)> onDragUpdate;
    std::function<void(const DraggableDetails&)> onDragEnd;
    std::function<void()> onDragCompleted;
    std::function<void(Velocity, Offset)> onDraggableCanceled;
    WidgetRef feedback;
    WidgetRef childWhenDragging;
    WidgetRef child;
  };
  explicit Draggable(Args a, std::optional<rt::Duration> delay = std::nullopt)
      : RawDraggable(RawDraggableArgs{.key = std::move(a.key),
                                      .data = std::any(std::move(a.data)),
                                      .delay = delay,
                                      .maxSimultaneousDrags = a.maxSimultaneousDrags,
                                      .onDragStarted = std::move(a.onDragStarted),
                                      .onDragUpdate = std::move(a.onDragUpdate),
                                      .onDragEnd = std::move(a.onDragEnd),
                                      .onDragCompleted = std::move(a.onDragCompleted),
                                      .onDraggableCanceled = std::move(a.onDraggableCanceled),
                                      .feedback = std::move(a.feedback),
                                      .childWhenDragging = std::move(a.childWhenDragging),
                                      .child = std::move(a.child)}) {}
};

// A draggable that starts after a long press (500 ms unless given).
template <class T>
class LongPressDraggable : public Draggable<T> {
 public:
  explicit LongPressDraggable(typename Draggable<T>::Args a, rt::Duration delay = kLongPressTimeout)
      : Draggable<T>(std::move(a), delay) {}
};

template <class T>
class DragTarget : public RawDragTarget {
 public:
  struct Args {
    Key key;
    std::function<bool(const T&)> onWillAccept;
    std::function<void(const T&)> onAccept;
    std::function<void(const T&)> onLeave;
    std::function<void(const T&, Offset)> onMove;
    std::function<WidgetRef(BuildContext&, const std::vector<T>& candidates, const std::vector<std::any>& rejected)> builder;
  };
  explicit DragTarget(Args a) : RawDragTarget(raw(std::move(a))) {}

 private:
  // Data of another type is never a candidate; the typed callbacks only ever see a T.
  static RawDragTargetArgs raw(Args a) {
    RawDragTargetArgs r;
    r.key = std::move(a.key);
    r.builder = [b = std::move(a.builder)](BuildContext& c, const std::vector<std::any>& cand, const std::vector<std::any>& rej) {
      std::vector<T> typed;
      for (const auto& d : cand)
        if (auto* v = std::any_cast<T>(&d)) typed.push_back(*v);
      return b ? b(c, typed, rej) : WidgetRef();
    };
    r.onWillAccept = [f = std::move(a.onWillAccept)](const std::any& d) {
      auto* v = std::any_cast<T>(&d);
      return v && (!f || f(*v));
    };
    if (a.onAccept)
      r.onAccept = [f = std::move(a.onAccept)](const std::any& d) {
        if (auto* v = std::any_cast<T>(&d)) f(*v);
      };
    if (a.onLeave)
      r.onLeave = [f = std::move(a.onLeave)](const std::any& d) {
        if (auto* v = std::any_cast<T>(&d)) f(*v);
      };
    if (a.onMove)
      r.onMove = [f = std::move(a.onMove)](const std::any& d, Offset o) {
        if (auto* v = std::any_cast<T>(&d)) f(*v, o);
      };
    return r;
  }
};

}  // namespace ui
