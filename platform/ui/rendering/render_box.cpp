#include "platform/ui/rendering/render_box.h"

#include <algorithm>
#include <sstream>

namespace ui {

std::string BoxConstraints::toString() const {
  std::ostringstream s;
  auto v = [](double d) {
    std::ostringstream o;
    if (d == kInfinity) o << "Infinity";
    else o << d;
    return o.str();
  };
  if (isTight()) {
    s << "BoxConstraints(w=" << v(minWidth) << ", h=" << v(minHeight) << ")";
  } else {
    s << "BoxConstraints(" << v(minWidth) << "<=w<=" << v(maxWidth) << ", " << v(minHeight) << "<=h<=" << v(maxHeight)
      << ")";
  }
  return s.str();
}

Size BoxConstraints::constrainSizeAndAttemptToPreserveAspectRatio(Size s) const {
  if (isTight()) return smallest();
  double width = s.width, height = s.height;
  if (width <= 0 || height <= 0) return constrain(s);
  double aspectRatio = width / height;
  if (width > maxWidth) {
    width = maxWidth;
    height = width / aspectRatio;
  }
  if (height > maxHeight) {
    height = maxHeight;
    width = height * aspectRatio;
  }
  if (width < minWidth) {
    width = minWidth;
    height = width / aspectRatio;
  }
  if (height < minHeight) {
    height = minHeight;
    width = height * aspectRatio;
  }
  return constrain(Size(width, height));
}

// ---- RenderBox ----

void RenderBox::layout(const BoxConstraints& c, bool parentUsesSize) {
  bool changed = !_hasConstraints || !(c == _constraints);
  if (shouldSkipLayout(parentUsesSize, sizedByParent() || c.isTight(), changed)) return;
  _constraints = c;
  _hasConstraints = true;
  if (changed) clearLayoutCaches();
  if (sizedByParent()) performResize();
  performLayout();
  didLayout();
}

void RenderBox::layoutWithoutResize() {
  if (!_hasConstraints) return;
  performLayout();
  didLayout();
}

void RenderBox::performResize() { setSize(computeDryLayout(_constraints)); }

bool RenderBox::clearLayoutCaches() {
  bool had = !_intrinsics.empty() || _baselines[0] || _baselines[1];
  _intrinsics.clear();
  _baselines[0].reset();
  _baselines[1].reset();
  return had;
}

double RenderBox::cachedIntrinsic(Dim dim, double arg) {
  auto key = std::make_pair(int(dim), arg);
  auto it = _intrinsics.find(key);
  if (it != _intrinsics.end()) return it->second;
  double v = 0;
  switch (dim) {
    case Dim::minW: v = computeMinIntrinsicWidth(arg); break;
    case Dim::maxW: v = computeMaxIntrinsicWidth(arg); break;
    case Dim::minH: v = computeMinIntrinsicHeight(arg); break;
    case Dim::maxH: v = computeMaxIntrinsicHeight(arg); break;
  }
  _intrinsics[key] = v;
  return v;
}

double RenderBox::getMinIntrinsicWidth(double h) { return cachedIntrinsic(Dim::minW, std::max(0.0, h)); }
double RenderBox::getMaxIntrinsicWidth(double h) { return cachedIntrinsic(Dim::maxW, std::max(0.0, h)); }
double RenderBox::getMinIntrinsicHeight(double w) { return cachedIntrinsic(Dim::minH, std::max(0.0, w)); }
double RenderBox::getMaxIntrinsicHeight(double w) { return cachedIntrinsic(Dim::maxH, std::max(0.0, w)); }

std::optional<double> RenderBox::getDistanceToBaseline(TextBaseline baseline, bool onlyReal) {
  auto d = getDistanceToActualBaseline(baseline);
  if (!d && !onlyReal) return _size.height;
  return d;
}

std::optional<double> RenderBox::getDistanceToActualBaseline(TextBaseline baseline) {
  auto& slot = _baselines[int(baseline)];
  if (!slot) slot = computeDistanceToActualBaseline(baseline);
  return *slot;
}

bool RenderBox::hitTest(HitTestResult& result, Offset position) {
  if (_size.contains(position)) {
    if (hitTestChildren(result, position) || hitTestSelf(position)) {
      result.add(this);
      return true;
    }
  }
  return false;
}

bool RenderBox::hitTestChild(HitTestResult& result, RenderBox& child, Offset offset, Offset position) {
  result.pushOffset(offset);
  bool hit = child.hitTest(result, position - offset);
  result.popTransform();
  return hit;
}

bool RenderBox::hitTestChildTransformed(HitTestResult& result, RenderBox& child, const Matrix4& paintTransform,
                                        Offset position) {
  auto inverse = paintTransform.tryInvert();
  if (!inverse) return false;
  result.pushTransform(*inverse);
  bool hit = child.hitTest(result, inverse->transformPoint(position));
  result.popTransform();
  return hit;
}

void RenderBox::setupParentData(RenderObject& child) {
  if (!dynamic_cast<BoxParentData*>(child.parentData())) child.setParentData(std::make_unique<BoxParentData>());
}

void RenderBox::applyPaintTransform(const RenderObject& child, Matrix4& transform) const {
  if (auto* pd = dynamic_cast<BoxParentData*>(child.parentData())) transform.translate(pd->offset.dx, pd->offset.dy);
}

Offset RenderBox::localToGlobal(Offset point, const RenderObject* ancestor) const {
  return getTransformTo(ancestor).transformPoint(point);
}

Offset RenderBox::globalToLocal(Offset point, const RenderObject* ancestor) const {
  auto inv = getTransformTo(ancestor).tryInvert();
  return inv ? inv->transformPoint(point) : Offset();
}

std::string RenderBox::describeSelf() const {
  std::ostringstream s;
  s << typeName();
  if (_hasSize) s << " size: " << _size.toString();
  if (auto* pd = dynamic_cast<BoxParentData*>(parentData()); pd && pd->offset != Offset()) s << " offset: " << pd->offset.toString();
  return s.str();
}

// ---- single child ----

void RenderBoxWithChild::setChild(RenderBox* child) {
  if (_child == child) return;
  if (_child) dropChild(*_child);
  _child = child;
  if (_child) adoptChild(*_child);
}

void RenderProxyBox::performLayout() {
  if (child()) {
    child()->layout(constraints(), true);
    setSize(child()->size());
  } else {
    setSize(computeSizeForNoChild(constraints()));
  }
}

bool RenderProxyBoxWithHitTestBehavior::hitTest(HitTestResult& result, Offset position) {
  bool hitTarget = false;
  if (size().contains(position)) {
    hitTarget = hitTestChildren(result, position) || hitTestSelf(position);
    if (hitTarget || behavior == HitTestBehavior::translucent) result.add(this);
  }
  return hitTarget;
}

std::optional<double> RenderShiftedBox::computeDistanceToActualBaseline(TextBaseline b) {
  if (!child()) return std::nullopt;
  auto d = child()->getDistanceToActualBaseline(b);
  if (d) return *d + childOffset(*child()).dy;
  return std::nullopt;
}

bool RenderShiftedBox::hitTestChildren(HitTestResult& result, Offset position) {
  return child() && hitTestChild(result, *child(), childOffset(*child()), position);
}

void RenderShiftedBox::paint(PaintingContext& context, Offset offset) {
  if (child()) context.paintChild(*child(), offset + childOffset(*child()));
}

// ---- container ----

void ContainerRenderBoxBase::insert(RenderBox& child, RenderBox* after) {
  adoptChild(child);
  if (!after) {
    _children.insert(_children.begin(), &child);
  } else if (!_children.empty() && _children.back() == after) {
    _children.push_back(&child);
  } else {
    auto it = std::find(_children.begin(), _children.end(), after);
    _children.insert(it == _children.end() ? _children.end() : it + 1, &child);
  }
}

void ContainerRenderBoxBase::remove(RenderBox& child) {
  auto it = std::find(_children.begin(), _children.end(), &child);
  if (it == _children.end()) return;
  _children.erase(it);
  dropChild(child);
}

void ContainerRenderBoxBase::move(RenderBox& child, RenderBox* after) {
  auto it = std::find(_children.begin(), _children.end(), &child);
  if (it == _children.end()) return;
  _children.erase(it);
  if (!after) {
    _children.insert(_children.begin(), &child);
  } else {
    auto a = std::find(_children.begin(), _children.end(), after);
    _children.insert(a == _children.end() ? _children.end() : a + 1, &child);
  }
  markNeedsLayout();
}

bool ContainerRenderBoxBase::defaultHitTestChildren(HitTestResult& result, Offset position) {
  for (auto it = _children.rbegin(); it != _children.rend(); ++it) {
    if (hitTestChild(result, **it, childOffset(**it), position)) return true;
  }
  return false;
}

void ContainerRenderBoxBase::defaultPaint(PaintingContext& context, Offset offset) {
  for (RenderBox* c : _children) context.paintChild(*c, offset + childOffset(*c));
}

std::optional<double> ContainerRenderBoxBase::defaultComputeDistanceToFirstActualBaseline(TextBaseline baseline) {
  for (RenderBox* c : _children) {
    if (auto d = c->getDistanceToActualBaseline(baseline)) return *d + childOffset(*c).dy;
  }
  return std::nullopt;
}

std::optional<double> ContainerRenderBoxBase::defaultComputeDistanceToHighestActualBaseline(TextBaseline baseline) {
  std::optional<double> result;
  for (RenderBox* c : _children) {
    if (auto d = c->getDistanceToActualBaseline(baseline)) {
      double v = *d + childOffset(*c).dy;
      result = result ? std::min(*result, v) : v;
    }
  }
  return result;
}

}  // namespace ui
