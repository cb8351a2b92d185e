#include "platform/ui/gestures/velocity_tracker.h"

#include <cmath>

namespace ui {

namespace {
constexpr int64_t kHorizonMicros = 100000;
constexpr int64_t kAssumePointerStoppedMicros = 40000;
constexpr size_t kMaxSamples = 20;
}  // namespace

Velocity Velocity::clampMagnitude(double min, double max) const {
  double d = pixelsPerSecond.distance();
  if (d == 0) return *this;
  if (d > max) return {pixelsPerSecond * (max / d)};
  if (d < min) return {pixelsPerSecond * (min / d)};
  return *this;
}

void VelocityTracker::addPosition(rt::Duration time, Offset position) {
  _samples.push_back({time, position});
  if (_samples.size() > kMaxSamples) _samples.erase(_samples.begin());
}

Velocity VelocityTracker::getVelocity() const {
  if (_samples.size() < 2) return {};
  const Sample& newest = _samples.back();
  std::vector<const Sample*> used;
  const Sample* previous = &newest;
  for (auto it = _samples.rbegin(); it != _samples.rend(); ++it) {
    int64_t age = (newest.time - it->time).inMicroseconds();
    int64_t gap = (previous->time - it->time).inMicroseconds();
    if (age > kHorizonMicros || gap > kAssumePointerStoppedMicros) break;
    used.push_back(&*it);
    previous = &*it;
  }
  if (used.size() < 2) return {};
  // Fit x(t) and y(t) with straight lines; their slopes are the velocity.
  double n = double(used.size()), st = 0, sx = 0, sy = 0, stt = 0, stx = 0, sty = 0;
  for (const Sample* s : used) {
    double t = double((s->time - newest.time).inMicroseconds()) / 1e6;
    st += t;
    sx += s->position.dx;
    sy += s->position.dy;
    stt += t * t;
    stx += t * s->position.dx;
    sty += t * s->position.dy;
  }
  double denom = n * stt - st * st;
  if (std::abs(denom) < 1e-12) return {};
  return {Offset((n * stx - st * sx) / denom, (n * sty - st * sy) / denom)};
}

}  // namespace ui
