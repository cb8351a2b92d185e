#include "platform/ui/animation/simulation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace ui {

namespace {
constexpr double kInf = std::numeric_limits<double>::infinity();
bool nearZero(double v, double tolerance) { return std::abs(v) <= tolerance; }
}  // namespace

SpringDescription SpringDescription::withDampingRatio(double mass, double stiffness, double ratio) {
  return {mass, stiffness, ratio * 2.0 * std::sqrt(mass * stiffness)};
}

// Solves m·y'' + c·y' + k·y = 0 for the displacement y from the end, with y(0) and y'(0) given.
SpringSimulation::SpringSimulation(SpringDescription spring, double start, double end, double velocity, Tolerance tolerance)
    : Simulation(tolerance), _end(end) {
  if (!(spring.mass > 0) || !(spring.stiffness > 0) || spring.damping < 0)
    throw std::invalid_argument("a spring needs a positive mass and stiffness and a damping of at least zero");
  double m = spring.mass, c = spring.damping, k = spring.stiffness;
  double y0 = start - end, v0 = velocity;
  double disc = c * c - 4 * m * k;
  if (std::abs(disc) < 1e-9 * std::max(1.0, c * c)) {
    _type = SpringType::criticallyDamped;
    _r1 = -c / (2 * m);
    _c1 = y0;
    _c2 = v0 - _r1 * y0;
  } else if (disc > 0) {
    _type = SpringType::overDamped;
    _r1 = (-c - std::sqrt(disc)) / (2 * m);
    _r2 = (-c + std::sqrt(disc)) / (2 * m);
    _c2 = (v0 - _r1 * y0) / (_r2 - _r1);
    _c1 = y0 - _c2;
  } else {
    _type = SpringType::underDamped;
    _w = std::sqrt(-disc) / (2 * m);
    _r1 = -c / (2 * m);
    _c1 = y0;
    _c2 = (v0 - _r1 * y0) / _w;
  }
}

double SpringSimulation::offset(double t) const {
  switch (_type) {
    case SpringType::criticallyDamped:
      return (_c1 + _c2 * t) * std::exp(_r1 * t);
    case SpringType::overDamped:
      return _c1 * std::exp(_r1 * t) + _c2 * std::exp(_r2 * t);
    case SpringType::underDamped:
      return std::exp(_r1 * t) * (_c1 * std::cos(_w * t) + _c2 * std::sin(_w * t));
  }
  return 0;
}

double SpringSimulation::offsetVelocity(double t) const {
  switch (_type) {
    case SpringType::criticallyDamped: {
      double e = std::exp(_r1 * t);
      return _r1 * (_c1 + _c2 * t) * e + _c2 * e;
    }
    case SpringType::overDamped:
      return _c1 * _r1 * std::exp(_r1 * t) + _c2 * _r2 * std::exp(_r2 * t);
    case SpringType::underDamped: {
      double e = std::exp(_r1 * t);
      double cw = std::cos(_w * t), sw = std::sin(_w * t);
      return e * (_r1 * (_c1 * cw + _c2 * sw) + _w * (_c2 * cw - _c1 * sw));
    }
  }
  return 0;
}

double SpringSimulation::x(double time) const { return _end + offset(time); }
double SpringSimulation::dx(double time) const { return offsetVelocity(time); }
bool SpringSimulation::isDone(double time) const {
  return nearZero(offset(time), tolerance.distance) && nearZero(offsetVelocity(time), tolerance.velocity);
}

FrictionSimulation::FrictionSimulation(double drag, double position, double velocity, Tolerance tolerance)
    : Simulation(tolerance), _drag(drag), _dragLog(std::log(drag)), _x(position), _v(velocity) {
  if (!(drag > 0 && drag < 1)) throw std::invalid_argument("friction drag must be between 0 and 1");
}

// With v(t) = v0·d^t, the distance travelled is (v(t) − v0) / ln d, which fixes d from the two ends.
FrictionSimulation FrictionSimulation::through(double startPosition, double endPosition, double startVelocity,
                                               double endVelocity) {
  if (startPosition == endPosition || startVelocity == 0 || (startVelocity > 0) != (endVelocity >= 0) ||
      std::abs(endVelocity) >= std::abs(startVelocity))
    throw std::invalid_argument("friction through: the velocity must fall, in the direction of travel");
  double drag = std::exp((endVelocity - startVelocity) / (endPosition - startPosition));
  FrictionSimulation f(drag, startPosition, startVelocity, Tolerance{.velocity = std::abs(endVelocity)});
  return f;
}

double FrictionSimulation::x(double time) const { return _x + _v * (std::pow(_drag, time) - 1) / _dragLog; }
double FrictionSimulation::dx(double time) const { return _v * std::pow(_drag, time); }
bool FrictionSimulation::isDone(double time) const { return std::abs(dx(time)) < tolerance.velocity; }
double FrictionSimulation::finalX() const { return _x - _v / _dragLog; }
double FrictionSimulation::timeAtX(double x) const {
  if (x == _x) return 0;
  if (_v == 0 || (_v > 0 ? (x < _x || x > finalX()) : (x > _x || x < finalX()))) return kInf;
  double inner = 1 + (x - _x) * _dragLog / _v;
  return inner > 0 ? std::log(inner) / _dragLog : kInf;
}

GravitySimulation::GravitySimulation(double acceleration, double distance, double endDistance, double velocity)
    : _a(acceleration), _x(distance), _v(velocity), _end(endDistance) {}

bool GravitySimulation::isDone(double time) const {
  double d = x(time);
  // Done once it has passed the end, whichever way it falls.
  return _x <= _end ? d >= _end : d <= _end;
}

ClampedSimulation::ClampedSimulation(SimulationRef simulation, double xMin, double xMax, double dxMin, double dxMax)
    : _simulation(std::move(simulation)), _xMin(xMin), _xMax(xMax), _dxMin(dxMin), _dxMax(dxMax) {}
double ClampedSimulation::x(double time) const { return std::clamp(_simulation->x(time), _xMin, _xMax); }
double ClampedSimulation::dx(double time) const { return std::clamp(_simulation->dx(time), _dxMin, _dxMax); }

namespace {
// The velocity falls to about 1.5 % every second: a hard fling travels a quarter of its speed in pixels.
constexpr double kClampingDrag = 0.015;
// Slower drag for the bouncing list, which coasts longer.
constexpr double kBouncingDrag = 0.135;
}  // namespace

ClampingScrollSimulation::ClampingScrollSimulation(double position, double velocity, double minExtent, double maxExtent,
                                                   Tolerance tolerance)
    : Simulation(tolerance), _min(minExtent), _max(maxExtent), _friction(kClampingDrag, position, velocity, tolerance) {}

double ClampingScrollSimulation::x(double time) const { return std::clamp(_friction.x(time), _min, _max); }
double ClampingScrollSimulation::dx(double time) const {
  double raw = _friction.x(time);
  return raw <= _min || raw >= _max ? 0.0 : _friction.dx(time);
}
bool ClampingScrollSimulation::isDone(double time) const {
  double raw = _friction.x(time);
  return raw <= _min || raw >= _max || _friction.isDone(time);
}

BouncingScrollSimulation::BouncingScrollSimulation(double position, double velocity, double leadingExtent,
                                                   double trailingExtent, SpringDescription spring, Tolerance tolerance)
    : Simulation(tolerance) {
  if (position < leadingExtent || position > trailingExtent) {
    double edge = position < leadingExtent ? leadingExtent : trailingExtent;
    _spring = std::make_unique<ScrollSpringSimulation>(spring, position, edge, velocity, tolerance);
    _springTime = -kInf;
    return;
  }
  _friction = std::make_unique<FrictionSimulation>(kBouncingDrag, position, velocity, tolerance);
  double final = _friction->finalX();
  if (velocity > 0 && final > trailingExtent) {
    _springTime = _friction->timeAtX(trailingExtent);
    _spring = std::make_unique<ScrollSpringSimulation>(spring, trailingExtent, trailingExtent, _friction->dx(_springTime), tolerance);
  } else if (velocity < 0 && final < leadingExtent) {
    _springTime = _friction->timeAtX(leadingExtent);
    _spring = std::make_unique<ScrollSpringSimulation>(spring, leadingExtent, leadingExtent, _friction->dx(_springTime), tolerance);
  } else {
    _springTime = kInf;
  }
}

const Simulation& BouncingScrollSimulation::at(double time) const {
  return _spring && time >= _springTime ? static_cast<const Simulation&>(*_spring) : *_friction;
}
double BouncingScrollSimulation::x(double time) const {
  double local = _spring && time >= _springTime ? time - std::max(0.0, _springTime) : time;
  return at(time).x(local);
}
double BouncingScrollSimulation::dx(double time) const {
  double local = _spring && time >= _springTime ? time - std::max(0.0, _springTime) : time;
  return at(time).dx(local);
}
bool BouncingScrollSimulation::isDone(double time) const {
  double local = _spring && time >= _springTime ? time - std::max(0.0, _springTime) : time;
  return at(time).isDone(local);
}

}  // namespace ui
