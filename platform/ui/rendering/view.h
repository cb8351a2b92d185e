// The root of the render tree: the screen's logical size and pixel ratio, one box child laid out tight to the
// screen, the frame picture and the root of hit testing.
#pragma once

#include "platform/ui/rendering/render_box.h"

namespace ui {

struct ViewConfiguration {
  Size logicalSize = Size(375, 812);
  double devicePixelRatio = 3.0;
  bool operator==(const ViewConfiguration&) const = default;
};

class RenderView : public RenderObject, public RenderObjectWithChild {
 public:
  explicit RenderView(ViewConfiguration configuration = {}) : _configuration(configuration) {}
  const ViewConfiguration& configuration() const { return _configuration; }
  void setConfiguration(ViewConfiguration configuration);
  Size size() const { return _configuration.logicalSize; }

  RenderBox* child() const { return _child; }
  void setChildObject(RenderObject* child) override;
  void visitChildren(const std::function<void(RenderObject&)>& visitor) const override {
    if (_child) visitor(*_child);
  }
  void setupParentData(RenderObject& child) override;

  void layoutWithoutResize() override { performLayout(); didLayout(); }
  // The root of the layer tree.
  bool isRepaintBoundary() const override { return true; }
  void performLayout() override;
  void paint(PaintingContext& context, Offset offset) override;
  // Adds what is under the position (innermost first), then the view itself.
  bool hitTest(HitTestResult& result, Offset position);
  Rect paintBounds() const override { return Offset() & size(); }
  Rect semanticBounds() const override { return Offset() & size(); }

 private:
  ViewConfiguration _configuration;
  RenderBox* _child = nullptr;
};

}  // namespace ui
