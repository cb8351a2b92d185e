// Dashing: which stretches of each contour the pattern turns on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/ui/painting/dash_path.h"

namespace ui {
namespace {

// The length of each contour of a path.
std::vector<double> pieceLengths(const Path& p) {
  std::vector<double> out;
  for (const PathMetric& m : p.computeMetrics()) out.push_back(std::round(m.length() * 1000) / 1000);
  return out;
}

Path line(double length) {
  Path p;
  p.moveTo(0, 0);
  p.lineTo(length, 0);
  return p;
}

TEST(DashPath, CutsEachContourByThePatternAndPhase) {
  struct Case {
    const char* name;
    Path source;
    std::vector<double> intervals;
    double phase;
    std::vector<double> lengths;
  };
  Path twoContours = line(12);
  twoContours.moveTo(0, 10);
  twoContours.lineTo(12, 10);
  Case cases[] = {
      {"on/off", line(100), {10, 5}, 0, {10, 10, 10, 10, 10, 10, 10}},
      {"odd count repeats", line(50), {10}, 0, {10, 10, 10}},
      {"odd triple", line(30), {6, 3, 2}, 0, {6, 2, 3, 6}},  // 6 on, 3 off, 2 on, 6 off, 3 on, 2 off, 6 on
      {"phase", line(30), {10, 5}, 5, {5, 10, 5}},
      {"negative phase", line(30), {10, 5}, -5, {10, 10}},  // starts 10 into the pattern: 5 off first
      {"restarts per contour", twoContours, {10, 5}, 0, {10, 10}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pieceLengths(dashPath(c.source, c.intervals, c.phase)), c.lengths) << c.name;
  }
}

TEST(DashPath, JoinsTheDashThroughTheStartOfAClosedContour) {
  Path square;
  square.addRect(Rect::fromLTWH(0, 0, 10, 10));  // perimeter 40
  // On 0-10, 15-25, 30-40: the last runs into the first, so they are one piece.
  EXPECT_EQ(pieceLengths(dashPath(square, {10, 5})), (std::vector<double>{10, 20}));
}

TEST(DashPath, AnInvalidPatternReturnsTheSource) {
  Path source = line(40);
  std::vector<std::vector<double>> invalid = {{}, {0, 0}, {5, -1}, {NAN, 5}, {INFINITY, 1}};
  for (const auto& intervals : invalid) EXPECT_EQ(dashPath(source, intervals), source);
  EXPECT_EQ(dashPath(source, {5, 5}, NAN), source);
  // A pattern so fine it would make millions of pieces leaves the stroke solid.
  EXPECT_EQ(dashPath(line(1e7), {0.001, 0.001}), line(1e7));
}

TEST(DashPath, AZeroLengthDashStillMarksADot) {
  // Round caps draw dots on these.
  Path dots = dashPath(line(20), {0, 10});
  // At 0 and 10; none where the contour ends.
  EXPECT_EQ(std::count(dots.verbs().begin(), dots.verbs().end(), PathVerb::move), 2);
  EXPECT_EQ(dots.points().front(), Offset(0, 0));
}

}  // namespace
}  // namespace ui
