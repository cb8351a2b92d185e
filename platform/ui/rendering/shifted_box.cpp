#include "platform/ui/rendering/shifted_box.h"

namespace ui {

void RenderPadding::performLayout() {
  EdgeInsets p = padding.resolve(textDirection);
  if (!child()) {
    setSize(constraints().constrain(Size(p.horizontal(), p.vertical())));
    return;
  }
  child()->layout(constraints().deflate(p), true);
  setChildOffset(*child(), Offset(p.left, p.top));
  setSize(constraints().constrain(Size(p.horizontal() + child()->size().width, p.vertical() + child()->size().height)));
}

double RenderPadding::computeMinIntrinsicWidth(double h) {
  EdgeInsets p = padding.resolve(textDirection);
  return (child() ? child()->getMinIntrinsicWidth(std::max(0.0, h - p.vertical())) : 0) + p.horizontal();
}
double RenderPadding::computeMaxIntrinsicWidth(double h) {
  EdgeInsets p = padding.resolve(textDirection);
  return (child() ? child()->getMaxIntrinsicWidth(std::max(0.0, h - p.vertical())) : 0) + p.horizontal();
}
double RenderPadding::computeMinIntrinsicHeight(double w) {
  EdgeInsets p = padding.resolve(textDirection);
  return (child() ? child()->getMinIntrinsicHeight(std::max(0.0, w - p.horizontal())) : 0) + p.vertical();
}
double RenderPadding::computeMaxIntrinsicHeight(double w) {
  EdgeInsets p = padding.resolve(textDirection);
  return (child() ? child()->getMaxIntrinsicHeight(std::max(0.0, w - p.horizontal())) : 0) + p.vertical();
}

void RenderPositionedBox::alignChild() {
  Alignment a = alignment.resolve(textDirection);
  setChildOffset(*child(), a.alongOffset(size() - child()->size()));
}

void RenderPositionedBox::performLayout() {
  const BoxConstraints& c = constraints();
  bool shrinkWrapWidth = widthFactor.has_value() || c.maxWidth == kInfinity;
  bool shrinkWrapHeight = heightFactor.has_value() || c.maxHeight == kInfinity;
  if (child()) {
    child()->layout(c.loosen(), true);
    Size cs = child()->size();
    setSize(c.constrain(Size(shrinkWrapWidth ? cs.width * widthFactor.value_or(1) : kInfinity,
                             shrinkWrapHeight ? cs.height * heightFactor.value_or(1) : kInfinity)));
    alignChild();
  } else {
    setSize(c.constrain(Size(shrinkWrapWidth ? 0 : kInfinity, shrinkWrapHeight ? 0 : kInfinity)));
  }
}

BoxConstraints RenderFractionallySizedOverflowBox::childConstraints(const BoxConstraints& c) const {
  double minW = c.minWidth, maxW = c.maxWidth, minH = c.minHeight, maxH = c.maxHeight;
  if (widthFactor) {
    double w = c.maxWidth * *widthFactor;
    minW = maxW = w;
  }
  if (heightFactor) {
    double h = c.maxHeight * *heightFactor;
    minH = maxH = h;
  }
  return {minW, maxW, minH, maxH};
}

void RenderFractionallySizedOverflowBox::performLayout() {
  if (child()) {
    child()->layout(childConstraints(constraints()), true);
    setSize(constraints().constrain(child()->size()));
    alignChild();
  } else {
    setSize(constraints().constrain(childConstraints(constraints()).constrain(Size::zero())));
  }
}

void RenderConstrainedOverflowBox::performLayout() {
  if (!child()) return;
  const BoxConstraints& c = constraints();
  BoxConstraints cc{minWidth.value_or(c.minWidth), maxWidth.value_or(c.maxWidth), minHeight.value_or(c.minHeight),
                    maxHeight.value_or(c.maxHeight)};
  child()->layout(cc, true);
  alignChild();
}

}  // namespace ui
