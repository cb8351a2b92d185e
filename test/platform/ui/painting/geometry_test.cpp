#include "platform/ui/painting/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace ui {
namespace {

TEST(Geometry, MatrixInverseRoundTrips) {
  Matrix4 m = Matrix4::translationValues(10, -4);
  m.rotateZ(0.3);
  m.scale(2, 0.5);
  auto inv = m.tryInvert();
  ASSERT_TRUE(inv.has_value());
  Offset p(3, 7);
  Offset back = inv->transformPoint(m.transformPoint(p));
  EXPECT_NEAR(back.dx, 3, 1e-9);
  EXPECT_NEAR(back.dy, 7, 1e-9);
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

TEST(Geometry, RectOperations) {
  Rect r = Rect::fromLTWH(10, 20, 30, 40);
  EXPECT_EQ(r.right, 40);
  EXPECT_EQ(r.center(), Offset(25, 40));
  EXPECT_TRUE(r.contains(Offset(10, 20)));
  EXPECT_FALSE(r.contains(Offset(40, 30)));  // right edge is outside
  EXPECT_EQ(r.intersect(Rect::fromLTWH(30, 0, 100, 30)), Rect::fromLTRB(30, 20, 40, 30));
  EXPECT_TRUE(r.intersect(Rect::fromLTWH(100, 100, 1, 1)).isEmpty());
  EXPECT_EQ(r.inflate(5), Rect::fromLTRB(5, 15, 45, 65));
  EXPECT_EQ(Offset(1, 2) & Size(3, 4), Rect::fromLTWH(1, 2, 3, 4));
  EXPECT_EQ(Rect::lerp(Rect::zero(), Rect::fromLTRB(10, 10, 20, 20), 0.5), Rect::fromLTRB(5, 5, 10, 10));
}

TEST(Geometry, RRectScalesOverlappingRadiiAndHitTestsCorners) {
  RRect r = RRect::fromRectAndRadius(Rect::fromLTWH(0, 0, 100, 40), Radius::circular(30));
  RRect s = r.scaleRadii();
  EXPECT_NEAR(s.tlRadiusY, 20, 1e-9);  // 30 + 30 > 40 high: scaled by 2/3
  EXPECT_NEAR(s.tlRadiusX, 20, 1e-9);
  EXPECT_TRUE(r.contains(Offset(50, 20)));
  EXPECT_FALSE(r.contains(Offset(1, 1)));
  EXPECT_TRUE(r.contains(Offset(20, 1)));
  EXPECT_FALSE(r.contains(Offset(100, 20)));
  EXPECT_TRUE(RRect::fromRectAndRadius(Rect::fromLTWH(0, 0, 10, 10), Radius::circular(5)).isCircle());
  EXPECT_TRUE(RRect::fromRect(Rect::fromLTWH(0, 0, 10, 10)).isRect());
  RRect grown = BorderRadius::only({.topLeft = Radius::circular(4)}).toRRect(Rect::fromLTWH(0, 0, 10, 10)).inflate(2);
  EXPECT_EQ(grown.tlRadiusX, 6);
  EXPECT_EQ(grown.brRadiusX, 2);
  EXPECT_EQ(grown.left, -2);
}

TEST(Geometry, InsetsAlignmentAndDirection) {
  EdgeInsets e = EdgeInsets::symmetric({.vertical = 4, .horizontal = 16});
  EXPECT_EQ(e.horizontal(), 32);
  EXPECT_EQ(e.deflateRect(Rect::fromLTWH(0, 0, 100, 50)), Rect::fromLTRB(16, 4, 84, 46));
  EXPECT_EQ(e.deflateSize(Size(100, 50)), Size(68, 42));
  EXPECT_EQ(EdgeInsets::only({.top = 8}) + EdgeInsets::all(1), EdgeInsets::fromLTRB(1, 9, 1, 1));
  EXPECT_EQ(EdgeInsetsDirectional::only({.start = 8}).resolve(TextDirection::rtl), EdgeInsets::only({.right = 8}));
  EXPECT_EQ(Alignment::bottomRight().inscribe(Size(10, 10), Rect::fromLTWH(0, 0, 100, 50)),
            Rect::fromLTWH(90, 40, 10, 10));
  EXPECT_EQ(Alignment::center().alongSize(Size(100, 50)), Offset(50, 25));
  EXPECT_EQ(AlignmentDirectional::centerStart().resolve(TextDirection::rtl), Alignment::centerRight());
  // Absolute and reading-direction insets add up once the direction is known.
  EdgeInsetsGeometry mixed{.left = 1, .top = 2, .start = 4, .end = 8};
  EXPECT_EQ(mixed.resolve(TextDirection::ltr), EdgeInsets::fromLTRB(5, 2, 8, 0));
  EXPECT_EQ(mixed.resolve(TextDirection::rtl), EdgeInsets::fromLTRB(9, 2, 4, 0));
  EXPECT_EQ(mixed.horizontal(), 13);
  EdgeInsetsGeometry fromDirectional = EdgeInsetsDirectional::only({.start = 3, .bottom = 2});
  EXPECT_EQ(fromDirectional.resolve(TextDirection::rtl), EdgeInsets::fromLTRB(0, 0, 3, 2));
  EdgeInsetsGeometry fromAbsolute = EdgeInsets::all(2);
  EXPECT_EQ(fromAbsolute.resolve(TextDirection::rtl), EdgeInsets::all(2));
  EXPECT_TRUE(EdgeInsetsGeometry(EdgeInsets()).isZero());
}

TEST(Geometry, MatrixSingularAndNonFiniteHaveNoInverse) {
  EXPECT_FALSE(Matrix4::diagonal3Values(0, 1).tryInvert().has_value());
  EXPECT_FALSE(Matrix4::translationValues(NAN, 0).tryInvert().has_value());
  Matrix4 m = Matrix4::diagonal3Values(1, 0);
  EXPECT_EQ(m.invert(), 0.0);
  EXPECT_EQ(m, Matrix4::diagonal3Values(1, 0));  // left unchanged
  Matrix4 s = Matrix4::diagonal3Values(2, 4);
  EXPECT_EQ(s.invert(), 8.0);
  EXPECT_EQ(s.transformPoint(Offset(2, 4)), Offset(1, 1));
  Matrix4 t;
  t.translate(10, 0).scale(2);
  EXPECT_EQ(t.transformPoint(Offset(1, 1)), Offset(12, 2));  // scale applies first, as canvas calls do
  EXPECT_EQ(t.transformRect(Rect::fromLTWH(0, 0, 1, 1)), Rect::fromLTWH(10, 0, 2, 2));
  EXPECT_NEAR(Matrix4::rotationZ(0.5).getMaxScaleOnAxis(), 1, 1e-12);
}

}  // namespace
}  // namespace ui
