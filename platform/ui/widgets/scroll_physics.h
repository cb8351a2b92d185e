// Scroll physics: how a scrollable answers a drag (taken as is, with resistance past an edge, or not at all),
// how far it may go past its edges, and the simulation that carries it on after the finger lifts (a fling
// that stops at the edges, one that bounces, a snap to the nearest page).
#pragma once

#include <algorithm>
#include <memory>

#include "platform/ui/animation/simulation.h"
#include "platform/ui/rendering/directional.h"

namespace ui {

// Where a scroll position is and what it can reach, in pixels along its axis.
struct ScrollMetrics {
  double minScrollExtent = 0;
  double maxScrollExtent = 0;
  double pixels = 0;
  double viewportDimension = 0;
  Axis axis = Axis::vertical;

  bool outOfRange() const { return pixels < minScrollExtent || pixels > maxScrollExtent; }
  bool atEdge() const { return pixels == minScrollExtent || pixels == maxScrollExtent; }
  double extentBefore() const { return std::max(pixels - minScrollExtent, 0.0); }
  double extentAfter() const { return std::max(maxScrollExtent - pixels, 0.0); }
  double extentInside() const;
};

class ScrollPhysics;
using ScrollPhysicsRef = std::shared_ptr<const ScrollPhysics>;

// The base answers as a plain scrollable would; a subclass changes what it cares about and leaves the rest
// to `parent` (so NeverScrollable over Clamping still clamps).
class ScrollPhysics {
 public:
  explicit ScrollPhysics(ScrollPhysicsRef parent = nullptr) : parent(std::move(parent)) {}
  virtual ~ScrollPhysics() = default;
  ScrollPhysicsRef parent;

  // The drag offset the position actually moves by.
  virtual double applyPhysicsToUserOffset(const ScrollMetrics& metrics, double offset) const;
  // Whether a drag moves the position at all (by default: only when there is somewhere to go).
  virtual bool shouldAcceptUserOffset(const ScrollMetrics& metrics) const;
  // The part of a move to `value` that must not happen (overscroll); 0 lets it all through.
  virtual double applyBoundaryConditions(const ScrollMetrics& metrics, double value) const;
  // What runs after a drag ends at `velocity` (pixels a second, in scroll direction), or null to stop here.
  virtual SimulationRef createBallisticSimulation(const ScrollMetrics& metrics, double velocity) const;
  virtual double minFlingVelocity() const;
  virtual double maxFlingVelocity() const;
  virtual Tolerance tolerance() const;
  virtual SpringDescription spring() const;
};

// Stops dead at the edges, with a fling that decelerates smoothly.
class ClampingScrollPhysics : public ScrollPhysics {
 public:
  using ScrollPhysics::ScrollPhysics;
  double applyBoundaryConditions(const ScrollMetrics& metrics, double value) const override;
  SimulationRef createBallisticSimulation(const ScrollMetrics& metrics, double velocity) const override;
};

// Lets a drag or fling run past the edges with growing resistance and springs back (the phone's default).
class BouncingScrollPhysics : public ScrollPhysics {
 public:
  using ScrollPhysics::ScrollPhysics;
  double applyPhysicsToUserOffset(const ScrollMetrics& metrics, double offset) const override;
  SimulationRef createBallisticSimulation(const ScrollMetrics& metrics, double velocity) const override;
};

// Ignores the user: no drag moves it (a controller still can).
class NeverScrollableScrollPhysics : public ScrollPhysics {
 public:
  using ScrollPhysics::ScrollPhysics;
  bool shouldAcceptUserOffset(const ScrollMetrics&) const override { return false; }
  SimulationRef createBallisticSimulation(const ScrollMetrics&, double) const override { return nullptr; }
};

// Takes drags even when the content fits (pull to refresh on a short list).
class AlwaysScrollableScrollPhysics : public ScrollPhysics {
 public:
  using ScrollPhysics::ScrollPhysics;
  bool shouldAcceptUserOffset(const ScrollMetrics&) const override { return true; }
};

// Settles on whole pages of `viewportDimension * viewportFraction` after a drag: the next page after a fling,
// the nearest otherwise.
class PageScrollPhysics : public ScrollPhysics {
 public:
  explicit PageScrollPhysics(ScrollPhysicsRef parent = nullptr, double viewportFraction = 1.0)
      : ScrollPhysics(std::move(parent)), viewportFraction(viewportFraction) {}
  double viewportFraction;
  SimulationRef createBallisticSimulation(const ScrollMetrics& metrics, double velocity) const override;
};

// The physics scrollables use when none is given: the phone's, bouncing.
ScrollPhysicsRef defaultScrollPhysics();

template <class P, class... A>
ScrollPhysicsRef makePhysics(A&&... args) {
  return std::make_shared<const P>(std::forward<A>(args)...);
}

}  // namespace ui
