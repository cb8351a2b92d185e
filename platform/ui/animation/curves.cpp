#include "platform/ui/animation/curves.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ui {

CurveRef Curve::flipped(CurveRef self) const { return std::make_shared<FlippedCurve>(std::move(self)); }

double Cubic::transformInternal(double t) const {
  auto bezier = [](double p1, double p2, double m) {
    return 3 * p1 * (1 - m) * (1 - m) * m + 3 * p2 * (1 - m) * m * m + m * m * m;
  };
  // x(m) rises monotonically for control points inside [0, 1]: bisect for the m whose x is t.
  double lo = 0.0, hi = 1.0;
  for (int i = 0; i < 60; ++i) {
    double mid = (lo + hi) / 2;
    double x = bezier(a, c, mid);
    if (std::abs(t - x) < 1e-12) return bezier(b, d, mid);
    if (x < t) lo = mid;
    else hi = mid;
  }
  return bezier(b, d, (lo + hi) / 2);
}

Interval::Interval(double begin, double end, CurveRef curve)
    : begin(begin), end(end), curve(curve ? std::move(curve) : Curves::linear) {}

double Interval::transformInternal(double t) const {
  if (end <= begin) return t < begin ? 0.0 : 1.0;
  t = std::clamp((t - begin) / (end - begin), 0.0, 1.0);
  if (t == 0.0 || t == 1.0) return t;
  return curve->transform(t);
}

double SawTooth::transformInternal(double t) const {
  t *= count;
  return t - std::floor(t);
}

namespace {
double bounce(double t) {
  if (t < 1.0 / 2.75) return 7.5625 * t * t;
  if (t < 2 / 2.75) {
    t -= 1.5 / 2.75;
    return 7.5625 * t * t + 0.75;
  }
  if (t < 2.5 / 2.75) {
    t -= 2.25 / 2.75;
    return 7.5625 * t * t + 0.9375;
  }
  t -= 2.625 / 2.75;
  return 7.5625 * t * t + 0.984375;
}
}  // namespace

double BounceCurve::transformInternal(double t) const {
  switch (kind) {
    case BounceKind::in:
      return 1.0 - bounce(1.0 - t);
    case BounceKind::out:
      return bounce(t);
    case BounceKind::inOut:
      return t < 0.5 ? (1.0 - bounce(1.0 - t * 2.0)) * 0.5 : bounce(t * 2.0 - 1.0) * 0.5 + 0.5;
  }
  return t;
}

double ElasticCurve::transformInternal(double t) const {
  const double s = period / 4.0;
  const double w = 2.0 * std::numbers::pi / period;
  switch (kind) {
    case ElasticKind::in:
      t -= 1.0;
      return -std::pow(2.0, 10.0 * t) * std::sin((t - s) * w);
    case ElasticKind::out:
      return std::pow(2.0, -10.0 * t) * std::sin((t - s) * w) + 1.0;
    case ElasticKind::inOut:
      t = 2.0 * t - 1.0;
      if (t < 0.0) return -0.5 * std::pow(2.0, 10.0 * t) * std::sin((t - s) * w);
      return std::pow(2.0, -10.0 * t) * std::sin((t - s) * w) * 0.5 + 1.0;
  }
  return t;
}

namespace Curves {
namespace {
CurveRef cubic(double a, double b, double c, double d) { return std::make_shared<Cubic>(a, b, c, d); }
}  // namespace
const CurveRef linear = std::make_shared<Linear>();
const CurveRef decelerate = std::make_shared<DecelerateCurve>();
const CurveRef fastLinearToSlowEaseIn = cubic(0.18, 1.0, 0.04, 1.0);
const CurveRef ease = cubic(0.25, 0.1, 0.25, 1.0);
const CurveRef easeIn = cubic(0.42, 0.0, 1.0, 1.0);
const CurveRef easeInToLinear = cubic(0.67, 0.03, 0.65, 0.09);
const CurveRef easeInSine = cubic(0.47, 0.0, 0.745, 0.715);
const CurveRef easeInQuad = cubic(0.55, 0.085, 0.68, 0.53);
const CurveRef easeInCubic = cubic(0.55, 0.055, 0.675, 0.19);
const CurveRef easeInQuart = cubic(0.895, 0.03, 0.685, 0.22);
const CurveRef easeInQuint = cubic(0.755, 0.05, 0.855, 0.06);
const CurveRef easeInExpo = cubic(0.95, 0.05, 0.795, 0.035);
const CurveRef easeInCirc = cubic(0.6, 0.04, 0.98, 0.335);
const CurveRef easeInBack = cubic(0.6, -0.28, 0.735, 0.045);
const CurveRef easeOut = cubic(0.0, 0.0, 0.58, 1.0);
const CurveRef linearToEaseOut = cubic(0.35, 0.91, 0.33, 0.97);
const CurveRef easeOutSine = cubic(0.39, 0.575, 0.565, 1.0);
const CurveRef easeOutQuad = cubic(0.25, 0.46, 0.45, 0.94);
const CurveRef easeOutCubic = cubic(0.215, 0.61, 0.355, 1.0);
const CurveRef easeOutQuart = cubic(0.165, 0.84, 0.44, 1.0);
const CurveRef easeOutQuint = cubic(0.23, 1.0, 0.32, 1.0);
const CurveRef easeOutExpo = cubic(0.19, 1.0, 0.22, 1.0);
const CurveRef easeOutCirc = cubic(0.075, 0.82, 0.165, 1.0);
const CurveRef easeOutBack = cubic(0.175, 0.885, 0.32, 1.275);
const CurveRef easeInOut = cubic(0.42, 0.0, 0.58, 1.0);
const CurveRef easeInOutSine = cubic(0.445, 0.05, 0.55, 0.95);
const CurveRef easeInOutQuad = cubic(0.455, 0.03, 0.515, 0.955);
const CurveRef easeInOutCubic = cubic(0.645, 0.045, 0.355, 1.0);
const CurveRef easeInOutQuart = cubic(0.77, 0.0, 0.175, 1.0);
const CurveRef easeInOutQuint = cubic(0.86, 0.0, 0.07, 1.0);
const CurveRef easeInOutExpo = cubic(1.0, 0.0, 0.0, 1.0);
const CurveRef easeInOutCirc = cubic(0.785, 0.135, 0.15, 0.86);
const CurveRef easeInOutBack = cubic(0.68, -0.55, 0.265, 1.55);
const CurveRef fastOutSlowIn = cubic(0.4, 0.0, 0.2, 1.0);
const CurveRef slowMiddle = cubic(0.15, 0.85, 0.85, 0.15);
const CurveRef bounceIn = std::make_shared<BounceCurve>(BounceKind::in);
const CurveRef bounceOut = std::make_shared<BounceCurve>(BounceKind::out);
const CurveRef bounceInOut = std::make_shared<BounceCurve>(BounceKind::inOut);
const CurveRef elasticIn = std::make_shared<ElasticCurve>(ElasticKind::in);
const CurveRef elasticOut = std::make_shared<ElasticCurve>(ElasticKind::out);
const CurveRef elasticInOut = std::make_shared<ElasticCurve>(ElasticKind::inOut);
}  // namespace Curves

}  // namespace ui
