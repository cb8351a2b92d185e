#include "platform/ui/rendering/render_object.h"

#include <cxxabi.h>

#include <algorithm>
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
}

void RenderObject::dropChild(RenderObject& child) {
  child._parent = nullptr;
  if (child.attached()) child.detach();
  // The child's subtree no longer answers to this boundary.
  child._relayoutBoundary = nullptr;
  child._needsLayout = true;
  markNeedsLayout();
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
  RenderObject* node = this;
  while (node && !node->_needsPaint) {
    node->_needsPaint = true;
    node = node->_parent;
  }
  if (_owner) _owner->requestVisualUpdate();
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

void PaintingContext::paintChild(RenderObject& child, Offset offset) {
  if (child.isRepaintBoundary()) {
    if (child._needsPaint || child._layer.isNull()) {
      PictureRecorder recorder;
      Canvas& canvas = recorder.beginRecording();
      PaintingContext sub(canvas);
      child._wasPainted = true;
      child.paint(sub, Offset::zero());
      child._needsPaint = false;
      child._layer = recorder.endRecording();
    }
    child._wasPainted = true;
    _canvas->save();
    _canvas->translate(offset.dx, offset.dy);
    _canvas->drawPicture(child._layer);
    _canvas->restore();
    return;
  }
  child._wasPainted = true;
  child.paint(*this, offset);
  child._needsPaint = false;
}

void PaintingContext::pushClipRect(Offset offset, const Rect& clipRect, const Painter& painter, Clip clipBehavior) {
  if (clipBehavior == Clip::none) {
    painter(*this, offset);
    return;
  }
  Rect r = clipRect.shift(offset);
  _canvas->save();
  _canvas->clipRect(r, ClipOp::intersect, clipBehavior != Clip::hardEdge);
  if (clipBehavior == Clip::antiAliasWithSaveLayer) _canvas->saveLayer(r, Paint());
  painter(*this, offset);
  if (clipBehavior == Clip::antiAliasWithSaveLayer) _canvas->restore();
  _canvas->restore();
}

void PaintingContext::pushClipRRect(Offset offset, const RRect& clipRRect, const Painter& painter, Clip clipBehavior) {
  if (clipBehavior == Clip::none) {
    painter(*this, offset);
    return;
  }
  RRect r = clipRRect.shift(offset);
  _canvas->save();
  _canvas->clipRRect(r, clipBehavior != Clip::hardEdge);
  if (clipBehavior == Clip::antiAliasWithSaveLayer) _canvas->saveLayer(r.outerRect(), Paint());
  painter(*this, offset);
  if (clipBehavior == Clip::antiAliasWithSaveLayer) _canvas->restore();
  _canvas->restore();
}

void PaintingContext::pushClipPath(Offset offset, const Path& clipPath, const Painter& painter, Clip clipBehavior) {
  if (clipBehavior == Clip::none) {
    painter(*this, offset);
    return;
  }
  Path p = clipPath.shift(offset);
  _canvas->save();
  _canvas->clipPath(p, clipBehavior != Clip::hardEdge);
  if (clipBehavior == Clip::antiAliasWithSaveLayer) _canvas->saveLayer(p.getBounds(), Paint());
  painter(*this, offset);
  if (clipBehavior == Clip::antiAliasWithSaveLayer) _canvas->restore();
  _canvas->restore();
}

void PaintingContext::pushTransform(Offset offset, const Matrix4& transform, const Painter& painter) {
  _canvas->save();
  _canvas->translate(offset.dx, offset.dy);
  _canvas->transform(transform);
  _canvas->translate(-offset.dx, -offset.dy);
  painter(*this, offset);
  _canvas->restore();
}

void PaintingContext::pushOpacity(Offset offset, int alpha, const Painter& painter, std::optional<Rect> bounds) {
  Paint p;
  p.color = Color::fromARGB(alpha, 0, 0, 0);
  _canvas->saveLayer(bounds ? std::optional<Rect>(bounds->shift(offset)) : std::nullopt, p);
  painter(*this, offset);
  _canvas->restore();
}

// ---- PipelineOwner ----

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
}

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

bool PipelineOwner::flushPaint() {
  if (!_root || !_root->_needsPaint) return false;
  PictureRecorder recorder;
  Canvas& canvas = recorder.beginRecording();
  PaintingContext context(canvas);
  context.paintChild(*_root, Offset::zero());
  _frame = recorder.endRecording();
  return true;
}

}  // namespace ui
