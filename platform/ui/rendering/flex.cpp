#include "platform/ui/rendering/flex.h"

#include <cmath>

namespace ui {

namespace {
bool startIsTopLeft(Axis direction, TextDirection textDirection, VerticalDirection verticalDirection) {
  return direction == Axis::horizontal ? textDirection == TextDirection::ltr : verticalDirection == VerticalDirection::down;
}
}  // namespace

double RenderFlex::intrinsic(Axis sizingDirection, double extent, bool min) {
  auto childSize = [&](RenderBox& c, double ext) {
    if (sizingDirection == Axis::horizontal) return min ? c.getMinIntrinsicWidth(ext) : c.getMaxIntrinsicWidth(ext);
    return min ? c.getMinIntrinsicHeight(ext) : c.getMaxIntrinsicHeight(ext);
  };
  double totalSpacing = children().empty() ? 0 : spacing * (childCount() - 1);
  if (direction == sizingDirection) {
    // Along the main axis: the inflexible children plus enough for each flexible one at its share.
    double totalFlex = 0, inflexible = 0, maxFlexFraction = 0;
    for (RenderBox* c : children()) {
      int flex = dataOf(*c).flex;
      totalFlex += flex;
      if (flex > 0) maxFlexFraction = std::max(maxFlexFraction, childSize(*c, extent) / flex);
      else inflexible += childSize(*c, extent);
    }
    return maxFlexFraction * totalFlex + inflexible + totalSpacing;
  }
  // Across: lay the inflexible children out at their max main size, share the rest among the flexible ones.
  double availableMain = extent, totalFlex = 0, inflexibleSpace = 0, maxCross = 0;
  for (RenderBox* c : children()) {
    int flex = dataOf(*c).flex;
    totalFlex += flex;
    if (flex == 0) {
      double mainSize = direction == Axis::horizontal ? c->getMaxIntrinsicWidth(kInfinity) : c->getMaxIntrinsicHeight(kInfinity);
      inflexibleSpace += mainSize;
      maxCross = std::max(maxCross, childSize(*c, mainSize));
    }
  }
  double spacePerFlex = std::max(0.0, (availableMain - inflexibleSpace - totalSpacing) / std::max(1.0, totalFlex));
  for (RenderBox* c : children()) {
    int flex = dataOf(*c).flex;
    if (flex > 0) maxCross = std::max(maxCross, childSize(*c, std::isfinite(spacePerFlex) ? spacePerFlex * flex : kInfinity));
  }
  return maxCross;
}

std::optional<double> RenderFlex::computeDistanceToActualBaseline(TextBaseline b) {
  if (direction == Axis::horizontal) return defaultComputeDistanceToHighestActualBaseline(b);
  return defaultComputeDistanceToFirstActualBaseline(b);
}

void RenderFlex::performLayout() {
  const BoxConstraints& c = constraints();
  bool horizontal = direction == Axis::horizontal;
  double maxMainSize = horizontal ? c.maxWidth : c.maxHeight;
  bool canFlex = std::isfinite(maxMainSize);
  double totalSpacing = children().empty() ? 0 : spacing * (childCount() - 1);
  int totalFlex = 0;
  double allocatedSize = 0, crossSize = 0;
  RenderBox* lastFlexChild = nullptr;
  bool stretch = crossAxisAlignment == CrossAxisAlignment::stretch;

  auto innerConstraints = [&](double minMain, double maxMain) -> BoxConstraints {
    if (horizontal) {
      return stretch ? BoxConstraints{minMain, maxMain, c.maxHeight, c.maxHeight} : BoxConstraints{minMain, maxMain, 0, c.maxHeight};
    }
    return stretch ? BoxConstraints{c.maxWidth, c.maxWidth, minMain, maxMain} : BoxConstraints{0, c.maxWidth, minMain, maxMain};
  };

  for (RenderBox* child : children()) {
    int flex = dataOf(*child).flex;
    if (flex > 0) {
      totalFlex += flex;
      lastFlexChild = child;
    } else {
      child->layout(innerConstraints(0, kInfinity), true);
      allocatedSize += mainOf(child->size());
      crossSize = std::max(crossSize, crossOf(child->size()));
    }
  }

  double freeSpace = std::max(0.0, (canFlex ? maxMainSize : 0.0) - allocatedSize - totalSpacing);
  double allocatedFlexSpace = 0;
  if (totalFlex > 0) {
    double spacePerFlex = canFlex ? freeSpace / totalFlex : NAN;
    for (RenderBox* child : children()) {
      const FlexParentData& pd = dataOf(*child);
      if (pd.flex <= 0) continue;
      double maxChildExtent = canFlex ? (child == lastFlexChild ? freeSpace - allocatedFlexSpace : spacePerFlex * pd.flex)
                                      : kInfinity;
      double minChildExtent = pd.fit == FlexFit::tight ? maxChildExtent : 0;
      if (!std::isfinite(minChildExtent)) minChildExtent = 0;
      child->layout(innerConstraints(minChildExtent, maxChildExtent), true);
      allocatedSize += mainOf(child->size());
      if (canFlex) allocatedFlexSpace += maxChildExtent;
      crossSize = std::max(crossSize, crossOf(child->size()));
    }
  }

  double maxBaselineDistance = 0;
  if (crossAxisAlignment == CrossAxisAlignment::baseline && horizontal) {
    double maxSizeAboveBaseline = 0, maxSizeBelowBaseline = 0;
    TextBaseline tb = textBaseline.value_or(TextBaseline::alphabetic);
    for (RenderBox* child : children()) {
      if (auto d = child->getDistanceToBaseline(tb, true)) {
        maxBaselineDistance = std::max(maxBaselineDistance, *d);
        maxSizeAboveBaseline = std::max(*d, maxSizeAboveBaseline);
        maxSizeBelowBaseline = std::max(child->size().height - *d, maxSizeBelowBaseline);
        crossSize = std::max(maxSizeAboveBaseline + maxSizeBelowBaseline, crossSize);
      }
    }
  }

  allocatedSize += totalSpacing;
  double idealSize = canFlex && mainAxisSize == MainAxisSize::max ? maxMainSize : allocatedSize;
  Size s = horizontal ? c.constrain(Size(idealSize, crossSize)) : c.constrain(Size(crossSize, idealSize));
  setSize(s);
  double actualSize = mainOf(s);
  crossSize = crossOf(s);
  double actualSizeDelta = actualSize - allocatedSize;
  _overflow = std::max(0.0, -actualSizeDelta);
  double remainingSpace = std::max(0.0, actualSizeDelta);

  double leadingSpace = 0, betweenSpace = 0;
  int n = childCount();
  switch (mainAxisAlignment) {
    case MainAxisAlignment::start: break;
    case MainAxisAlignment::end: leadingSpace = remainingSpace; break;
    case MainAxisAlignment::center: leadingSpace = remainingSpace / 2; break;
    case MainAxisAlignment::spaceBetween: betweenSpace = n > 1 ? remainingSpace / (n - 1) : 0; break;
    case MainAxisAlignment::spaceAround:
      betweenSpace = n > 0 ? remainingSpace / n : 0;
      leadingSpace = betweenSpace / 2;
      break;
    case MainAxisAlignment::spaceEvenly:
      betweenSpace = n > 0 ? remainingSpace / (n + 1) : 0;
      leadingSpace = betweenSpace;
      break;
  }
  betweenSpace += spacing;

  bool flipMain = !startIsTopLeft(direction, textDirection, verticalDirection);
  bool flipCross = !startIsTopLeft(flipAxis(direction), textDirection, verticalDirection);
  double childMainPosition = flipMain ? actualSize - leadingSpace : leadingSpace;
  for (RenderBox* child : children()) {
    double childCross = 0;
    switch (crossAxisAlignment) {
      case CrossAxisAlignment::start:
      case CrossAxisAlignment::end: {
        bool atEnd = (crossAxisAlignment == CrossAxisAlignment::start) == flipCross;
        childCross = atEnd ? crossSize - crossOf(child->size()) : 0;
        break;
      }
      case CrossAxisAlignment::center: childCross = crossSize / 2 - crossOf(child->size()) / 2; break;
      case CrossAxisAlignment::stretch: childCross = 0; break;
      case CrossAxisAlignment::baseline:
        if (horizontal) {
          if (auto d = child->getDistanceToBaseline(textBaseline.value_or(TextBaseline::alphabetic), true))
            childCross = maxBaselineDistance - *d;
        }
        break;
    }
    if (flipMain) childMainPosition -= mainOf(child->size());
    setChildOffset(*child, horizontal ? Offset(childMainPosition, childCross) : Offset(childCross, childMainPosition));
    if (flipMain) childMainPosition -= betweenSpace;
    else childMainPosition += mainOf(child->size()) + betweenSpace;
  }
}

void RenderFlex::paint(PaintingContext& context, Offset offset) {
  if (_overflow <= 0 || clipBehavior == Clip::none) {
    defaultPaint(context, offset);
    return;
  }
  context.pushClipRect(offset, Offset() & size(), [this](PaintingContext& c, Offset o) { defaultPaint(c, o); }, clipBehavior);
}

}  // namespace ui
