// Stacks: children painted on top of each other. Children without a position are aligned inside the stack
// and decide its size; positioned children are placed by their distances from the stack's edges.
#pragma once

#include "platform/ui/rendering/render_box.h"

namespace ui {

enum class StackFit { loose, expand, passthrough };

class StackParentData : public BoxParentData {
 public:
  std::optional<double> top, right, bottom, left, width, height;
  bool isPositioned() const { return top || right || bottom || left || width || height; }
};

class RenderStack : public ContainerRenderBox<StackParentData> {
 public:
  AlignmentGeometry alignment = AlignmentDirectional::topStart();
  TextDirection textDirection = TextDirection::ltr;
  StackFit fit = StackFit::loose;
  Clip clipBehavior = Clip::hardEdge;
  // Only this child is painted and hit (an indexed stack); absent: all of them.
  std::optional<int> index;

  void performLayout() override;
  double computeMinIntrinsicWidth(double h) override;
  double computeMaxIntrinsicWidth(double h) override;
  double computeMinIntrinsicHeight(double w) override;
  double computeMaxIntrinsicHeight(double w) override;
  std::optional<double> computeDistanceToActualBaseline(TextBaseline b) override {
    return defaultComputeDistanceToHighestActualBaseline(b);
  }
  bool hitTestChildren(HitTestResult& result, Offset position) override;
  void paint(PaintingContext& context, Offset offset) override;
  bool paintsChild(const RenderObject& child) const override {
    return !index || (*index >= 0 && *index < childCount() && children()[*index] == &child);
  }
  std::optional<Rect> describeApproximatePaintClip(const RenderObject&) const override {
    if (!_hasVisualOverflow || clipBehavior == Clip::none) return std::nullopt;
    return Offset() & size();
  }

 private:
  bool _hasVisualOverflow = false;
};

enum class WrapAlignment { start, end, center, spaceBetween, spaceAround, spaceEvenly };
enum class WrapCrossAlignment { start, end, center };

// Children in runs along one axis, starting a new run when the next does not fit.
class RenderWrap : public ContainerRenderBox<BoxParentData> {
 public:
  Axis direction = Axis::horizontal;
  WrapAlignment alignment = WrapAlignment::start;
  double spacing = 0;
  WrapAlignment runAlignment = WrapAlignment::start;
  double runSpacing = 0;
  WrapCrossAlignment crossAxisAlignment = WrapCrossAlignment::start;
  TextDirection textDirection = TextDirection::ltr;
  VerticalDirection verticalDirection = VerticalDirection::down;
  Clip clipBehavior = Clip::none;

  void performLayout() override;
  double computeMinIntrinsicWidth(double h) override;
  double computeMaxIntrinsicWidth(double h) override;
  double computeMinIntrinsicHeight(double w) override;
  double computeMaxIntrinsicHeight(double w) override;
  bool hitTestChildren(HitTestResult& result, Offset position) override { return defaultHitTestChildren(result, position); }
  void paint(PaintingContext& context, Offset offset) override;

 private:
  double intrinsicAlong(double extent);
  bool _hasVisualOverflow = false;
};

}  // namespace ui
