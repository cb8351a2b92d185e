// Easing curves: maps of progress 0..1 to eased progress (which may overshoot, as back and elastic curves do).
// Curves are immutable and shared; the named ones live in `Curves`.
#pragma once

#include <memory>

namespace ui {

class Curve {
 public:
  virtual ~Curve() = default;
  // Exact at the ends (0 stays 0, 1 stays 1), whatever the formula gives there.
  double transform(double t) const {
    if (t == 0.0 || t == 1.0) return t;
    return transformInternal(t);
  }
  // The curve played backwards: 1 - f(1 - t).
  std::shared_ptr<const Curve> flipped(std::shared_ptr<const Curve> self) const;

 protected:
  virtual double transformInternal(double t) const = 0;
};

using CurveRef = std::shared_ptr<const Curve>;

class Linear final : public Curve {
 protected:
  double transformInternal(double t) const override { return t; }
};

// A cubic Bézier from (0, 0) to (1, 1) with control points (a, b) and (c, d).
class Cubic final : public Curve {
 public:
  constexpr Cubic(double a, double b, double c, double d) : a(a), b(b), c(c), d(d) {}
  double a, b, c, d;

 protected:
  double transformInternal(double t) const override;
};

// Zero before `begin`, one after `end`, `curve` stretched over the span between.
class Interval final : public Curve {
 public:
  Interval(double begin, double end, CurveRef curve = nullptr);
  double begin, end;
  CurveRef curve;

 protected:
  double transformInternal(double t) const override;
};

// Jumps from 0 to 1 at `threshold`.
class Threshold final : public Curve {
 public:
  explicit Threshold(double threshold) : threshold(threshold) {}
  double threshold;

 protected:
  double transformInternal(double t) const override { return t < threshold ? 0.0 : 1.0; }
};

class FlippedCurve final : public Curve {
 public:
  explicit FlippedCurve(CurveRef curve) : curve(std::move(curve)) {}
  CurveRef curve;

 protected:
  double transformInternal(double t) const override { return 1.0 - curve->transform(1.0 - t); }
};

// Runs `count` times from 0 to 1 over the span.
class SawTooth final : public Curve {
 public:
  explicit SawTooth(int count) : count(count) {}
  int count;

 protected:
  double transformInternal(double t) const override;
};

class DecelerateCurve final : public Curve {
 protected:
  double transformInternal(double t) const override { return 1.0 - (1.0 - t) * (1.0 - t); }
};

enum class BounceKind { in, out, inOut };
class BounceCurve final : public Curve {
 public:
  explicit BounceCurve(BounceKind kind) : kind(kind) {}
  BounceKind kind;

 protected:
  double transformInternal(double t) const override;
};

enum class ElasticKind { in, out, inOut };
// An oscillation that overshoots, settling over `period` (a fraction of the span) per swing.
class ElasticCurve final : public Curve {
 public:
  explicit ElasticCurve(ElasticKind kind, double period = 0.4) : kind(kind), period(period) {}
  ElasticKind kind;
  double period;

 protected:
  double transformInternal(double t) const override;
};

// The named curves.
namespace Curves {
extern const CurveRef linear;
extern const CurveRef decelerate;
extern const CurveRef fastLinearToSlowEaseIn;
extern const CurveRef ease;
extern const CurveRef easeIn;
extern const CurveRef easeInToLinear;
extern const CurveRef easeInSine;
extern const CurveRef easeInQuad;
extern const CurveRef easeInCubic;
extern const CurveRef easeInQuart;
extern const CurveRef easeInQuint;
extern const CurveRef easeInExpo;
extern const CurveRef easeInCirc;
extern const CurveRef easeInBack;
extern const CurveRef easeOut;
extern const CurveRef linearToEaseOut;
extern const CurveRef easeOutSine;
extern const CurveRef easeOutQuad;
extern const CurveRef easeOutCubic;
extern const CurveRef easeOutQuart;
extern const CurveRef easeOutQuint;
extern const CurveRef easeOutExpo;
extern const CurveRef easeOutCirc;
extern const CurveRef easeOutBack;
extern const CurveRef easeInOut;
extern const CurveRef easeInOutSine;
extern const CurveRef easeInOutQuad;
extern const CurveRef easeInOutCubic;
extern const CurveRef easeInOutQuart;
extern const CurveRef easeInOutQuint;
extern const CurveRef easeInOutExpo;
extern const CurveRef easeInOutCirc;
extern const CurveRef easeInOutBack;
extern const CurveRef fastOutSlowIn;
extern const CurveRef slowMiddle;
extern const CurveRef bounceIn;
extern const CurveRef bounceOut;
extern const CurveRef bounceInOut;
extern const CurveRef elasticIn;
extern const CurveRef elasticOut;
extern const CurveRef elasticInOut;
}  // namespace Curves

}  // namespace ui
