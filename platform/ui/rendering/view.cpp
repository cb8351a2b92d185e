#include "platform/ui/rendering/view.h"

namespace ui {

void RenderView::setConfiguration(ViewConfiguration configuration) {
  if (_configuration == configuration) return;
  _configuration = configuration;
  markNeedsLayout();
}

void RenderView::setChildObject(RenderObject* child) {
  if (_child == child) return;
  if (_child) dropChild(*_child);
  _child = static_cast<RenderBox*>(child);
  if (_child) adoptChild(*_child);
}

void RenderView::setupParentData(RenderObject& child) {
  if (!dynamic_cast<BoxParentData*>(child.parentData())) child.setParentData(std::make_unique<BoxParentData>());
}

void RenderView::performLayout() {
  if (_child) _child->layout(BoxConstraints::tight(size()));
}

void RenderView::paint(PaintingContext& context, Offset offset) {
  if (_child) context.paintChild(*_child, offset);
}

bool RenderView::hitTest(HitTestResult& result, Offset position) {
  if (_child) _child->hitTest(result, position);
  result.add(this);
  return true;
}

}  // namespace ui
