#include "platform/ui/rendering/proxy_box.h"

#include <cmath>

namespace ui {

// ---- constrained ----

void RenderConstrainedBox::performLayout() {
  BoxConstraints c = additionalConstraints.enforce(constraints());
  if (child()) {
    child()->layout(c, true);
    setSize(child()->size());
  } else {
    setSize(c.constrain(Size::zero()));
  }
}

double RenderConstrainedBox::computeMinIntrinsicWidth(double h) {
  if (additionalConstraints.hasBoundedWidth() && additionalConstraints.hasTightWidth()) return additionalConstraints.minWidth;
  double w = RenderProxyBox::computeMinIntrinsicWidth(h);
  return additionalConstraints.hasInfiniteWidth() ? w : additionalConstraints.constrainWidth(w);
}
double RenderConstrainedBox::computeMaxIntrinsicWidth(double h) {
  if (additionalConstraints.hasBoundedWidth() && additionalConstraints.hasTightWidth()) return additionalConstraints.minWidth;
  double w = RenderProxyBox::computeMaxIntrinsicWidth(h);
  return additionalConstraints.hasInfiniteWidth() ? w : additionalConstraints.constrainWidth(w);
}
double RenderConstrainedBox::computeMinIntrinsicHeight(double w) {
  if (additionalConstraints.hasBoundedHeight() && additionalConstraints.hasTightHeight()) return additionalConstraints.minHeight;
  double h = RenderProxyBox::computeMinIntrinsicHeight(w);
  return additionalConstraints.hasInfiniteHeight() ? h : additionalConstraints.constrainHeight(h);
}
double RenderConstrainedBox::computeMaxIntrinsicHeight(double w) {
  if (additionalConstraints.hasBoundedHeight() && additionalConstraints.hasTightHeight()) return additionalConstraints.minHeight;
  double h = RenderProxyBox::computeMaxIntrinsicHeight(w);
  return additionalConstraints.hasInfiniteHeight() ? h : additionalConstraints.constrainHeight(h);
}

BoxConstraints RenderLimitedBox::limit(const BoxConstraints& c) const {
  return {c.minWidth, c.hasBoundedWidth() ? c.maxWidth : c.constrainWidth(maxWidth), c.minHeight,
          c.hasBoundedHeight() ? c.maxHeight : c.constrainHeight(maxHeight)};
}

void RenderLimitedBox::performLayout() {
  BoxConstraints c = limit(constraints());
  if (child()) {
    child()->layout(c, true);
    setSize(constraints().constrain(child()->size()));
  } else {
    setSize(c.constrain(Size::zero()));
  }
}

Size RenderAspectRatio::applyAspectRatio(const BoxConstraints& c) const {
  if (c.isTight()) return c.smallest();
  double width = c.maxWidth, height;
  if (std::isfinite(width)) {
    height = width / aspectRatio;
  } else {
    height = c.maxHeight;
    width = height * aspectRatio;
  }
  if (width > c.maxWidth) {
    width = c.maxWidth;
    height = width / aspectRatio;
  }
  if (height > c.maxHeight) {
    height = c.maxHeight;
    width = height * aspectRatio;
  }
  if (width < c.minWidth) {
    width = c.minWidth;
    height = width / aspectRatio;
  }
  if (height < c.minHeight) {
    height = c.minHeight;
    width = height * aspectRatio;
  }
  return c.constrain(Size(width, height));
}

void RenderAspectRatio::performLayout() {
  setSize(applyAspectRatio(constraints()));
  if (child()) child()->layout(BoxConstraints::tight(size()));
}

void RenderIntrinsicWidth::performLayout() {
  if (!child()) {
    setSize(constraints().smallest());
    return;
  }
  BoxConstraints c = constraints();
  if (!c.hasTightWidth()) c = c.tighten({.width = child()->getMaxIntrinsicWidth(c.maxHeight)});
  child()->layout(c, true);
  setSize(child()->size());
}

void RenderIntrinsicHeight::performLayout() {
  if (!child()) {
    setSize(constraints().smallest());
    return;
  }
  BoxConstraints c = constraints();
  if (!c.hasTightHeight()) c = c.tighten({.height = child()->getMaxIntrinsicHeight(c.maxWidth)});
  child()->layout(c, true);
  setSize(child()->size());
}

// ---- painting proxies ----

void RenderOpacity::paint(PaintingContext& context, Offset offset) {
  if (!child()) return;
  int a = alpha();
  if (a == 0) return;
  if (a == 255) {
    context.paintChild(*child(), offset);
    return;
  }
  context.pushOpacity(offset, a, [this](PaintingContext& c, Offset o) { c.paintChild(*child(), o); });
}

void RenderColoredBox::paint(PaintingContext& context, Offset offset) {
  if (!size().isEmpty() && !color.isTransparent()) {
    Paint p;
    p.color = color;
    context.canvas().drawRect(offset & size(), p);
  }
  RenderProxyBox::paint(context, offset);
}

void RenderDecoratedBox::paint(PaintingContext& context, Offset offset) {
  if (position == DecorationPosition::background) decoration.paint(context.canvas(), offset & size(), textDirection);
  RenderProxyBox::paint(context, offset);
  if (position == DecorationPosition::foreground) decoration.paint(context.canvas(), offset & size(), textDirection);
}

Matrix4 RenderTransform::effectiveTransform() const {
  Offset o = origin.value_or(Offset());
  if (alignment) o += alignment->alongSize(size());
  if (o == Offset()) return transform;
  Matrix4 m = Matrix4::translationValues(o.dx, o.dy);
  m.multiply(transform);
  m.translate(-o.dx, -o.dy);
  return m;
}

bool RenderTransform::hitTestChildren(HitTestResult& result, Offset position) {
  if (!child()) return false;
  if (!transformHitTests) return child()->hitTest(result, position);
  return hitTestChildTransformed(result, *child(), effectiveTransform(), position);
}

void RenderTransform::applyPaintTransform(const RenderObject&, Matrix4& m) const { m.multiply(effectiveTransform()); }

void RenderTransform::paint(PaintingContext& context, Offset offset) {
  if (!child()) return;
  Matrix4 t = effectiveTransform();
  if (t.isIdentity()) {
    context.paintChild(*child(), offset);
    return;
  }
  context.pushTransform(offset, t, [this](PaintingContext& c, Offset o) { c.paintChild(*child(), o); });
}

void RenderFittedBox::performLayout() {
  if (!child()) {
    setSize(constraints().smallest());
    return;
  }
  child()->layout(BoxConstraints(), true);
  Size cs = child()->size();
  if (fit == BoxFit::scaleDown) {
    Size sized = constraints().constrainSizeAndAttemptToPreserveAspectRatio(cs);
    setSize(constraints().constrain(Size(std::min(sized.width, cs.width), std::min(sized.height, cs.height))));
  } else {
    setSize(constraints().constrainSizeAndAttemptToPreserveAspectRatio(cs));
  }
  FittedSizes s = applyBoxFit(fit, cs, size());
  _hasVisualOverflow = s.source.width < cs.width || s.source.height < cs.height;
}

Matrix4 RenderFittedBox::childTransform() const {
  if (!child() || child()->size().isEmpty() || size().isEmpty()) return Matrix4::zero();
  Size cs = child()->size();
  FittedSizes s = applyBoxFit(fit, cs, size());
  double sx = s.destination.width / s.source.width, sy = s.destination.height / s.source.height;
  Rect sourceRect = alignment.inscribe(s.source, Offset() & cs);
  Rect destRect = alignment.inscribe(s.destination, Offset() & size());
  Matrix4 m = Matrix4::translationValues(destRect.left, destRect.top);
  m.scale(sx, sy, 1);
  m.translate(-sourceRect.left, -sourceRect.top);
  return m;
}

bool RenderFittedBox::hitTestChildren(HitTestResult& result, Offset position) {
  if (!child() || size().isEmpty() || child()->size().isEmpty()) return false;
  return hitTestChildTransformed(result, *child(), childTransform(), position);
}

void RenderFittedBox::applyPaintTransform(const RenderObject&, Matrix4& m) const { m.multiply(childTransform()); }

void RenderFittedBox::paint(PaintingContext& context, Offset offset) {
  if (!child() || size().isEmpty() || child()->size().isEmpty()) return;
  auto paintChild = [this](PaintingContext& c, Offset o) {
    c.pushTransform(o, childTransform(), [this](PaintingContext& cc, Offset oo) { cc.paintChild(*child(), oo); });
  };
  if (_hasVisualOverflow && clipBehavior != Clip::none) context.pushClipRect(offset, Offset() & size(), paintChild, clipBehavior);
  else paintChild(context, offset);
}

// ---- clips ----

bool RenderClipRect::hitTest(HitTestResult& result, Offset position) {
  if (clipBehavior != Clip::none && !clip().contains(position)) return false;
  return RenderProxyBox::hitTest(result, position);
}
void RenderClipRect::paint(PaintingContext& context, Offset offset) {
  if (!child()) return;
  context.pushClipRect(offset, clip(), [this](PaintingContext& c, Offset o) { c.paintChild(*child(), o); }, clipBehavior);
}

bool RenderClipRRect::hitTest(HitTestResult& result, Offset position) {
  if (clipBehavior != Clip::none && !clip().contains(position)) return false;
  return RenderProxyBox::hitTest(result, position);
}
void RenderClipRRect::paint(PaintingContext& context, Offset offset) {
  if (!child()) return;
  context.pushClipRRect(offset, clip(), [this](PaintingContext& c, Offset o) { c.paintChild(*child(), o); }, clipBehavior);
}

bool RenderClipOval::hitTest(HitTestResult& result, Offset position) {
  if (clipBehavior != Clip::none) {
    Rect r = clip();
    Offset c = r.center();
    if (r.width() <= 0 || r.height() <= 0) return false;
    double dx = (position.dx - c.dx) / (r.width() / 2), dy = (position.dy - c.dy) / (r.height() / 2);
    if (dx * dx + dy * dy > 1) return false;
  }
  return RenderProxyBox::hitTest(result, position);
}
void RenderClipOval::paint(PaintingContext& context, Offset offset) {
  if (!child()) return;
  Path p;
  p.addOval(clip());
  context.pushClipPath(offset, p, [this](PaintingContext& c, Offset o) { c.paintChild(*child(), o); }, clipBehavior);
}

Path RenderClipPath::clip() const {
  if (clipper) return clipper->getClip(size());
  Path p;
  p.addRect(Offset() & size());
  return p;
}
bool RenderClipPath::hitTest(HitTestResult& result, Offset position) {
  if (clipBehavior != Clip::none && !clip().contains(position)) return false;
  return RenderProxyBox::hitTest(result, position);
}
void RenderClipPath::paint(PaintingContext& context, Offset offset) {
  if (!child()) return;
  context.pushClipPath(offset, clip(), [this](PaintingContext& c, Offset o) { c.paintChild(*child(), o); }, clipBehavior);
}

// ---- custom paint ----

RenderCustomPaint::~RenderCustomPaint() { listen(false); }

void RenderCustomPaint::listen(bool on) {
  if (_painter && _painter->repaint) {
    if (on && !_painterListener) _painterListener = _painter->repaint->addListener([this] { markNeedsPaint(); });
    if (!on && _painterListener) {
      _painter->repaint->removeListener(_painterListener);
      _painterListener = 0;
    }
  }
  if (_foregroundPainter && _foregroundPainter->repaint) {
    if (on && !_foregroundListener)
      _foregroundListener = _foregroundPainter->repaint->addListener([this] { markNeedsPaint(); });
    if (!on && _foregroundListener) {
      _foregroundPainter->repaint->removeListener(_foregroundListener);
      _foregroundListener = 0;
    }
  }
}

void RenderCustomPaint::setPainter(std::shared_ptr<CustomPainter> painter) {
  if (_painter == painter) return;
  bool repaint = !painter || !_painter || typeid(*painter) != typeid(*_painter) || painter->shouldRepaint(*_painter);
  if (attached()) listen(false);
  _painter = std::move(painter);
  if (attached()) listen(true);
  if (repaint) markNeedsPaint();
}

void RenderCustomPaint::setForegroundPainter(std::shared_ptr<CustomPainter> painter) {
  if (_foregroundPainter == painter) return;
  bool repaint = !painter || !_foregroundPainter || typeid(*painter) != typeid(*_foregroundPainter) ||
                 painter->shouldRepaint(*_foregroundPainter);
  if (attached()) listen(false);
  _foregroundPainter = std::move(painter);
  if (attached()) listen(true);
  if (repaint) markNeedsPaint();
}

void RenderCustomPaint::attach(PipelineOwner& owner) {
  RenderProxyBox::attach(owner);
  listen(true);
}

void RenderCustomPaint::detach() {
  listen(false);
  RenderProxyBox::detach();
}

bool RenderCustomPaint::hitTestChildren(HitTestResult& result, Offset position) {
  if (_foregroundPainter) {
    auto hit = _foregroundPainter->hitTest(position);
    if (hit && *hit) return true;
  }
  return RenderProxyBox::hitTestChildren(result, position);
}

bool RenderCustomPaint::hitTestSelf(Offset position) {
  if (!_painter) return false;
  return _painter->hitTest(position).value_or(true);
}

void RenderCustomPaint::paint(PaintingContext& context, Offset offset) {
  auto run = [&](CustomPainter& p) {
    Canvas& canvas = context.canvas();
    int count = canvas.getSaveCount();
    canvas.save();
    if (offset != Offset()) canvas.translate(offset.dx, offset.dy);
    p.paint(canvas, size());
    // A painter that left saves open must not affect what follows.
    canvas.restoreToCount(count);
  };
  if (_painter) run(*_painter);
  RenderProxyBox::paint(context, offset);
  if (_foregroundPainter) run(*_foregroundPainter);
}

// ---- pointer, semantics, offstage ----

void RenderPointerListener::handleEvent(const PointerEvent& event, const HitTestEntry&) {
  switch (event.type) {
    case PointerEventType::down: if (onPointerDown) onPointerDown(event); break;
    case PointerEventType::move: if (onPointerMove) onPointerMove(event); break;
    case PointerEventType::up: if (onPointerUp) onPointerUp(event); break;
    case PointerEventType::cancel: if (onPointerCancel) onPointerCancel(event); break;
    case PointerEventType::hover: if (onPointerHover) onPointerHover(event); break;
    case PointerEventType::scroll: break;  // signals go to scrollables, not to raw listeners
  }
}

void RenderOffstage::performLayout() {
  if (child()) {
    child()->layout(constraints(), !offstage);
    setSize(offstage ? constraints().smallest() : child()->size());
  } else {
    setSize(constraints().smallest());
  }
}

void RenderSemanticsAnnotations::describeSemanticsConfiguration(SemanticsConfiguration& config) const {
  config.isSemanticBoundary = container;
  config.excludeDescendants = excludeSemantics;
  config.isMergingSemanticsOfDescendants = mergeDescendants;
  config.properties = properties;
  if (properties.hidden.value_or(false)) config.excludeSelf = true;
}

}  // namespace ui
