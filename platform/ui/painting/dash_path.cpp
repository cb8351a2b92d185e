#include "platform/ui/painting/dash_path.h"

#include <cmath>

namespace ui {

namespace {
// A pattern far finer than the path is long would make millions of pieces; past this the stroke stays solid.
constexpr double kMaxDashes = 1e6;
}  // namespace

Path dashPath(const Path& source, const std::vector<double>& intervals, double phase) {
  if (intervals.empty() || !std::isfinite(phase)) return source;
  double total = 0;
  for (double v : intervals) {
    if (!std::isfinite(v) || v < 0) return source;
    total += v;
  }
  if (!(total > 0) || !std::isfinite(total)) return source;
  std::vector<double> pattern = intervals;
  // An odd count repeats once, so on and off alternate.
  if (pattern.size() % 2 == 1) {
    pattern.insert(pattern.end(), intervals.begin(), intervals.end());
    total *= 2;
  }
  PathMetrics metrics = source.computeMetrics();
  double pieces = 0;
  for (const PathMetric& m : metrics) pieces += m.length() / total * double(pattern.size());
  if (pieces > kMaxDashes) return source;

  double start = std::fmod(phase, total);
  if (start < 0) start += total;
  Path out;
  out.setFillType(source.fillType());
  for (const PathMetric& m : metrics) {
    // Each contour starts the pattern over at the phase.
    size_t i = 0;
    double into = start;
    while (into > 0 && into >= pattern[i]) {
      into -= pattern[i];
      i = (i + 1) % pattern.size();
    }
    double length = m.length();
    double d = 0;
    struct Piece {
      double from, to;
    };
    std::vector<Piece> on;
    while (d <= length) {
      double span = pattern[i] - into;
      if (i % 2 == 0) {
        double to = std::min(d + span, length);
        // A zero-length dash still marks a dot (caps draw on it), except where the contour ends.
        if (to > d || (span == 0 && d < length)) on.push_back({d, to});
      }
      d += span;
      into = 0;
      i = (i + 1) % pattern.size();
      if (span == 0 && d >= length) break;
    }
    // On a closed contour a dash running through the start point is one piece, not two.
    bool joinEnds = m.isClosed() && on.size() > 1 && on.front().from == 0 && on.back().to >= length &&
                    on.front().to > 0;
    for (size_t k = joinEnds ? 1 : 0; k < on.size(); ++k) out.addPath(m.extractPath(on[k].from, on[k].to), Offset());
    if (joinEnds) out.extendWithPath(m.extractPath(0, on.front().to), Offset());
    if (on.size() == 1 && m.isClosed() && on.front().from == 0 && on.front().to >= length) out.close();
  }
  return out;
}

}  // namespace ui
