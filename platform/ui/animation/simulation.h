// Physics simulations: a position and velocity as functions of time (seconds since the start), and when they
// are done. Springs, friction and gravity drive flings, snapping and the overscroll bounce; a controller runs
// any of them with animateWith.
#pragma once

#include <memory>

namespace ui {

// How close counts as arrived: within `distance` of the target and slower than `velocity` (per second).
struct Tolerance {
  double distance = 1e-3;
  double time = 1e-3;
  double velocity = 1e-3;
};

class Simulation {
 public:
  explicit Simulation(Tolerance tolerance = {}) : tolerance(tolerance) {}
  virtual ~Simulation() = default;
  virtual double x(double time) const = 0;
  virtual double dx(double time) const = 0;
  virtual bool isDone(double time) const = 0;
  Tolerance tolerance;
};

using SimulationRef = std::shared_ptr<Simulation>;

// A mass on a spring with a damper.
struct SpringDescription {
  double mass = 1;
  double stiffness = 100;
  double damping = 10;
  // Damping given as a ratio of critical damping (1: critically damped, below 1: it oscillates).
  static SpringDescription withDampingRatio(double mass, double stiffness, double ratio = 1.0);
};

enum class SpringType { criticallyDamped, underDamped, overDamped };

// Moves from `start` towards `end`, starting at `velocity`, as the spring pulls it.
class SpringSimulation : public Simulation {
 public:
  SpringSimulation(SpringDescription spring, double start, double end, double velocity, Tolerance tolerance = {});
  double x(double time) const override;
  double dx(double time) const override;
  bool isDone(double time) const override;
  SpringType type() const { return _type; }
  double end() const { return _end; }

 private:
  // The displacement from `end` and its derivative.
  double offset(double t) const;
  double offsetVelocity(double t) const;
  double _end;
  SpringType _type;
  double _r1 = 0, _r2 = 0, _c1 = 0, _c2 = 0, _w = 0;
};

// A spring that, once it first reaches its end, stays there (a scroll settling on an edge must not overshoot
// past it and back).
class ScrollSpringSimulation final : public SpringSimulation {
 public:
  using SpringSimulation::SpringSimulation;
  double x(double time) const override { return isDone(time) ? end() : SpringSimulation::x(time); }
};

// Slows down by a drag: the velocity is multiplied by `drag` every second.
class FrictionSimulation final : public Simulation {
 public:
  FrictionSimulation(double drag, double position, double velocity, Tolerance tolerance = {});
  // A friction that travels from `startPosition` to `endPosition`, leaving at `startVelocity` and arriving at
  // `endVelocity` (same sign, smaller).
  static FrictionSimulation through(double startPosition, double endPosition, double startVelocity, double endVelocity);
  double x(double time) const override;
  double dx(double time) const override;
  bool isDone(double time) const override;
  // Where it comes to rest.
  double finalX() const;
  // When it reaches `x`, or infinity when it never does.
  double timeAtX(double x) const;

 private:
  double _drag, _dragLog, _x, _v;
};

// Constant acceleration, done once past `end` (measured along the motion).
class GravitySimulation final : public Simulation {
 public:
  GravitySimulation(double acceleration, double distance, double endDistance, double velocity);
  double x(double time) const override { return _x + _v * time + 0.5 * _a * time * time; }
  double dx(double time) const override { return _v + _a * time; }
  bool isDone(double time) const override;

 private:
  double _a, _x, _v, _end;
};

// Another simulation with its position and velocity clamped.
class ClampedSimulation final : public Simulation {
 public:
  ClampedSimulation(SimulationRef simulation, double xMin, double xMax, double dxMin = -1e300, double dxMax = 1e300);
  double x(double time) const override;
  double dx(double time) const override;
  bool isDone(double time) const override { return _simulation->isDone(time); }

 private:
  SimulationRef _simulation;
  double _xMin, _xMax, _dxMin, _dxMax;
};

// A fling that decelerates smoothly and stops dead at the edges of the scroll range.
class ClampingScrollSimulation final : public Simulation {
 public:
  ClampingScrollSimulation(double position, double velocity, double minExtent, double maxExtent, Tolerance tolerance = {});
  double x(double time) const override;
  double dx(double time) const override;
  bool isDone(double time) const override;

 private:
  double _min, _max;
  FrictionSimulation _friction;
};

// A fling that may run past an edge, where a spring brings it back; one that starts out of range springs back.
class BouncingScrollSimulation final : public Simulation {
 public:
  BouncingScrollSimulation(double position, double velocity, double leadingExtent, double trailingExtent,
                           SpringDescription spring, Tolerance tolerance = {});
  double x(double time) const override;
  double dx(double time) const override;
  bool isDone(double time) const override;

 private:
  const Simulation& at(double time) const;
  std::unique_ptr<FrictionSimulation> _friction;
  std::unique_ptr<SpringSimulation> _spring;
  double _springTime = 0;  // when the spring takes over (infinity: never)
};

}  // namespace ui
