// Drag-and-drop reordering of spots in a view that lays its items out itself (a town of spots, a grid): each
// item is made a draggable, a drop target, both or left plain; hovering a dragged spot over another makes a
// swap pending (previewed at the dragged spot's origin) and dropping carries the pending swap out.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "platform/foundation/change_notifier.h"
#include "platform/ui/widgets/drag_target.h"
#include "platform/ui/widgets/framework.h"
#include "platform/ui/widgets/transitions.h"

namespace direra {

// An item's place: its value (none for an empty spot) and index.
template <class T>
struct ReorderableSpot {
  std::optional<T> value;
  int index = 0;
  bool operator==(const ReorderableSpot&) const = default;
};

enum class ReorderableItemType { draggable, target, draggableAndTarget, plain };

template <class T>
struct ReorderableItemData {
  std::optional<T> value;
  ui::WidgetRef view;
  // The drag image; the view when none.
  ui::WidgetRef feedbackView;
  ReorderableItemType type = ReorderableItemType::plain;
};

// A drag starts after this long a press.
inline constexpr rt::Duration kReorderLongPress = rt::Duration::milliseconds(100);

// Held by the view that shows the items (shared, since the items' callbacks hold it weakly); notifies when the
// pending swap or its preview changes, which the items showing them listen to.
template <class T>
class ReorderableCollection : public foundation::ChangeNotifier, public std::enable_shared_from_this<ReorderableCollection<T>> {
 public:
  using Spot = ReorderableSpot<T>;
  struct Args {
    std::function<void(const Spot& from, const Spot& to)> onReorder;
    std::function<ui::WidgetRef(ui::BuildContext&)> emptyPlaceBuilder;
    std::function<void(const Spot&)> onDragStarted;
    std::function<void(const ui::DragUpdateDetails&)> onDragUpdate;
    std::function<void(const Spot& dragged, const Spot& target)> onHover;
    std::function<void(const ui::DraggableDetails&)> onDragEnd;
  };

  static std::shared_ptr<ReorderableCollection> create(Args args) {
    return std::shared_ptr<ReorderableCollection>(new ReorderableCollection(std::move(args)));
  }

  // The pending swap (dragged spot → target spot), and the view previewed at the dragged spot's origin.
  const std::optional<std::pair<Spot, Spot>>& pendingReorder() const { return _pending; }
  const ui::WidgetRef& preview() const { return _preview; }

  ui::WidgetRef buildItem(int index, ReorderableItemData<T> data) {
    Spot spot{data.value, index};
    switch (data.type) {
      case ReorderableItemType::plain:
        return data.view;
      case ReorderableItemType::draggable:
        return draggable(spot, data);
      case ReorderableItemType::target:
        return target(spot, data, data.view);
      case ReorderableItemType::draggableAndTarget:
        return target(spot, data, draggable(spot, data));
    }
    return data.view;
  }

 private:
  explicit ReorderableCollection(Args args) : _args(std::move(args)) {}

  std::weak_ptr<ReorderableCollection> weakSelf() { return this->weak_from_this(); }

  ui::WidgetRef emptyPlace() {
    std::weak_ptr<ReorderableCollection> weak = weakSelf();
    return ui::Builder({.builder = [weak](ui::BuildContext& context) -> ui::WidgetRef {
      auto self = weak.lock();
      if (!self || !self->_args.emptyPlaceBuilder) return ui::SizedBox({});
      return self->_args.emptyPlaceBuilder(context);
    }});
  }

  // What stands at the dragged spot's origin: the pending swap's target view, else the empty place.
  ui::WidgetRef origin() {
    std::weak_ptr<ReorderableCollection> weak = weakSelf();
    ui::WidgetRef empty = emptyPlace();
    return ui::AnimatedBuilder({.animation = this->shared_from_this(),
                                .builder = [weak, empty](ui::BuildContext&, const ui::WidgetRef&) -> ui::WidgetRef {
                                  auto self = weak.lock();
                                  return self && self->_preview ? self->_preview : empty;
                                }});
  }

  ui::WidgetRef draggable(const Spot& spot, const ReorderableItemData<T>& data) {
    std::weak_ptr<ReorderableCollection> weak = weakSelf();
    return ui::LongPressDraggable<Spot>(
        {.data = spot,
         .onDragStarted =
             [weak, spot] {
               if (auto self = weak.lock(); self && self->_args.onDragStarted) self->_args.onDragStarted(spot);
             },
         .onDragUpdate =
             [weak](const ui::DragUpdateDetails& d) {
               if (auto self = weak.lock(); self && self->_args.onDragUpdate) self->_args.onDragUpdate(d);
             },
         .onDragEnd =
             [weak](const ui::DraggableDetails& d) {
               auto self = weak.lock();
               if (!self) return;
               self->clearPending();
               if (self->_args.onDragEnd) self->_args.onDragEnd(d);
             },
         .feedback = data.feedbackView ? data.feedbackView : data.view,
         .childWhenDragging = origin(),
         .child = data.view},
        kReorderLongPress);
  }

  ui::WidgetRef target(const Spot& spot, const ReorderableItemData<T>& data, ui::WidgetRef child) {
    std::weak_ptr<ReorderableCollection> weak = weakSelf();
    ui::WidgetRef empty = emptyPlace();
    return ui::DragTarget<Spot>(
        {.onWillAccept = [](const Spot&) { return true; },
         .onAccept =
             [weak](const Spot&) {
               auto self = weak.lock();
               if (!self || !self->_pending) return;
               auto [from, to] = *self->_pending;
               self->clearPending();
               if (self->_args.onReorder) self->_args.onReorder(from, to);
             },
         .onLeave =
             [weak, spot](const Spot&) {
               auto self = weak.lock();
               if (self && self->_pending && self->_pending->second == spot) self->clearPending();
             },
         .onMove =
             [weak, spot, view = data.view](const Spot& dragged, ui::Offset) {
               auto self = weak.lock();
               if (!self || self->_pending || dragged.index == spot.index) return;
               self->_pending = std::make_pair(dragged, spot);
               self->_preview = view;
               self->notifyListeners();
               if (self->_args.onHover) self->_args.onHover(dragged, spot);
             },
         .builder = [spot, child, empty](ui::BuildContext&, const std::vector<Spot>& candidates,
                                         const std::vector<std::any>&) -> ui::WidgetRef {
           for (const auto& c : candidates)
             if (c.value != spot.value) return empty;
           return child;
         }});
  }

  void clearPending() {
    if (!_pending && !_preview) return;
    _pending.reset();
    _preview = nullptr;
    notifyListeners();
  }

  Args _args;
  std::optional<std::pair<Spot, Spot>> _pending;
  ui::WidgetRef _preview;
};

}  // namespace direra
