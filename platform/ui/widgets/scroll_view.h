// Scrollables and viewports: the Scrollable turns drags on its axis into moves of its position (and flings
// into ballistic runs), tells NotificationListeners above it, and builds a viewport that shows its content at
// the position's offset. SingleChildScrollView scrolls one child laid out at its full length.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/ui/rendering/render_box.h"
#include "platform/ui/widgets/framework.h"
#include "platform/ui/widgets/scroll_controller.h"
#include "platform/ui/widgets/ticker_provider.h"

namespace ui {

using ViewportBuilder = std::function<WidgetRef(BuildContext& context, ScrollPosition& position)>;

class ScrollableState;

class Scrollable : public StatefulWidget {
 public:
  struct Args {
    Key key;
    Axis axis = Axis::vertical;
    // Offsets grow towards the top (or left): offset 0 shows the bottom (or right) end of the content.
    bool reverse = false;
    // Null: the scrollable makes (and disposes) its own.
    ScrollControllerRef controller;
    // Null: defaultScrollPhysics().
    ScrollPhysicsRef physics;
    ViewportBuilder viewportBuilder;
  };
  explicit Scrollable(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::shared_ptr<State> createState() const override;

  // The nearest enclosing scrollable's state, or null.
  static ScrollableState* maybeOf(BuildContext& context);
  struct EnsureVisibleArgs {
    // 0: the target's start at the viewport's start; 1: its end at the viewport's end; 0.5: centred.
    double alignment = 0.0;
    rt::Duration duration = rt::Duration::zero();
    CurveRef curve;
  };
  // Scrolls every scrollable around `context` so that its render object is in view; completes when done.
  static rt::Future<void> ensureVisible(BuildContext& context, EnsureVisibleArgs a);
  static rt::Future<void> ensureVisible(BuildContext& context) { return ensureVisible(context, EnsureVisibleArgs{}); }
};

class ScrollableState final : public TickerProviderStateMixin<StateOf<Scrollable>> {
 public:
  ScrollPosition& position() const { return *_position; }
  Axis axis() const { return widget().args.axis; }
  void initState() override;
  void didUpdateWidget(const Widget& oldWidget) override;
  void dispose() override;
  WidgetRef build(BuildContext& context) override;

 private:
  ScrollController& controller() const { return widget().args.controller ? *widget().args.controller : *_fallback; }
  std::shared_ptr<ScrollController> _fallback;
  std::unique_ptr<ScrollPosition> _position;
  ScrollController* _attachedTo = nullptr;
};

// The shared part of viewports: a box as big as it is allowed (along its axis: the scroll extent it shows),
// that clips its content, follows a scroll position, and can say what offset reveals a descendant.
class RenderViewportBase : public RenderBox {
 public:
  ~RenderViewportBase() override;
  Axis axis = Axis::vertical;
  // Content starts at the bottom (or right) edge and scrolls the other way.
  bool reverse = false;
  Clip clipBehavior = Clip::hardEdge;
  // The position shown, or null (also once the scrollable that owned it has gone).
  ScrollPosition* position() const { return _positionAlive.expired() ? nullptr : _position; }
  void setPosition(ScrollPosition* position);
  void attach(PipelineOwner& owner) override;
  void detach() override;
  // The scroll offset that puts `target` (a descendant) at `alignment` within the viewport, clamped to range.
  double getOffsetToReveal(const RenderObject& target, double alignment) const;
  double mainExtentOf(Size s) const { return axis == Axis::vertical ? s.height : s.width; }
  double crossExtentOf(Size s) const { return axis == Axis::vertical ? s.width : s.height; }
  Offset mainOffset(double main, double cross = 0) const { return axis == Axis::vertical ? Offset(cross, main) : Offset(main, cross); }
  // Where a child of length `extent` goes whose leading edge is `main` past the viewport's leading edge (the
  // top or left; the bottom or right when reversed).
  Offset placeChild(double main, double extent, double cross = 0) const {
    return mainOffset(reverse ? mainExtentOf(size()) - main - extent : main, cross);
  }
  // Content scrolled out of the viewport is clipped: visibility measures read this.
  std::optional<Rect> describeApproximatePaintClip(const RenderObject&) const override {
    return clipBehavior == Clip::none ? std::nullopt : std::optional<Rect>(Offset() & size());
  }
  // What painting adds to the content's offset so that the scroll offset falls on a whole device pixel: text
  // and edges stay crisp while scrolling, and moved content meets the same pixel phases. Layout and hit tests
  // keep the exact offset.
  Offset contentSnap() const;

 protected:
  // What a change of the offset dirties: paint for a fully laid out child, layout for lazy children.
  virtual void onOffsetChanged() { markNeedsPaint(); }

 private:
  void listen();
  void unlisten();
  ScrollPosition* _position = nullptr;
  std::weak_ptr<const bool> _positionAlive;
  ListenerId _listener = 0;
  bool _listening = false;
};

class RenderSingleChildViewport final : public RenderViewportBase, public RenderObjectWithChild {
 public:
  RenderBox* child() const { return _child; }
  void setChildObject(RenderObject* child) override;
  void visitChildren(const std::function<void(RenderObject&)>& visitor) const override {
    if (_child) visitor(*_child);
  }
  void performLayout() override;
  void paint(PaintingContext& context, Offset offset) override;
  bool hitTestChildren(HitTestResult& result, Offset position) override;
  void applyPaintTransform(const RenderObject& child, Matrix4& transform) const override;
  double computeMinIntrinsicWidth(double h) override { return _child ? _child->getMinIntrinsicWidth(h) : 0; }
  double computeMaxIntrinsicWidth(double h) override { return _child ? _child->getMaxIntrinsicWidth(h) : 0; }
  double computeMinIntrinsicHeight(double w) override { return _child ? _child->getMinIntrinsicHeight(w) : 0; }
  double computeMaxIntrinsicHeight(double w) override { return _child ? _child->getMaxIntrinsicHeight(w) : 0; }

 private:
  Offset paintOffset() const;
  RenderBox* _child = nullptr;
};

// The viewport of a single child scroll view (the child is laid out unbounded along the axis).
class SingleChildViewport : public SingleChildRenderObjectWidget {
 public:
  SingleChildViewport(Axis axis, bool reverse, ScrollPosition& position, Clip clip, WidgetRef child)
      : SingleChildRenderObjectWidget({}, std::move(child)), axis(axis), reverse(reverse), position(&position), clipBehavior(clip) {}
  Axis axis;
  bool reverse;
  ScrollPosition* position;
  Clip clipBehavior;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override;
  void updateRenderObject(BuildContext& context, RenderObject& renderObject) const override;
};

// One child that scrolls when it is longer than the space given.
class SingleChildScrollView : public StatelessWidget {
 public:
  struct Args {
    Key key;
    Axis scrollDirection = Axis::vertical;
    bool reverse = false;
    EdgeInsetsGeometry padding;
    Clip clipBehavior = Clip::hardEdge;
    ScrollControllerRef controller;
    ScrollPhysicsRef physics;
    WidgetRef child;
  };
  explicit SingleChildScrollView(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  WidgetRef build(BuildContext& context) const override;
};

}  // namespace ui
