#include "platform/ui/rendering/render_object.h"

#include "platform/ui/rendering/view.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <typeinfo>

namespace ui {

RenderObject::~RenderObject() {
  if (_owner) _owner->removeNodeNeedingLayout(*this);
}

void RenderObject::setupParentData(RenderObject& child) {
  if (!child._parentData) child._parentData = std::make_unique<ParentData>();
}

void RenderObject::adoptChild(RenderObject& child) {
  setupParentData(child);
  child._parent = this;
  if (_owner) child.attach(*_owner);
  redepthChild(child);
  markNeedsLayout();
  markNeedsCompositingBitsUpdate();
}

void RenderObject::dropChild(RenderObject& child) {
  child._parent = nullptr;
  if (child.attached()) child.detach();
  // The child's subtree no longer answers to this boundary.
  child._relayoutBoundary = nullptr;
  child._needsLayout = true;
  markNeedsLayout();
  markNeedsCompositingBitsUpdate();
}

void RenderObject::redepthChild(RenderObject& child) {
  if (child._depth <= _depth) {
    child._depth = _depth + 1;
    child.visitChildren([&child](RenderObject& grandChild) { child.redepthChild(grandChild); });
  }
}

void RenderObject::attach(PipelineOwner& owner) {
  _owner = &owner;
  if (_needsLayout && _relayoutBoundary) {
    _needsLayout = false;
    markNeedsLayout();
  }
  // A boundary marked while detached was never queued.
  if (_needsPaint && _layer) {
    _needsPaint = false;
    markNeedsPaint();
  }
  visitChildren([&owner](RenderObject& c) { c.attach(owner); });
}

void RenderObject::detach() {
  if (_owner) _owner->removeNodeNeedingLayout(*this);
  _owner = nullptr;
  visitChildren([](RenderObject& c) { c.detach(); });
}

void RenderObject::markNeedsLayout() {
  if (_needsLayout) {
    clearLayoutCaches();
    return;
  }
  bool hadCaches = clearLayoutCaches();
  if (_relayoutBoundary != this || hadCaches) {
    if (_parent) {
      markParentNeedsLayout();
      return;
    }
  }
  _needsLayout = true;
  if (_owner) {
    _owner->addNodeNeedingLayout(*this);
    _owner->requestVisualUpdate();
  }
}

void RenderObject::markParentNeedsLayout() {
  _needsLayout = true;
  if (_parent) _parent->markNeedsLayout();
}

bool RenderObject::shouldSkipLayout(bool parentUsesSize, bool tightOrSizedByParent, bool constraintsChanged) {
  bool isBoundary = !parentUsesSize || tightOrSizedByParent || !_parent;
  RenderObject* boundary = isBoundary ? this : _parent->_relayoutBoundary;
  if (!_needsLayout && !constraintsChanged && boundary == _relayoutBoundary) return true;
  _relayoutBoundary = boundary;
  return false;
}

void RenderObject::markNeedsPaint() {
  if (_needsPaint) return;
  _needsPaint = true;
  // A boundary that has a layer re-records alone; one never painted yet is recorded by its parent.
  if (isRepaintBoundary() && _layer) {
    if (_owner) {
      _owner->addNodeNeedingPaint(*this);
      _owner->requestVisualUpdate();
    }
    return;
  }
  if (_parent) {
    _parent->markNeedsPaint();
    return;
  }
  if (_owner) {
    _owner->addNodeNeedingPaint(*this);
    _owner->requestVisualUpdate();
  }
}

void RenderObject::markNeedsCompositingBitsUpdate() {
  for (RenderObject* node = this; node && !node->_needsCompositingBitsUpdate; node = node->_parent) {
    node->_needsCompositingBitsUpdate = true;
  }
}

void RenderObject::updateCompositingBits() {
  if (!_needsCompositingBitsUpdate) return;
  bool old = _needsCompositing;
  _childNeedsCompositing = false;
  visitChildren([this](RenderObject& child) {
    child.updateCompositingBits();
    if (child._needsCompositing) _childNeedsCompositing = true;
  });
  _needsCompositing = _childNeedsCompositing || isRepaintBoundary() || alwaysNeedsCompositing();
  _needsCompositingBitsUpdate = false;
  // Painting inline or into layers is decided while painting: a change needs a new recording.
  if (old != _needsCompositing) {
    _needsPaint = false;
    markNeedsPaint();
  }
}

Matrix4 RenderObject::getTransformTo(const RenderObject* ancestor) const {
  std::vector<const RenderObject*> chain;
  for (const RenderObject* n = this; n && n != ancestor; n = n->_parent) chain.push_back(n);
  if (ancestor) chain.push_back(ancestor);
  Matrix4 m;
  // From the top down: parent.applyPaintTransform(child) maps the child's coordinates into the parent's.
  for (size_t i = chain.size(); i-- > 1;) chain[i]->applyPaintTransform(*chain[i - 1], m);
  return m;
}

std::string RenderObject::typeName() const {
  int status = 0;
  const char* mangled = typeid(*this).name();
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : mangled;
  std::free(demangled);
  auto pos = name.rfind("::");
  return pos == std::string::npos ? name : name.substr(pos + 2);
}

std::string RenderObject::toStringDeep(int indent) const {
  std::string out(indent * 2, ' ');
  out += describeSelf();
  out += "\n";
  visitChildren([&out, indent](RenderObject& c) { out += c.toStringDeep(indent + 1); });
  return out;
}

// ---- PaintingContext ----

Canvas& PaintingContext::canvas() {
  if (!_canvas) {
    if (!_recorder) _recorder = std::make_unique<PictureRecorder>();
    _canvas = &_recorder->beginRecording();
  }
  return *_canvas;
}

void PaintingContext::stopRecordingIfNeeded() {
  if (!_canvas) return;
  _canvas = nullptr;
  Picture picture = _recorder->endRecording();
  if (!picture.ops().empty()) _container->append(std::make_shared<PictureLayer>(std::move(picture)));
}

void PaintingContext::addLayer(std::shared_ptr<Layer> layer) {
  stopRecordingIfNeeded();
  _container->append(std::move(layer));
}

void PaintingContext::pushLayer(std::shared_ptr<ContainerLayer> layer, const Painter& painter, Offset childOffset) {
  stopRecordingIfNeeded();
  layer->removeAllChildren();
  _container->append(layer);
  PaintingContext child(*layer);
  child._painting = _painting;
  painter(child, childOffset);
  child.stopRecordingIfNeeded();
}

bool PaintingContext::childNeedsCompositing() const { return _painting && _painting->_childNeedsCompositing; }

void PaintingContext::repaintCompositedChild(RenderObject& child) {
  if (!child._layer) child._layer = std::make_shared<OffsetLayer>();
  else child._layer->removeAllChildren();
  PaintingContext context(*child._layer);
  context._painting = &child;
  child._wasPainted = true;
  child.paint(context, Offset::zero());
  context.stopRecordingIfNeeded();
  child._needsPaint = false;
  ++child._recordCount;
  if (child._owner) child._owner->_recorded.push_back(&child);
}

void PaintingContext::paintChild(RenderObject& child, Offset offset) {
  child._wasPainted = true;
  if (child.isRepaintBoundary()) {
    stopRecordingIfNeeded();
    if (child._needsPaint || !child._layer) repaintCompositedChild(child);
    // Moving a boundary only changes its layer's offset.
    child._layer->offset = offset;
    _container->append(child._layer);
    return;
  }
  RenderObject* outer = _painting;
  _painting = &child;
  try {
    child.paint(*this, offset);
  } catch (...) {
    _painting = outer;
    throw;
  }
  _painting = outer;
  child._needsPaint = false;
}

void PaintingContext::pushClipRect(Offset offset, const Rect& clipRect, const Painter& painter, Clip clipBehavior) {
  if (clipBehavior == Clip::none) {
    painter(*this, offset);
    return;
  }
  Rect r = clipRect.shift(offset);
  if (childNeedsCompositing()) {
    auto layer = std::make_shared<ClipRectLayer>();
    layer->clipRect = r;
    layer->clipBehavior = clipBehavior;
    pushLayer(layer, painter, offset);
    return;
  }
  Canvas& c = canvas();
  c.save();
  c.clipRect(r, ClipOp::intersect, clipBehavior != Clip::hardEdge);
  if (clipBehavior == Clip::antiAliasWithSaveLayer) c.saveLayer(r, Paint());
  painter(*this, offset);
  if (clipBehavior == Clip::antiAliasWithSaveLayer) c.restore();
  c.restore();
}

void PaintingContext::pushClipRRect(Offset offset, const RRect& clipRRect, const Painter& painter, Clip clipBehavior) {
  if (clipBehavior == Clip::none) {
    painter(*this, offset);
    return;
  }
  RRect r = clipRRect.shift(offset);
  if (childNeedsCompositing()) {
    auto layer = std::make_shared<ClipRRectLayer>();
    layer->clipRRect = r;
    layer->clipBehavior = clipBehavior;
    pushLayer(layer, painter, offset);
    return;
  }
  Canvas& c = canvas();
  c.save();
  c.clipRRect(r, clipBehavior != Clip::hardEdge);
  if (clipBehavior == Clip::antiAliasWithSaveLayer) c.saveLayer(r.outerRect(), Paint());
  painter(*this, offset);
  if (clipBehavior == Clip::antiAliasWithSaveLayer) c.restore();
  c.restore();
}

void PaintingContext::pushClipPath(Offset offset, const Path& clipPath, const Painter& painter, Clip clipBehavior) {
  if (clipBehavior == Clip::none) {
    painter(*this, offset);
    return;
  }
  Path p = clipPath.shift(offset);
  if (childNeedsCompositing()) {
    auto layer = std::make_shared<ClipPathLayer>();
    layer->clipPath = p;
    layer->clipBehavior = clipBehavior;
    pushLayer(layer, painter, offset);
    return;
  }
  Canvas& c = canvas();
  c.save();
  c.clipPath(p, clipBehavior != Clip::hardEdge);
  if (clipBehavior == Clip::antiAliasWithSaveLayer) c.saveLayer(p.getBounds(), Paint());
  painter(*this, offset);
  if (clipBehavior == Clip::antiAliasWithSaveLayer) c.restore();
  c.restore();
}

void PaintingContext::pushTransform(Offset offset, const Matrix4& transform, const Painter& painter) {
  Matrix4 effective = Matrix4::translationValues(offset.dx, offset.dy) * transform * Matrix4::translationValues(-offset.dx, -offset.dy);
  if (childNeedsCompositing()) {
    auto layer = std::make_shared<TransformLayer>();
    layer->transform = effective;
    pushLayer(layer, painter, offset);
    return;
  }
  Canvas& c = canvas();
  c.save();
  c.translate(offset.dx, offset.dy);
  c.transform(transform);
  c.translate(-offset.dx, -offset.dy);
  painter(*this, offset);
  c.restore();
}

void PaintingContext::pushOpacity(Offset offset, int alpha, const Painter& painter, std::optional<Rect> bounds) {
  if (childNeedsCompositing()) {
    auto layer = std::make_shared<OpacityLayer>();
    layer->alpha = alpha;
    layer->bounds = bounds ? std::optional<Rect>(bounds->shift(offset)) : std::nullopt;
    pushLayer(layer, painter, offset);
    return;
  }
  Paint p;
  p.color = Color::fromARGB(alpha, 0, 0, 0);
  Canvas& c = canvas();
  c.saveLayer(bounds ? std::optional<Rect>(bounds->shift(offset)) : std::nullopt, p);
  painter(*this, offset);
  c.restore();
}

void PaintingContext::pushColorFilter(Offset offset, const ColorFilter& filter, const Painter& painter) {
  if (childNeedsCompositing()) {
    auto layer = std::make_shared<ColorFilterLayer>();
    layer->colorFilter = filter;
    pushLayer(layer, painter, offset);
    return;
  }
  Paint p;
  p.colorFilter = filter;
  Canvas& c = canvas();
  c.saveLayer(std::nullopt, p);
  painter(*this, offset);
  c.restore();
}

void PaintingContext::pushImageFilter(Offset offset, const ImageFilter& filter, const Painter& painter) {
  if (childNeedsCompositing()) {
    auto layer = std::make_shared<ImageFilterLayer>();
    layer->imageFilter = filter;
    pushLayer(layer, painter, offset);
    return;
  }
  Paint p;
  p.imageFilter = filter;
  Canvas& c = canvas();
  c.saveLayer(std::nullopt, p);
  painter(*this, offset);
  c.restore();
}

// ---- PipelineOwner ----

bool PipelineOwner::defaultFullRepaint() {
  const char* v = std::getenv("DIRERA_FULL_REPAINT");
  return v && std::string(v) == "1";
}

void PipelineOwner::setRootNode(RenderObject* root) {
  if (_root == root) return;
  if (_root) _root->detach();
  _root = root;
  if (_root) {
    _root->attach(*this);
    _root->_relayoutBoundary = _root;
    _root->_needsLayout = true;
    addNodeNeedingLayout(*_root);
    requestVisualUpdate();
  }
}

void PipelineOwner::addNodeNeedingLayout(RenderObject& node) {
  if (std::find(_nodesNeedingLayout.begin(), _nodesNeedingLayout.end(), &node) == _nodesNeedingLayout.end())
    _nodesNeedingLayout.push_back(&node);
}

void PipelineOwner::removeNodeNeedingLayout(RenderObject& node) {
  auto it = std::find(_nodesNeedingLayout.begin(), _nodesNeedingLayout.end(), &node);
  if (it != _nodesNeedingLayout.end()) _nodesNeedingLayout.erase(it);
  std::erase(_nodesNeedingPaint, &node);
}

void PipelineOwner::addNodeNeedingPaint(RenderObject& node) { _nodesNeedingPaint.push_back(&node); }

void PipelineOwner::flushLayout() {
  _doingLayout = true;
  try {
    while (!_nodesNeedingLayout.empty()) {
      auto dirty = std::move(_nodesNeedingLayout);
      _nodesNeedingLayout.clear();
      std::sort(dirty.begin(), dirty.end(), [](RenderObject* a, RenderObject* b) { return a->_depth < b->_depth; });
      for (RenderObject* node : dirty) {
        // A node laid out by an ancestor earlier in this pass is clean by now.
        if (node->_needsLayout && node->_owner == this) {
          node->layoutWithoutResize();
          ++_layoutCount;
        }
      }
    }
  } catch (...) {
    _doingLayout = false;
    throw;
  }
  _doingLayout = false;
}

PixelRect PipelineOwner::surfaceRect() const {
  auto* view = dynamic_cast<const RenderView*>(_root);
  if (!view) return {};
  double ratio = view->configuration().devicePixelRatio;
  Size s = view->size();
  return {0, 0, int(std::ceil(s.width * ratio - 1e-9)), int(std::ceil(s.height * ratio - 1e-9))};
}

bool PipelineOwner::flushPaint() {
  if (!_root) return false;
  _root->updateCompositingBits();
  if (fullRepaint) {
    // The reference path: nothing recorded earlier is trusted.
    std::vector<RenderObject*> stack{_root};
    while (!stack.empty()) {
      RenderObject* n = stack.back();
      stack.pop_back();
      n->_needsPaint = true;
      n->visitChildren([&stack](RenderObject& c) { stack.push_back(&c); });
    }
    _nodesNeedingPaint.clear();
    PaintingContext::repaintCompositedChild(*_root);
  } else {
    auto dirty = std::move(_nodesNeedingPaint);
    _nodesNeedingPaint.clear();
    if (_root->_needsPaint || !_root->_layer) dirty.push_back(_root);
    // Outer boundaries first: their recording reuses or re-records the inner ones, once.
    std::stable_sort(dirty.begin(), dirty.end(), [](RenderObject* a, RenderObject* b) { return a->_depth < b->_depth; });
    bool any = false;
    for (RenderObject* node : dirty) {
      if (!node->_needsPaint || node->_owner != this) continue;
      // A boundary whose layer is not in the tree (not painted last frame) waits for its parent to paint it.
      if (node != _root && (!node->_layer || !node->_layer->parent())) continue;
      PaintingContext::repaintCompositedChild(*node);
      any = true;
    }
    PixelRect surface = surfaceRect();
    if (!any && _rootLayer && surface == _lastSurface) {
      _lastDamage.clear();
      return false;
    }
  }
  PixelRect surface = surfaceRect();
  auto* view = dynamic_cast<const RenderView*>(_root);
  double ratio = view ? view->configuration().devicePixelRatio : 1.0;
  if (!_rootLayer) _rootLayer = std::make_shared<TransformLayer>();
  _rootLayer->transform = Matrix4::diagonal3Values(ratio, ratio, 1);
  if (_rootLayer->children().empty() || _rootLayer->children()[0] != _root->_layer) {
    _rootLayer->removeAllChildren();
    _rootLayer->append(_root->_layer);
  }
  _lastDamage = _damage.update(*_rootLayer, surface, fullRepaint || !(surface == _lastSurface));
  _lastSurface = surface;
  _frameStale = true;
  return true;
}

const Picture& PipelineOwner::lastFrame() const {
  if (_frameStale) {
    _frameStale = false;
    PictureRecorder recorder;
    Canvas& canvas = recorder.beginRecording();
    if (_root && _root->_layer) {
      for (const auto& c : _root->_layer->children()) c->paintTo(canvas);
    }
    _frame = recorder.endRecording();
  }
  return _frame;
}

int PipelineOwner::recordsSinceMark(const RenderObject& boundary) const {
  return int(std::count(_recorded.begin(), _recorded.end(), &boundary));
}

}  // namespace ui
