// Render boxes that place one child inside themselves: padding, alignment (with optional size factors),
// fractional sizing and boxes that give the child other constraints than their own.
#pragma once

#include <optional>

#include "platform/ui/rendering/proxy_box.h"

namespace ui {

class RenderPadding : public RenderShiftedBox {
 public:
  EdgeInsetsGeometry padding;
  TextDirection textDirection = TextDirection::ltr;
  void performLayout() override;
  double computeMinIntrinsicWidth(double h) override;
  double computeMaxIntrinsicWidth(double h) override;
  double computeMinIntrinsicHeight(double w) override;
  double computeMaxIntrinsicHeight(double w) override;
};

// Aligns a child within itself; as big as allowed unless a size factor (or an unbounded constraint) makes it
// shrink-wrap the child.
class RenderPositionedBox : public RenderShiftedBox {
 public:
  AlignmentGeometry alignment = Alignment::center();
  std::optional<double> widthFactor, heightFactor;
  TextDirection textDirection = TextDirection::ltr;
  void performLayout() override;
  double computeMinIntrinsicWidth(double h) override { return RenderShiftedBox::computeMinIntrinsicWidth(h) * widthFactor.value_or(1); }
  double computeMaxIntrinsicWidth(double h) override { return RenderShiftedBox::computeMaxIntrinsicWidth(h) * widthFactor.value_or(1); }
  double computeMinIntrinsicHeight(double w) override { return RenderShiftedBox::computeMinIntrinsicHeight(w) * heightFactor.value_or(1); }
  double computeMaxIntrinsicHeight(double w) override { return RenderShiftedBox::computeMaxIntrinsicHeight(w) * heightFactor.value_or(1); }

 protected:
  void alignChild();
};

// Gives the child a fraction of the incoming maximum size, aligned within.
class RenderFractionallySizedOverflowBox : public RenderPositionedBox {
 public:
  void performLayout() override;

 private:
  BoxConstraints childConstraints(const BoxConstraints& c) const;
};

// Gives the child other constraints than its own (it may overflow); sizes itself as big as allowed.
class RenderConstrainedOverflowBox : public RenderPositionedBox {
 public:
  std::optional<double> minWidth, maxWidth, minHeight, maxHeight;
  bool sizedByParent() const override { return true; }
  Size computeDryLayout(const BoxConstraints& c) override { return c.biggest(); }
  void performLayout() override;
};

}  // namespace ui
