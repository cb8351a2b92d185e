// Box constraints: the minimum and maximum width and height a parent allows its child. A child picks a size
// within them; tight constraints leave it one choice, loose ones a minimum of zero.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "platform/ui/painting/geometry.h"

namespace ui {

inline constexpr double kInfinity = std::numeric_limits<double>::infinity();

struct BoxConstraints {
  double minWidth = 0;
  double maxWidth = kInfinity;
  double minHeight = 0;
  double maxHeight = kInfinity;

  static constexpr BoxConstraints tight(Size s) { return {s.width, s.width, s.height, s.height}; }
  struct Extent {
    std::optional<double> width, height;
  };
  // Tight in the given dimensions, unconstrained in the others: BoxConstraints::tightFor({.width = 10}).
  static BoxConstraints tightFor(Extent e) {
    return {e.width.value_or(0), e.width.value_or(kInfinity), e.height.value_or(0), e.height.value_or(kInfinity)};
  }
  // Tight in the given finite dimensions, unconstrained in the others.
  static BoxConstraints tightForFinite(Size s = Size(kInfinity, kInfinity)) {
    bool w = std::isfinite(s.width), h = std::isfinite(s.height);
    return {w ? s.width : 0, w ? s.width : kInfinity, h ? s.height : 0, h ? s.height : kInfinity};
  }
  static constexpr BoxConstraints loose(Size s) { return {0, s.width, 0, s.height}; }
  // As big as allowed in the given dimensions (infinite when not given).
  static BoxConstraints expand(Extent e = {}) {
    double w = e.width.value_or(kInfinity), h = e.height.value_or(kInfinity);
    return {w, w, h, h};
  }

  bool hasBoundedWidth() const { return maxWidth < kInfinity; }
  bool hasBoundedHeight() const { return maxHeight < kInfinity; }
  bool hasInfiniteWidth() const { return minWidth >= kInfinity; }
  bool hasInfiniteHeight() const { return minHeight >= kInfinity; }
  bool hasTightWidth() const { return minWidth >= maxWidth; }
  bool hasTightHeight() const { return minHeight >= maxHeight; }
  bool isTight() const { return hasTightWidth() && hasTightHeight(); }
  bool isNormalized() const { return minWidth >= 0 && minWidth <= maxWidth && minHeight >= 0 && minHeight <= maxHeight; }

  double constrainWidth(double width = kInfinity) const { return std::clamp(width, minWidth, std::max(minWidth, maxWidth)); }
  double constrainHeight(double height = kInfinity) const {
    return std::clamp(height, minHeight, std::max(minHeight, maxHeight));
  }
  Size constrain(Size s) const { return {constrainWidth(s.width), constrainHeight(s.height)}; }
  // The size nearest to `s` that fits, keeping its aspect ratio where the constraints allow.
  Size constrainSizeAndAttemptToPreserveAspectRatio(Size s) const;
  Size biggest() const { return {constrainWidth(), constrainHeight()}; }
  Size smallest() const { return {constrainWidth(0), constrainHeight(0)}; }

  BoxConstraints deflate(const EdgeInsets& e) const {
    double h = e.horizontal(), v = e.vertical();
    double dMinW = std::max(0.0, minWidth - h), dMinH = std::max(0.0, minHeight - v);
    return {dMinW, std::max(dMinW, maxWidth - h), dMinH, std::max(dMinH, maxHeight - v)};
  }
  BoxConstraints loosen() const { return {0, maxWidth, 0, maxHeight}; }
  // These constraints clamped into `c` (respecting `c` as much as possible).
  BoxConstraints enforce(const BoxConstraints& c) const {
    return {std::clamp(minWidth, c.minWidth, c.maxWidth), std::clamp(maxWidth, c.minWidth, c.maxWidth),
            std::clamp(minHeight, c.minHeight, c.maxHeight), std::clamp(maxHeight, c.minHeight, c.maxHeight)};
  }
  BoxConstraints tighten(Extent e) const {
    BoxConstraints r = *this;
    if (e.width) r.minWidth = r.maxWidth = std::clamp(*e.width, minWidth, maxWidth);
    if (e.height) r.minHeight = r.maxHeight = std::clamp(*e.height, minHeight, maxHeight);
    return r;
  }
  BoxConstraints widthConstraints() const { return {minWidth, maxWidth, 0, kInfinity}; }
  BoxConstraints heightConstraints() const { return {0, kInfinity, minHeight, maxHeight}; }
  bool isSatisfiedBy(Size s) const {
    return minWidth <= s.width && s.width <= maxWidth && minHeight <= s.height && s.height <= maxHeight;
  }

  bool operator==(const BoxConstraints&) const = default;
  std::string toString() const;
};

}  // namespace ui
