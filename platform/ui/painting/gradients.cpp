#include "platform/ui/painting/gradients.h"

namespace ui {

namespace {

std::optional<Matrix4> rotation(const std::optional<GradientRotation>& r, const Rect& rect) {
  if (!r) return std::nullopt;
  return r->transform(rect);
}

std::vector<Color> withOpacity(const std::vector<Color>& colors, double opacity) {
  std::vector<Color> out;
  for (Color c : colors) out.push_back(c.withOpacity(c.opacity() * opacity));
  return out;
}

template <typename G>
G lerpColors(const G& a, const G& b, double t, G result) {
  if (a.colors.size() == b.colors.size() && a.stops == b.stops) {
    result.colors.clear();
    for (size_t i = 0; i < a.colors.size(); ++i) result.colors.push_back(Color::lerp(a.colors[i], b.colors[i], t));
    result.stops = a.stops;
  } else {
    result.colors = t < 0.5 ? a.colors : b.colors;
    result.stops = t < 0.5 ? a.stops : b.stops;
  }
  result.tileMode = t < 0.5 ? a.tileMode : b.tileMode;
  return result;
}

}  // namespace

Matrix4 GradientRotation::transform(const Rect& bounds) const {
  // Rotate about the rect's centre: move the centre to the origin, rotate, move back.
  double s = std::sin(radians), c = std::cos(radians);
  Offset center = bounds.center();
  double ox = s * center.dy + (1 - c) * center.dx;
  double oy = -s * center.dx + (1 - c) * center.dy;
  Matrix4 m = Matrix4::translationValues(ox, oy);
  m.rotateZ(radians);
  return m;
}

std::shared_ptr<const Shader> LinearGradient::createShader(const Rect& rect, TextDirection direction) const {
  return Gradient::linear(begin.resolve(direction).withinRect(rect), end.resolve(direction).withinRect(rect), colors,
                          stops, tileMode, rotation(transform, rect));
}

LinearGradient LinearGradient::withOpacity(double opacity) const {
  LinearGradient g = *this;
  g.colors = ui::withOpacity(colors, opacity);
  return g;
}

LinearGradient LinearGradient::scale(double factor) const {
  LinearGradient g = *this;
  g.colors.clear();
  for (Color c : colors) g.colors.push_back(Color::lerp(Color(0), c, factor));
  return g;
}

LinearGradient LinearGradient::lerp(const LinearGradient& a, const LinearGradient& b, double t) {
  LinearGradient r;
  r.begin = Alignment::lerp(a.begin, b.begin, t);
  r.end = Alignment::lerp(a.end, b.end, t);
  r.transform = t < 0.5 ? a.transform : b.transform;
  return lerpColors(a, b, t, r);
}

std::shared_ptr<const Shader> RadialGradient::createShader(const Rect& rect, TextDirection direction) const {
  std::optional<Offset> focalPoint;
  if (focal) focalPoint = focal->resolve(direction).withinRect(rect);
  return Gradient::radial(center.resolve(direction).withinRect(rect), radius * rect.shortestSide(), colors, stops,
                          tileMode, rotation(transform, rect), focalPoint, focalRadius * rect.shortestSide());
}

RadialGradient RadialGradient::withOpacity(double opacity) const {
  RadialGradient g = *this;
  g.colors = ui::withOpacity(colors, opacity);
  return g;
}

RadialGradient RadialGradient::lerp(const RadialGradient& a, const RadialGradient& b, double t) {
  RadialGradient r;
  r.center = Alignment::lerp(a.center, b.center, t);
  r.radius = std::max(0.0, lerpDouble(a.radius, b.radius, t));
  r.focal = t < 0.5 ? a.focal : b.focal;
  r.focalRadius = std::max(0.0, lerpDouble(a.focalRadius, b.focalRadius, t));
  r.transform = t < 0.5 ? a.transform : b.transform;
  return lerpColors(a, b, t, r);
}

std::shared_ptr<const Shader> SweepGradient::createShader(const Rect& rect, TextDirection direction) const {
  return Gradient::sweep(center.resolve(direction).withinRect(rect), colors, stops, tileMode, startAngle, endAngle,
                         rotation(transform, rect));
}

SweepGradient SweepGradient::withOpacity(double opacity) const {
  SweepGradient g = *this;
  g.colors = ui::withOpacity(colors, opacity);
  return g;
}

SweepGradient SweepGradient::lerp(const SweepGradient& a, const SweepGradient& b, double t) {
  SweepGradient r;
  r.center = Alignment::lerp(a.center, b.center, t);
  r.startAngle = std::max(0.0, lerpDouble(a.startAngle, b.startAngle, t));
  r.endAngle = std::max(0.0, lerpDouble(a.endAngle, b.endAngle, t));
  r.transform = t < 0.5 ? a.transform : b.transform;
  return lerpColors(a, b, t, r);
}

}  // namespace ui
