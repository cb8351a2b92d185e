#include "platform/ui/widgets/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/gestures/binding.h"
#include "platform/ui/rendering/view.h"
#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/gesture_detector.h"

namespace ui {

// ---- Scrollable ----

void ScrollNotification::passing(const Element& ancestor) const {
  if (dynamic_cast<const Scrollable*>(&ancestor.widget())) ++depth;
}

std::shared_ptr<State> Scrollable::createState() const { return std::make_shared<ScrollableState>(); }

ScrollableState* Scrollable::maybeOf(BuildContext& context) { return context.findAncestorStateOfType<ScrollableState>(); }

namespace {

RenderViewportBase* findViewportAbove(RenderObject* target) {
  for (RenderObject* r = target ? target->parent() : nullptr; r; r = r->parent())
    if (auto* v = dynamic_cast<RenderViewportBase*>(r)) return v;
  return nullptr;
}

// Offers the scrollable's position every scroll signal that lands on it; the resolver decides who takes it.
class RenderScrollSignalListener final : public RenderProxyBoxWithHitTestBehavior {
 public:
  RenderScrollSignalListener() : RenderProxyBoxWithHitTestBehavior(HitTestBehavior::opaque) {}
  PointerSignalResolver::Handler onSignal;
  void handleEvent(const PointerEvent& event, const HitTestEntry&) override {
    if (!event.isScroll() || !onSignal) return;
    if (auto* gestures = GestureBinding::instance()) gestures->pointerSignalResolver().offer(onSignal);
  }
};

class ScrollSignalListener final : public SingleChildRenderObjectWidget {
 public:
  ScrollSignalListener(PointerSignalResolver::Handler onSignal, WidgetRef child)
      : SingleChildRenderObjectWidget({}, std::move(child)), onSignal(std::move(onSignal)) {}
  PointerSignalResolver::Handler onSignal;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override {
    auto r = std::make_unique<RenderScrollSignalListener>();
    updateRenderObject(context, *r);
    return r;
  }
  void updateRenderObject(BuildContext&, RenderObject& renderObject) const override {
    static_cast<RenderScrollSignalListener&>(renderObject).onSignal = onSignal;
  }
};

}  // namespace

rt::Future<void> Scrollable::ensureVisible(BuildContext& context, EnsureVisibleArgs a) {
  std::vector<rt::Future<void>> runs;
  RenderObject* target = context.findRenderObject();
  // Each enclosing viewport in turn, innermost first, revealing the viewport below it in the one above.
  for (RenderViewportBase* viewport = findViewportAbove(target); viewport && target; viewport = findViewportAbove(viewport)) {
    ScrollPosition* position = viewport->position();
    if (position) {
      double offset = viewport->getOffsetToReveal(*target, a.alignment);
      if (offset != position->pixels()) {
        if (a.duration.inMicroseconds() > 0) runs.push_back(position->animateTo(offset, a.duration, a.curve));
        else position->jumpTo(offset);
      }
    }
    target = viewport;
  }
  return rt::wait(std::move(runs));
}

void ScrollableState::initState() {
  TickerProviderStateMixin<StateOf<Scrollable>>::initState();
  if (!widget().args.controller) _fallback = ScrollController::create();
  _position = controller().createScrollPosition(*this, widget().args.physics, widget().args.axis);
  _position->notify = [this](const Notification& n) {
    if (mounted()) n.dispatch(context());
  };
  _attachedTo = &controller();
  _attachedTo->attach(*_position);
}

void ScrollableState::didUpdateWidget(const Widget& oldWidget) {
  const auto& old = static_cast<const Scrollable&>(oldWidget).args;
  const auto& now = widget().args;
  if (old.physics != now.physics) _position->setPhysics(now.physics);
  if (old.controller != now.controller) {
    _attachedTo->detach(*_position);
    if (!now.controller && !_fallback) _fallback = ScrollController::create();
    _attachedTo = &controller();
    _attachedTo->attach(*_position);
    if (now.controller) _fallback.reset();
  }
}

void ScrollableState::dispose() {
  if (_attachedTo) _attachedTo->detach(*_position);
  _attachedTo = nullptr;
  _position->dispose();
  if (_fallback) _fallback->dispose();
  TickerProviderStateMixin<StateOf<Scrollable>>::dispose();
}

WidgetRef ScrollableState::build(BuildContext& context) {
  ScrollPosition* p = _position.get();
  bool vertical = widget().args.axis == Axis::vertical;
  // Offsets grow as the content moves up (or left), against the finger; a reversed one the other way.
  double sign = widget().args.reverse ? 1.0 : -1.0;
  auto onDown = [p](const DragDownDetails&) { p->hold(); };
  auto onStart = [p](const DragStartDetails& d) { p->dragStart(d); };
  auto onUpdate = [p, sign](const DragUpdateDetails& d) { p->dragUpdate(sign * d.primaryDelta.value_or(0.0)); };
  auto onEnd = [p, sign](const DragEndDetails& d) { p->dragEnd(sign * d.primaryVelocity.value_or(0.0)); };
  auto onCancel = [p] { p->dragCancel(); };
  // A wheel turned towards the user (positive dy) shows what lies further down, whichever way offsets grow.
  double wheelSign = widget().args.reverse ? -1.0 : 1.0;
  auto onSignal = [p, alive = p->lifetime(), vertical, wheelSign](const PointerEvent& e) {
    if (alive.expired()) return false;
    return p->pointerScroll(wheelSign * (vertical ? e.scrollDelta.dy : e.scrollDelta.dx));
  };
  WidgetRef viewport = widget().args.viewportBuilder(context, *p);
  GestureDetector::Args g{.dragStartBehavior = DragStartBehavior::down, .behavior = HitTestBehavior::opaque, .child = viewport};
  if (vertical) {
    g.onVerticalDragDown = onDown;
    g.onVerticalDragStart = onStart;
    g.onVerticalDragUpdate = onUpdate;
    g.onVerticalDragEnd = onEnd;
    g.onVerticalDragCancel = onCancel;
  } else {
    g.onHorizontalDragDown = onDown;
    g.onHorizontalDragStart = onStart;
    g.onHorizontalDragUpdate = onUpdate;
    g.onHorizontalDragEnd = onEnd;
    g.onHorizontalDragCancel = onCancel;
  }
  return std::make_shared<ScrollSignalListener>(std::move(onSignal), GestureDetector(std::move(g)));
}

// ---- viewports ----

RenderViewportBase::~RenderViewportBase() { unlisten(); }

Offset RenderViewportBase::contentSnap() const {
  ScrollPosition* p = position();
  auto* view = owner() ? dynamic_cast<RenderView*>(owner()->rootNode()) : nullptr;
  if (!p || !view) return Offset();
  double ratio = view->configuration().devicePixelRatio;
  double pixels = p->pixels();
  if (!(ratio > 0) || !std::isfinite(pixels)) return Offset();
  double d = pixels - std::round(pixels * ratio) / ratio;
  return mainOffset(reverse ? -d : d);
}

void RenderViewportBase::setPosition(ScrollPosition* position) {
  if (position == _position && !_positionAlive.expired()) return;
  unlisten();
  _position = position;
  _positionAlive = position ? position->lifetime() : std::weak_ptr<const bool>();
  if (attached()) listen();
  markNeedsLayout();
}

void RenderViewportBase::attach(PipelineOwner& owner) {
  RenderBox::attach(owner);
  listen();
}

void RenderViewportBase::detach() {
  unlisten();
  RenderBox::detach();
}

void RenderViewportBase::listen() {
  if (!position() || _listening || _position->isDisposed()) return;
  _listener = _position->addListener([this] { onOffsetChanged(); });
  _listening = true;
}

void RenderViewportBase::unlisten() {
  if (_listening && position() && !_position->isDisposed()) _position->removeListener(_listener);
  _listening = false;
}

double RenderViewportBase::getOffsetToReveal(const RenderObject& target, double alignment) const {
  if (!position()) return 0;
  Rect bounds = target.paintBounds();
  if (auto* box = dynamic_cast<const RenderBox*>(&target)) bounds = Offset() & box->size();
  Rect inViewport = target.getTransformTo(this).transformRect(bounds);
  double extent = axis == Axis::vertical ? inViewport.height() : inViewport.width();
  double viewportExtent = mainExtentOf(size());
  double leading = axis == Axis::vertical ? inViewport.top : inViewport.left;
  if (reverse) leading = viewportExtent - (axis == Axis::vertical ? inViewport.bottom : inViewport.right);
  // Where the target starts in content terms, then back by the share of the free space the alignment asks.
  double contentLeading = _position->pixels() + leading;
  double offset = contentLeading - alignment * (viewportExtent - extent);
  return std::clamp(offset, _position->minScrollExtent(), _position->maxScrollExtent());
}

void RenderSingleChildViewport::setChildObject(RenderObject* child) {
  if (_child) dropChild(*_child);
  _child = static_cast<RenderBox*>(child);
  if (_child) adoptChild(*_child);
}

Offset RenderSingleChildViewport::paintOffset() const {
  double pixels = position() ? position()->pixels() : 0.0;
  return placeChild(-pixels, _child ? mainExtentOf(_child->size()) : 0.0);
}

void RenderSingleChildViewport::performLayout() {
  const BoxConstraints& c = constraints();
  if (!_child) {
    setSize(c.smallest());
  } else {
    BoxConstraints childConstraints = axis == Axis::vertical ? BoxConstraints{c.minWidth, c.maxWidth, 0, kInfinity}
                                                             : BoxConstraints{0, kInfinity, c.minHeight, c.maxHeight};
    _child->layout(childConstraints, true);
    setSize(c.constrain(_child->size()));
  }
  if (ScrollPosition* p = position()) {
    double viewportExtent = mainExtentOf(size());
    p->applyViewportDimension(viewportExtent);
    double content = _child ? mainExtentOf(_child->size()) : 0.0;
    p->applyContentDimensions(0.0, std::max(0.0, content - viewportExtent));
  }
}

void RenderSingleChildViewport::paint(PaintingContext& context, Offset offset) {
  if (!_child) return;
  Offset o = paintOffset() + contentSnap();
  bool overflows = mainExtentOf(_child->size()) > mainExtentOf(size()) || o != Offset() ||
                   crossExtentOf(_child->size()) > crossExtentOf(size());
  if (overflows && clipBehavior != Clip::none) {
    context.pushClipRect(offset, Offset() & size(), [this, o](PaintingContext& c, Offset at) { c.paintChild(*_child, at + o); },
                         clipBehavior);
  } else {
    context.paintChild(*_child, offset + o);
  }
}

bool RenderSingleChildViewport::hitTestChildren(HitTestResult& result, Offset position) {
  if (!_child) return false;
  // Content scrolled out of view cannot be hit.
  if (!(Offset() & size()).contains(position)) return false;
  return hitTestChild(result, *_child, paintOffset(), position);
}

void RenderSingleChildViewport::applyPaintTransform(const RenderObject&, Matrix4& transform) const {
  Offset o = paintOffset();
  transform.translate(o.dx, o.dy);
}

std::unique_ptr<RenderObject> SingleChildViewport::createRenderObject(BuildContext& context) const {
  auto r = std::make_unique<RenderSingleChildViewport>();
  updateRenderObject(context, *r);
  return r;
}

void SingleChildViewport::updateRenderObject(BuildContext&, RenderObject& renderObject) const {
  auto& r = static_cast<RenderSingleChildViewport&>(renderObject);
  if (r.axis != axis || r.reverse != reverse) {
    r.axis = axis;
    r.reverse = reverse;
    r.markNeedsLayout();
  }
  r.clipBehavior = clipBehavior;
  r.setPosition(position);
}

WidgetRef SingleChildScrollView::build(BuildContext&) const {
  WidgetRef child = args.child;
  if (!args.padding.isZero()) child = Padding({.padding = args.padding, .child = child});
  Axis axis = args.scrollDirection;
  bool reverse = args.reverse;
  Clip clip = args.clipBehavior;
  return Scrollable({.axis = axis,
                     .reverse = reverse,
                     .controller = args.controller,
                     .physics = args.physics,
                     .viewportBuilder = [axis, reverse, clip, child](BuildContext&, ScrollPosition& position) -> WidgetRef {
                       // The content records once; scrolling moves its layer.
                       return SingleChildViewport(axis, reverse, position, clip, RepaintBoundary({.child = child}));
                     }});
}

}  // namespace ui
