// Paths: hit testing under both fill rules, tight bounds, arcs, transforms, boolean combination, measurement.
#include "platform/ui/painting/path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace ui {
namespace {

constexpr double kPi = std::numbers::pi;

// Two nested squares wound the same way: a hole only under even-odd.
Path nestedSquares(PathFillType fill) {
  Path p;
  p.setFillType(fill);
  p.addRect(Rect::fromLTWH(0, 0, 100, 100));
  p.addRect(Rect::fromLTWH(25, 25, 50, 50));
  return p;
}

TEST(Path, ContainsFollowsTheFillRule) {
  struct Case {
    Offset point;
    bool nonZero, evenOdd;
  } cases[] = {
      {{10, 10}, true, true},
      {{50, 50}, true, false},   // in the inner square
      {{150, 50}, false, false},
      {{0, 50}, true, true},     // on the edge
  };
  Path nz = nestedSquares(PathFillType::nonZero), eo = nestedSquares(PathFillType::evenOdd);
  for (const auto& k : cases) {
    EXPECT_EQ(nz.contains(k.point), k.nonZero) << k.point.toString();
    EXPECT_EQ(eo.contains(k.point), k.evenOdd) << k.point.toString();
  }
  Path open;  // an open contour fills as if closed
  open.moveTo(0, 0);
  open.lineTo(10, 0);
  open.lineTo(0, 10);
  EXPECT_TRUE(open.contains(Offset(2, 2)));
  EXPECT_FALSE(open.contains(Offset(8, 8)));
  EXPECT_FALSE(Path().contains(Offset(0, 0)));
}

TEST(Path, BoundsAreTightAroundCurves) {
  Path circle;
  circle.addOval(Rect::fromCircle(Offset(50, 50), 20));
  Rect b = circle.getBounds();
  EXPECT_NEAR(b.left, 30, 1e-6);
  EXPECT_NEAR(b.top, 30, 1e-6);
  EXPECT_NEAR(b.right, 70, 1e-6);
  EXPECT_NEAR(b.bottom, 70, 1e-6);
  Path cubic;  // control points far above; the curve reaches only 3/4 of the way
  cubic.moveTo(0, 0);
  cubic.cubicTo(0, -100, 100, -100, 100, 0);
  EXPECT_NEAR(cubic.getBounds().top, -75, 1e-9);
  EXPECT_EQ(Path().getBounds(), Rect::zero());
}

TEST(Path, ArcsLandWhereAsked) {
  Path p;
  p.moveTo(0, 0);
  p.arcToPoint(Offset(20, 0), Radius::circular(10), 0, false, true);
  Rect b = p.getBounds();
  EXPECT_NEAR(b.top, -10, 1e-3);  // clockwise on screen from left to right goes over the top
  EXPECT_EQ(p.points().back(), Offset(20, 0));
  Path q;
  q.arcTo(Rect::fromLTWH(0, 0, 20, 20), 0, kPi / 2, true);
  EXPECT_NEAR(q.points().front().dx, 20, 1e-9);
  EXPECT_NEAR(q.points().back().dx, 10, 1e-9);
  EXPECT_NEAR(q.points().back().dy, 20, 1e-9);
  Path small;  // a radius too small for the distance grows to a half circle
  small.moveTo(0, 0);
  small.arcToPoint(Offset(10, 0), Radius::circular(1));
  EXPECT_NEAR(small.getBounds().top, -5, 1e-3);
}

TEST(Path, RelativeCommandsAndCloseMoveThePen) {
  Path p;
  p.moveTo(10, 10);
  p.relativeLineTo(5, 0);
  p.close();
  p.relativeLineTo(0, 5);  // starts again from the contour's start
  EXPECT_EQ(p.points().back(), Offset(10, 15));
  EXPECT_EQ(p.verbs().back(), PathVerb::line);
  EXPECT_EQ(p.verbs()[p.verbs().size() - 2], PathVerb::move);
}

TEST(Path, TransformShiftAndAddPath) {
  Path square;
  square.addRect(Rect::fromLTWH(0, 0, 10, 10));
  Matrix4 m = Matrix4::diagonal3Values(2, 3);
  EXPECT_EQ(square.transform(m).getBounds(), Rect::fromLTWH(0, 0, 20, 30));
  EXPECT_EQ(square.shift(Offset(5, 5)).getBounds(), Rect::fromLTWH(5, 5, 10, 10));
  Path both;
  both.addPath(square, Offset(100, 0), Matrix4::diagonal3Values(0.5, 0.5));
  EXPECT_EQ(both.getBounds(), Rect::fromLTWH(50, 0, 5, 5));
  Path extended;
  extended.moveTo(-10, 0);
  extended.extendWithPath(square, Offset());
  EXPECT_EQ(extended.verbs()[1], PathVerb::line);  // the square's move became a line
}

TEST(Path, ConicsApproximateTheirCurve) {
  // A quarter circle as a conic of weight sqrt(2)/2.
  Path p;
  p.moveTo(10, 0);
  p.conicTo(10, 10, 0, 10, std::sqrt(0.5));
  auto metrics = p.computeMetrics();
  ASSERT_EQ(metrics.size(), 1u);
  EXPECT_NEAR(metrics[0].length(), 10 * kPi / 2, 0.01);
  auto mid = metrics[0].getTangentForOffset(metrics[0].length() / 2);
  ASSERT_TRUE(mid);
  EXPECT_NEAR(mid->position.distance(), 10, 0.01);
}

TEST(Path, CombineUnionIntersectDifference) {
  Path a, b;
  a.addRect(Rect::fromLTWH(0, 0, 20, 20));
  b.addOval(Rect::fromLTWH(10, 0, 20, 20));
  struct Case {
    PathOperation op;
    Offset point;
    bool inside;
  } cases[] = {
      {PathOperation::union_, {5, 10}, true},          {PathOperation::union_, {25, 10}, true},
      {PathOperation::intersect, {15, 10}, true},      {PathOperation::intersect, {5, 10}, false},
      {PathOperation::difference, {5, 10}, true},     {PathOperation::difference, {15, 10}, false},
      {PathOperation::reverseDifference, {25, 10}, true}, {PathOperation::reverseDifference, {5, 10}, false},
      {PathOperation::xor_, {15, 10}, false},          {PathOperation::xor_, {25, 10}, true},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(Path::combine(k.op, a, b).contains(k.point), k.inside) << int(k.op) << " " << k.point.toString();
  }
  // A donut (even-odd) minus nothing keeps its hole.
  Path donut = nestedSquares(PathFillType::evenOdd);
  EXPECT_FALSE(Path::combine(PathOperation::union_, donut, Path()).contains(Offset(50, 50)));
}

TEST(Path, MetricsMeasureExtractAndTangent) {
  Path p;
  p.moveTo(0, 0);
  p.lineTo(100, 0);
  p.lineTo(100, 50);
  p.moveTo(0, 100);  // a second contour
  p.cubicTo(30, 100, 70, 100, 100, 100);
  auto metrics = p.computeMetrics();
  ASSERT_EQ(metrics.size(), 2u);
  EXPECT_NEAR(metrics[0].length(), 150, 1e-9);
  EXPECT_NEAR(metrics[1].length(), 100, 1e-6);
  EXPECT_EQ(metrics[1].contourIndex(), 1);
  auto t = metrics[0].getTangentForOffset(120);
  ASSERT_TRUE(t);
  EXPECT_NEAR(t->position.dx, 100, 1e-9);
  EXPECT_NEAR(t->position.dy, 20, 1e-9);
  EXPECT_NEAR(t->angle(), -kPi / 2, 1e-9);  // pointing down the screen
  Path piece = metrics[0].extractPath(50, 125);
  Rect b = piece.getBounds();
  EXPECT_NEAR(b.left, 50, 1e-9);
  EXPECT_NEAR(b.bottom, 25, 1e-9);
  EXPECT_EQ(piece.verbs().front(), PathVerb::move);
  Path curvePart = metrics[1].extractPath(25, 75);
  EXPECT_EQ(curvePart.verbs().back(), PathVerb::cubic);
  EXPECT_NEAR(curvePart.getBounds().width(), 50, 0.05);
  // Closed contours include the closing edge; forceClosed closes open ones.
  Path tri;
  tri.addPolygon({{0, 0}, {30, 0}, {0, 40}}, false);
  EXPECT_NEAR(tri.computeMetrics()[0].length(), 80, 1e-9);
  EXPECT_NEAR(tri.computeMetrics(true)[0].length(), 120, 1e-9);
  EXPECT_TRUE(tri.computeMetrics(true)[0].isClosed());
}

TEST(Path, NonFiniteIsDetected) {
  Path p;
  p.moveTo(0, 0);
  p.lineTo(NAN, 1);
  EXPECT_FALSE(p.isFinite());
  EXPECT_FALSE(p.contains(Offset(NAN, 0)));
  EXPECT_TRUE(Path::combine(PathOperation::union_, p, p).isEmpty());
}

}  // namespace
}  // namespace ui
