// How the user's text size setting scales font sizes (linearly, by one factor).
#pragma once

#include <algorithm>
#include <limits>

namespace ui {

class TextScaler {
 public:
  constexpr TextScaler() = default;
  static constexpr TextScaler linear(double factor) { return TextScaler(factor); }
  static constexpr TextScaler noScaling() { return TextScaler(1.0); }

  constexpr double scale(double fontSize) const { return fontSize * _factor; }
  constexpr double textScaleFactor() const { return _factor; }
  // The same scaling limited to a range of factors.
  constexpr TextScaler clamp(double minScaleFactor = 0.0,
                             double maxScaleFactor = std::numeric_limits<double>::infinity()) const {
    return TextScaler(std::clamp(_factor, minScaleFactor, maxScaleFactor));
  }
  constexpr bool operator==(const TextScaler&) const = default;

 private:
  constexpr explicit TextScaler(double factor) : _factor(factor) {}
  double _factor = 1.0;
};

}  // namespace ui
