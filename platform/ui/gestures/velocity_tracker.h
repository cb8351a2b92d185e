// Estimates a pointer's velocity from its recent positions (the last 100 ms), for flings at the end of a drag.
#pragma once

#include <vector>

#include "platform/runtime/duration.h"
#include "platform/ui/painting/geometry.h"

namespace ui {

// Speeds in logical pixels per second that make the end of a drag a fling, and the cap applied to one.
inline constexpr double kMinFlingVelocity = 50.0;
inline constexpr double kMaxFlingVelocity = 8000.0;

struct Velocity {
  Offset pixelsPerSecond;
  bool operator==(const Velocity&) const = default;
  // The same direction, its length clamped to [min, max] (zero stays zero).
  Velocity clampMagnitude(double min, double max) const;
};

class VelocityTracker {
 public:
  void addPosition(rt::Duration time, Offset position);
  // A least-squares line through the samples of the last 100 ms (none older than a 40 ms pause before the
  // last); zero with fewer than two samples.
  Velocity getVelocity() const;

 private:
  struct Sample {
    rt::Duration time;
    Offset position;
  };
  std::vector<Sample> _samples;
};

}  // namespace ui
