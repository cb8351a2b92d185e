// Dashing a path: the pieces of each contour that the dash pattern turns on, measured along the contour with the
// path metrics. Strokes with a dash array (vector images, dashed borders) use this one routine.
#pragma once

#include <vector>

#include "platform/ui/painting/path.h"

namespace ui {

// `intervals`: on, off, on, off... lengths in path units (an odd count repeats once, as SVG does); `phase`: how
// far into the pattern the first contour starts (may be negative). An empty, all-zero or invalid (negative,
// NaN) pattern returns the source unchanged. The pattern restarts at each contour.
Path dashPath(const Path& source, const std::vector<double>& intervals, double phase = 0.0);

}  // namespace ui
