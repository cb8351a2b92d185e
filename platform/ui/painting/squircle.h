// Squircle corners: rounded rects whose curvature grows smoothly out of the straight edge (corner smoothing
// 0 gives circular arcs, 1 the longest smooth transition), with one radius and smoothing per corner.
#pragma once

#include "platform/ui/painting/geometry.h"
#include "platform/ui/painting/path.h"

namespace ui {

struct SmoothRadius {
  double cornerRadius = 0;
  // 0..1
  double cornerSmoothing = 0;

  static constexpr SmoothRadius zero() { return {}; }
  constexpr Radius toRadius() const { return Radius::circular(cornerRadius); }
  constexpr bool operator==(const SmoothRadius&) const = default;
  static SmoothRadius lerp(const SmoothRadius& a, const SmoothRadius& b, double t) {
    return {lerpDouble(a.cornerRadius, b.cornerRadius, t), lerpDouble(a.cornerSmoothing, b.cornerSmoothing, t)};
  }
};

struct SmoothBorderRadius {
  SmoothRadius topLeft, topRight, bottomLeft, bottomRight;

  static constexpr SmoothBorderRadius all(SmoothRadius r) { return {r, r, r, r}; }
  // SmoothBorderRadius::only({.topLeft = {12, 0.8}})
  struct Corners {
    SmoothRadius topLeft, topRight, bottomLeft, bottomRight;
  };
  static constexpr SmoothBorderRadius only(Corners c) { return {c.topLeft, c.topRight, c.bottomLeft, c.bottomRight}; }
  static constexpr SmoothBorderRadius zero() { return {}; }

  // The plain rounded-rect radii of the same corners (for clips and hit tests that need an RRect).
  constexpr BorderRadius toBorderRadius() const {
    return BorderRadius{topLeft.toRadius(), topRight.toRadius(), bottomLeft.toRadius(), bottomRight.toRadius()};
  }
  // The closed outline for a rect, clockwise from the middle of the top edge. Each corner's radius and
  // transition are limited to half the rect's shorter side, so corners never overlap.
  Path toPath(const Rect& rect) const;

  constexpr bool operator==(const SmoothBorderRadius&) const = default;
  static SmoothBorderRadius lerp(const SmoothBorderRadius& a, const SmoothBorderRadius& b, double t) {
    return {SmoothRadius::lerp(a.topLeft, b.topLeft, t), SmoothRadius::lerp(a.topRight, b.topRight, t),
            SmoothRadius::lerp(a.bottomLeft, b.bottomLeft, t), SmoothRadius::lerp(a.bottomRight, b.bottomRight, t)};
  }
};

}  // namespace ui
