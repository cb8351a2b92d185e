#include "platform/ui/painting/box_shadow.h"

#include <algorithm>
#include <cmath>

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

namespace {

// One axis of a nine-slice: three segments of mask pixels and where they land on the device.
struct SliceAxis {
  double lo = 0, hi = 0;  // the shape's edges in mask pixels
  int size = 0;
  int src[3], len[3], dst[3], dstEnd[3];
};

// lo/hi: device edges; rLo/rHi: the largest corner radius at each end.
bool planAxis(double lo, double hi, double rLo, double rHi, int reach, SliceAxis& a) {
  double iLo = std::floor(lo), iHi = std::floor(hi);
  double fLo = lo - iLo, fHi = hi - iHi;
  // The middle stretch starts at the first column whose blur window (± reach) sees only straight edge, past the
  // low corner; the high edge is placed so its last column's window ends before the high corner, keeping the
  // edge's own phase.
  constexpr int kTile = ShadowNineSlice::kTile;
  int mid = 2 * reach + int(std::ceil(fLo + rLo));
  int hiBase = mid + kTile + reach + int(std::ceil(rHi));
  a.lo = reach + fLo;
  a.hi = hiBase + fHi;
  a.size = hiBase + (fHi > 0 ? 1 : 0) + reach;
  int origin = int(iLo) - reach;    // device pixel of mask pixel 0 (low part)
  int shiftHi = int(iHi) - hiBase;  // device pixel = mask pixel + shiftHi (high part)
  a.src[0] = 0, a.len[0] = mid, a.dst[0] = origin, a.dstEnd[0] = origin + mid;
  a.src[1] = mid, a.len[1] = kTile, a.dst[1] = origin + mid, a.dstEnd[1] = shiftHi + mid + kTile;
  a.src[2] = mid + kTile, a.len[2] = a.size - mid - kTile, a.dst[2] = shiftHi + mid + kTile, a.dstEnd[2] = shiftHi + a.size;
  return a.dstEnd[1] >= a.dst[1];
}

}  // namespace

std::optional<ShadowNineSlice> ShadowNineSlice::plan(const RRect& deviceShape, int reach) {
  RRect r = deviceShape.scaleRadii();
  if (r.isEmpty() || reach < 0) return std::nullopt;
  SliceAxis x, y;
  if (!planAxis(r.left, r.right, std::max(r.tlRadiusX, r.blRadiusX), std::max(r.trRadiusX, r.brRadiusX), reach, x) ||
      !planAxis(r.top, r.bottom, std::max(r.tlRadiusY, r.trRadiusY), std::max(r.blRadiusY, r.brRadiusY), reach, y))
    return std::nullopt;
  ShadowNineSlice s;
  s.maskShape = r;
  s.maskShape.left = x.lo, s.maskShape.right = x.hi, s.maskShape.top = y.lo, s.maskShape.bottom = y.hi;
  s.maskWidth = x.size;
  s.maskHeight = y.size;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      s.pieces[size_t(j * 3 + i)] = {x.src[i], y.src[j], x.len[i], y.len[j], x.dst[i], y.dst[j], x.dstEnd[i], y.dstEnd[j]};
  return s;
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
