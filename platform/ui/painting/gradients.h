// Gradients described against a box (alignments and fractions of its size), turned into a shader for a
// concrete rect when painted: LinearGradient, RadialGradient and SweepGradient as the toolkit names them.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/painting/paint.h"

namespace ui {

// Rotates a gradient about the centre of the rect it is painted in.
struct GradientRotation {
  double radians = 0;
  Matrix4 transform(const Rect& bounds) const;
  bool operator==(const GradientRotation&) const = default;
};

struct LinearGradient {
  Alignment begin = Alignment::centerLeft();
  Alignment end = Alignment::centerRight();
  std::vector<Color> colors;
  std::vector<double> stops;  // empty: evenly spread
  TileMode tileMode = TileMode::clamp;
  std::optional<GradientRotation> transform;

  std::shared_ptr<const Shader> createShader(const Rect& rect, TextDirection direction = TextDirection::ltr) const;
  LinearGradient withOpacity(double opacity) const;
  LinearGradient scale(double factor) const;
  // Colours lerp pairwise when both have the same stops; otherwise the result jumps at the midpoint.
  static LinearGradient lerp(const LinearGradient& a, const LinearGradient& b, double t);
  bool operator==(const LinearGradient&) const = default;
};

struct RadialGradient {
  Alignment center = Alignment::center();
  // A fraction of the rect's shortest side.
  double radius = 0.5;
  std::vector<Color> colors;
  std::vector<double> stops;
  TileMode tileMode = TileMode::clamp;
  std::optional<Alignment> focal;
  double focalRadius = 0;
  std::optional<GradientRotation> transform;

  std::shared_ptr<const Shader> createShader(const Rect& rect, TextDirection direction = TextDirection::ltr) const;
  RadialGradient withOpacity(double opacity) const;
  static RadialGradient lerp(const RadialGradient& a, const RadialGradient& b, double t);
  bool operator==(const RadialGradient&) const = default;
};

struct SweepGradient {
  Alignment center = Alignment::center();
  double startAngle = 0;
  double endAngle = 2 * std::numbers::pi;
  std::vector<Color> colors;
  std::vector<double> stops;
  TileMode tileMode = TileMode::clamp;
  std::optional<GradientRotation> transform;

  std::shared_ptr<const Shader> createShader(const Rect& rect, TextDirection direction = TextDirection::ltr) const;
  SweepGradient withOpacity(double opacity) const;
  static SweepGradient lerp(const SweepGradient& a, const SweepGradient& b, double t);
  bool operator==(const SweepGradient&) const = default;
};

}  // namespace ui
