// Rows and columns: children laid out along one axis; flexible children share the space the others leave,
// in proportion to their flex factors; alignment along both axes, with reading and vertical direction.
#pragma once

#include "platform/ui/rendering/render_box.h"

namespace ui {

enum class FlexFit { tight, loose };
enum class MainAxisSize { min, max };
enum class MainAxisAlignment { start, end, center, spaceBetween, spaceAround, spaceEvenly };
enum class CrossAxisAlignment { start, end, center, stretch, baseline };

class FlexParentData : public BoxParentData {
 public:
  int flex = 0;  // 0: not flexible
  FlexFit fit = FlexFit::tight;
};

class RenderFlex : public ContainerRenderBox<FlexParentData> {
 public:
  Axis direction = Axis::horizontal;
  MainAxisAlignment mainAxisAlignment = MainAxisAlignment::start;
  MainAxisSize mainAxisSize = MainAxisSize::max;
  CrossAxisAlignment crossAxisAlignment = CrossAxisAlignment::center;
  TextDirection textDirection = TextDirection::ltr;
  VerticalDirection verticalDirection = VerticalDirection::down;
  std::optional<TextBaseline> textBaseline;
  Clip clipBehavior = Clip::none;
  // Space between consecutive children.
  double spacing = 0;

  void performLayout() override;
  double computeMinIntrinsicWidth(double h) override { return intrinsic(Axis::horizontal, h, true); }
  double computeMaxIntrinsicWidth(double h) override { return intrinsic(Axis::horizontal, h, false); }
  double computeMinIntrinsicHeight(double w) override { return intrinsic(Axis::vertical, w, true); }
  double computeMaxIntrinsicHeight(double w) override { return intrinsic(Axis::vertical, w, false); }
  std::optional<double> computeDistanceToActualBaseline(TextBaseline b) override;
  bool hitTestChildren(HitTestResult& result, Offset position) override { return defaultHitTestChildren(result, position); }
  void paint(PaintingContext& context, Offset offset) override;
  // How far the children overflow the main axis after the last layout (0 when they fit).
  double overflow() const { return _overflow; }

 private:
  double intrinsic(Axis sizingDirection, double extent, bool min);
  double mainOf(Size s) const { return direction == Axis::horizontal ? s.width : s.height; }
  double crossOf(Size s) const { return direction == Axis::horizontal ? s.height : s.width; }
  double _overflow = 0;
};

}  // namespace ui
