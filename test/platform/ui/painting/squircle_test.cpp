// Squircle outlines: smoothing 0 is the plain rounded rect, smoothing pulls the curve's start along the edge,
// and radii larger than the box are limited.
#include "platform/ui/painting/squircle.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

TEST(Squircle, ZeroSmoothingIsTheRoundedRect) {
  Rect box = Rect::fromLTWH(0, 0, 100, 60);
  Path squircle = SmoothBorderRadius::all({20, 0}).toPath(box);
  RRect rrect = RRect::fromRectAndRadius(box, Radius::circular(20));
  for (double x = 0.5; x < 100; x += 1.5) {
    for (double y = 0.5; y < 60; y += 1.5) {
      // Skip points within a hair of the arc, where flattening decides.
      double cx = std::clamp(x, 20.0, 80.0), cy = std::clamp(y, 20.0, 40.0);
      double d = std::hypot(x - cx, y - cy);
      if (std::abs(d - 20) < 0.05) continue;
      ASSERT_EQ(squircle.contains(Offset(x, y)), rrect.contains(Offset(x, y))) << x << ", " << y;
    }
  }
}

TEST(Squircle, SmoothingStartsTheCornerEarlierAndStaysInside) {
  Rect box = Rect::fromLTWH(0, 0, 100, 100);
  Path smooth = SmoothBorderRadius::all({20, 0.8}).toPath(box);
  Path plain = SmoothBorderRadius::all({20, 0}).toPath(box);
  EXPECT_EQ(smooth.getBounds(), box);
  // The smooth corner leaves the edge before the arc would (up to 36 from the corner instead of 20) ...
  EXPECT_FALSE(smooth.contains(Offset(80, 0.2)));
  EXPECT_TRUE(plain.contains(Offset(80, 0.2)));
  // ... while its middle keeps the circular radius: both cross the diagonal at the same point.
  for (const Path* p : {&smooth, &plain}) {
    EXPECT_TRUE(p->contains(Offset(94.0, 94.0)));
    EXPECT_FALSE(p->contains(Offset(94.3, 94.3)));
  }
  EXPECT_TRUE(smooth.contains(Offset(50, 50)));
  for (const Offset& p : smooth.points()) EXPECT_TRUE(Rect::fromLTRB(-1e-9, -1e-9, 100 + 1e-9, 100 + 1e-9).contains(p));
}

TEST(Squircle, OversizedRadiusIsLimitedAndCornersMayDiffer) {
  Rect box = Rect::fromLTWH(10, 10, 40, 20);
  Path p = SmoothBorderRadius::all({100, 1}).toPath(box);
  EXPECT_EQ(p.getBounds(), box);
  EXPECT_TRUE(p.contains(box.center()));
  Path only = SmoothBorderRadius::only({.topLeft = {10, 0.6}}).toPath(Rect::fromLTWH(0, 0, 50, 50));
  EXPECT_TRUE(only.contains(Offset(49.9, 0.1)));   // square corner
  EXPECT_FALSE(only.contains(Offset(0.5, 0.5)));  // rounded corner
  EXPECT_TRUE(SmoothBorderRadius::all({10, 0.6}).toPath(Rect::zero()).isEmpty());
}

}  // namespace
}  // namespace ui
