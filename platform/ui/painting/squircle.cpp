#include "platform/ui/painting/squircle.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ui {

namespace {

double rad(double degrees) { return degrees * std::numbers::pi / 180.0; }

// One corner's construction: along each edge, from the corner outwards, the transition of length p is a
// cubic (a, b, c, d) that hands over to a circular arc of radius `radius` spanning `arc` (its chord / sqrt 2).
struct Corner {
  double a = 0, b = 0, c = 0, d = 0, p = 0, radius = 0, arc = 0;
};

Corner corner(SmoothRadius r, double budget) {
  Corner k;
  double smoothing = std::clamp(r.cornerSmoothing, 0.0, 1.0);
  double radius = std::clamp(r.cornerRadius, 0.0, budget);
  if (radius <= 0) return k;
  double p = std::min((1 + smoothing) * radius, budget);
  double arcAngle, handleAngle;
  if (radius <= budget / 2) {
    arcAngle = 90 * (1 - smoothing);
    handleAngle = 45 * smoothing;
  } else {
    // With little room left the smoothing gives way to the arc, reaching a plain arc at the full budget.
    double diff = (radius - budget / 2) / (budget / 2);
    arcAngle = 90 * (1 - smoothing * (1 - diff));
    handleAngle = 45 * smoothing * (1 - diff);
  }
  double theta = (90 - arcAngle) / 2;
  double p3ToP4 = radius * std::tan(rad(theta / 2));
  k.arc = std::sin(rad(arcAngle / 2)) * radius * std::sqrt(2.0);
  k.c = p3ToP4 * std::cos(rad(handleAngle));
  k.d = k.c * std::tan(rad(handleAngle));
  k.b = (p - k.arc - k.c - k.d) / 3;
  k.a = 2 * k.b;
  k.p = p;
  k.radius = radius;
  return k;
}

// Draws the corner at `at`, arriving along direction u and leaving along v (a clockwise turn).
void addCorner(Path& path, Offset at, Offset u, Offset v, const Corner& k) {
  auto pt = [&](double along, double out) { return at - u * along + v * out; };
  if (k.radius <= 0) {
    path.lineTo(at.dx, at.dy);
    return;
  }
  Offset p1 = pt(k.p, 0);
  path.lineTo(p1.dx, p1.dy);
  Offset c1 = pt(k.p - k.a, 0), c2 = pt(k.p - k.a - k.b, 0), e1 = pt(k.p - k.a - k.b - k.c, k.d);
  path.cubicTo(c1.dx, c1.dy, c2.dx, c2.dy, e1.dx, e1.dy);
  Offset e2 = pt(k.d, k.p - k.a - k.b - k.c);
  if (k.arc > 1e-9) path.arcToPoint(e2, Radius::circular(k.radius), 0, false, true);
  Offset c3 = pt(0, k.p - k.a - k.b), c4 = pt(0, k.p - k.a), e3 = pt(0, k.p);
  path.cubicTo(c3.dx, c3.dy, c4.dx, c4.dy, e3.dx, e3.dy);
}

}  // namespace

Path SmoothBorderRadius::toPath(const Rect& rect) const {
  Path path;
  if (rect.isEmpty()) return path;
  double budget = std::min(rect.width(), rect.height()) / 2;
  path.moveTo(rect.left + rect.width() / 2, rect.top);
  addCorner(path, rect.topRight(), Offset(1, 0), Offset(0, 1), corner(topRight, budget));
  addCorner(path, rect.bottomRight(), Offset(0, 1), Offset(-1, 0), corner(bottomRight, budget));
  addCorner(path, rect.bottomLeft(), Offset(-1, 0), Offset(0, -1), corner(bottomLeft, budget));
  addCorner(path, rect.topLeft(), Offset(0, -1), Offset(1, 0), corner(topLeft, budget));
  path.close();
  return path;
}

}  // namespace ui
