#include "platform/ui/painting/box_shadow.h"

#include <algorithm>

namespace ui {

Paint BoxShadow::toPaint() const {
  Paint p{.color = color};
  double sigma = blurSigma();
  if (sigma > 0) p.maskFilter = MaskFilter::blur(blurStyle, sigma);
  return p;
}

void BoxShadow::paint(Canvas& canvas, const Rect& rect, const BorderRadius& borderRadius) const {
  Rect bounds = rect.shift(offset).inflate(spreadRadius);
  Paint p = toPaint();
  if (borderRadius.isZero()) canvas.drawRect(bounds, p);
  else canvas.drawRRect(borderRadius.toRRect(bounds), p);
}

void BoxShadow::paintCircle(Canvas& canvas, const Rect& rect) const {
  Offset center = rect.center() + offset;
  canvas.drawCircle(center, rect.shortestSide() / 2 + spreadRadius, toPaint());
}

BoxShadow BoxShadow::lerp(const BoxShadow& a, const BoxShadow& b, double t) {
  return {Color::lerp(a.color, b.color, t), Offset::lerp(a.offset, b.offset, t),
          std::max(0.0, lerpDouble(a.blurRadius, b.blurRadius, t)), lerpDouble(a.spreadRadius, b.spreadRadius, t),
          t < 0.5 ? a.blurStyle : b.blurStyle};
}

std::vector<BoxShadow> BoxShadow::lerpList(const std::vector<BoxShadow>& a, const std::vector<BoxShadow>& b,
                                           double t) {
  std::vector<BoxShadow> out;
  size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) out.push_back(lerp(a[i], b[i], t));
  for (size_t i = common; i < a.size(); ++i) out.push_back(a[i].scale(1.0 - t));
  for (size_t i = common; i < b.size(); ++i) out.push_back(b[i].scale(t));
  return out;
}

}  // namespace ui
