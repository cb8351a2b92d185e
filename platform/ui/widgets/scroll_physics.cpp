#include "platform/ui/widgets/scroll_physics.h"

#include <algorithm>
#include <cmath>

namespace ui {

double ScrollMetrics::extentInside() const {
  // The part of the viewport the content covers (less when overscrolled).
  return viewportDimension - std::clamp(minScrollExtent - pixels, 0.0, viewportDimension) -
         std::clamp(pixels - maxScrollExtent, 0.0, viewportDimension);
}

double ScrollPhysics::applyPhysicsToUserOffset(const ScrollMetrics& metrics, double offset) const {
  return parent ? parent->applyPhysicsToUserOffset(metrics, offset) : offset;
}

bool ScrollPhysics::shouldAcceptUserOffset(const ScrollMetrics& metrics) const {
  if (parent) return parent->shouldAcceptUserOffset(metrics);
  return metrics.pixels != 0.0 || metrics.minScrollExtent != metrics.maxScrollExtent;
}

double ScrollPhysics::applyBoundaryConditions(const ScrollMetrics& metrics, double value) const {
  return parent ? parent->applyBoundaryConditions(metrics, value) : 0.0;
}

SimulationRef ScrollPhysics::createBallisticSimulation(const ScrollMetrics& metrics, double velocity) const {
  return parent ? parent->createBallisticSimulation(metrics, velocity) : nullptr;
}

double ScrollPhysics::minFlingVelocity() const { return parent ? parent->minFlingVelocity() : 50.0; }
double ScrollPhysics::maxFlingVelocity() const { return parent ? parent->maxFlingVelocity() : 8000.0; }
Tolerance ScrollPhysics::tolerance() const {
  // A third of a device pixel at the phone's ratio is below what anyone sees.
  return parent ? parent->tolerance() : Tolerance{.distance = 1.0 / 3.0, .time = 1e-3, .velocity = 20.0 / 3.0};
}
SpringDescription ScrollPhysics::spring() const {
  return parent ? parent->spring() : SpringDescription::withDampingRatio(0.5, 100.0, 1.1);
}

double ClampingScrollPhysics::applyBoundaryConditions(const ScrollMetrics& m, double value) const {
  if (value < m.pixels && m.pixels <= m.minScrollExtent) return value - m.pixels;  // further past the top
  if (m.maxScrollExtent <= m.pixels && m.pixels < value) return value - m.pixels;  // further past the bottom
  if (value < m.minScrollExtent && m.minScrollExtent < m.pixels) return value - m.minScrollExtent;  // hits the top
  if (m.pixels < m.maxScrollExtent && m.maxScrollExtent < value) return value - m.maxScrollExtent;  // hits the bottom
  return 0.0;
}

SimulationRef ClampingScrollPhysics::createBallisticSimulation(const ScrollMetrics& m, double velocity) const {
  Tolerance t = tolerance();
  if (m.outOfRange()) {
    double edge = m.pixels > m.maxScrollExtent ? m.maxScrollExtent : m.minScrollExtent;
    return std::make_shared<ScrollSpringSimulation>(spring(), m.pixels, edge, std::min(0.0, velocity), t);
  }
  if (std::abs(velocity) < t.velocity) return nullptr;
  if (velocity > 0 && m.pixels >= m.maxScrollExtent) return nullptr;
  if (velocity < 0 && m.pixels <= m.minScrollExtent) return nullptr;
  return std::make_shared<ClampingScrollSimulation>(m.pixels, velocity, m.minScrollExtent, m.maxScrollExtent, t);
}

double BouncingScrollPhysics::applyPhysicsToUserOffset(const ScrollMetrics& m, double offset) const {
  if (!m.outOfRange()) return offset;
  double overscrollBefore = std::max(m.minScrollExtent - m.pixels, 0.0);
  double overscrollAfter = std::max(m.pixels - m.maxScrollExtent, 0.0);
  double overscroll = std::max(overscrollBefore, overscrollAfter);
  // Pulling back towards the content goes freely; further out, the resistance grows with the distance.
  bool easing = (overscrollBefore > 0 && offset > 0) || (overscrollAfter > 0 && offset < 0);
  if (easing) return offset;
  double fraction = m.viewportDimension > 0 ? std::min(overscroll / m.viewportDimension, 1.0) : 1.0;
  double friction = 0.52 * (1 - fraction) * (1 - fraction);
  return offset * friction;
}

SimulationRef BouncingScrollPhysics::createBallisticSimulation(const ScrollMetrics& m, double velocity) const {
  Tolerance t = tolerance();
  if (std::abs(velocity) < t.velocity && !m.outOfRange()) return nullptr;
  return std::make_shared<BouncingScrollSimulation>(m.pixels, velocity, m.minScrollExtent, m.maxScrollExtent, spring(), t);
}

SimulationRef PageScrollPhysics::createBallisticSimulation(const ScrollMetrics& m, double velocity) const {
  Tolerance t = tolerance();
  double pageExtent = m.viewportDimension * viewportFraction;
  if (m.outOfRange() && !((m.pixels <= m.minScrollExtent && velocity > 0) || (m.pixels >= m.maxScrollExtent && velocity < 0)))
    return ScrollPhysics::createBallisticSimulation(m, velocity);
  if (!(pageExtent > 0)) return ScrollPhysics::createBallisticSimulation(m, velocity);
  double page = m.pixels / pageExtent;
  if (velocity < -t.velocity && std::abs(velocity) >= minFlingVelocity()) page -= 0.5;
  else if (velocity > t.velocity && velocity >= minFlingVelocity()) page += 0.5;
  double target = std::clamp(std::round(page) * pageExtent, m.minScrollExtent, m.maxScrollExtent);
  if (std::abs(target - m.pixels) < t.distance && std::abs(velocity) < t.velocity) return nullptr;
  return std::make_shared<ScrollSpringSimulation>(spring(), m.pixels, target, velocity, t);
}

ScrollPhysicsRef defaultScrollPhysics() {
  static const ScrollPhysicsRef physics = std::make_shared<const BouncingScrollPhysics>();
  return physics;
}

}  // namespace ui
