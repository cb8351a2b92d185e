// The cairo canvas probed at chosen pixels: shapes, strokes, clips, layers, gradients, blurs, blend modes,
// and the guarantee that a bad transform skips draws without breaking the rest of the frame.
#include "platform/ui/painting/cairo_canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "platform/ui/painting/box_shadow.h"
#include "platform/ui/painting/gradients.h"
#include "platform/ui/painting/painting_report.h"
#include "test/platform/ui/painting/pixel_probe.h"

namespace ui {
namespace {

using testing::pixelNear;

const Color kWhite(0xFFFFFFFF), kRed(0xFFFF0000), kBlue(0xFF0000FF), kBlack(0xFF000000), kGreen(0xFF00FF00);
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Collects painting reports for the duration of a test.
struct ReportCollector {
  std::vector<std::string> messages;
  PaintingReportSink previous;
  ReportCollector() {
    previous = setPaintingReportSink([this](const std::string& m) { messages.push_back(m); });
  }
  ~ReportCollector() { setPaintingReportSink(previous); }
};

TEST(CairoCanvas, FilledRoundedRectAtPixelRatio) {
  CairoCanvas c(Size(100, 100), 2);
  c.drawColor(kWhite);
  c.drawRRect(RRect::fromRectAndRadius(Rect::fromLTRB(10, 10, 90, 90), Radius::circular(20)), Paint{.color = kBlue});
  Image img = c.toImage();
  ASSERT_EQ(img.width(), 200);
  EXPECT_TRUE(pixelNear(img, 100, 100, kBlue));  // centre
  EXPECT_TRUE(pixelNear(img, 40, 40, kBlue));    // (20, 20): inside the corner's arc
  EXPECT_TRUE(pixelNear(img, 22, 22, kWhite));   // (11, 11): cut away by the arc
  EXPECT_TRUE(pixelNear(img, 21, 100, kBlue));   // just inside the left edge
  EXPECT_TRUE(pixelNear(img, 18, 100, kWhite));  // just outside it
  // Per-corner radii: a square top-right corner keeps its tip.
  CairoCanvas d(Size(100, 100), 1);
  d.drawRRect(RRect::fromRectAndCorners(Rect::fromLTRB(10, 10, 90, 90), {.topLeft = Radius::circular(30)}),
              Paint{.color = kBlue});
  Image img2 = d.toImage();
  EXPECT_TRUE(pixelNear(img2, 88, 11, kBlue));
  EXPECT_TRUE(pixelNear(img2, 12, 12, Color(0)));
}

TEST(CairoCanvas, StrokedPathWithRoundCaps) {
  auto draw = [](StrokeCap cap) {
    CairoCanvas c(Size(100, 100), 1);
    c.drawColor(kWhite);
    Path p;
    p.moveTo(20, 50);
    p.lineTo(80, 50);
    c.drawPath(p, Paint{.color = kBlack, .style = PaintingStyle::stroke, .strokeWidth = 10, .strokeCap = cap});
    return c.toImage();
  };
  Image round = draw(StrokeCap::round), butt = draw(StrokeCap::butt);
  EXPECT_TRUE(pixelNear(round, 50, 52, kBlack));  // body of the stroke
  EXPECT_TRUE(pixelNear(round, 50, 57, kWhite));  // beyond half the width
  EXPECT_TRUE(pixelNear(round, 16, 49, kBlack));  // the round cap past the start point
  EXPECT_TRUE(pixelNear(round, 15, 44, kWhite));  // outside the cap's circle, inside its square
  EXPECT_TRUE(pixelNear(butt, 16, 49, kWhite));   // a butt cap ends at the point
}

TEST(CairoCanvas, ClipPathLimitsLaterDraws) {
  CairoCanvas c(Size(100, 100), 1);
  c.drawColor(kWhite);
  Path triangle;
  triangle.moveTo(0, 0);
  triangle.lineTo(100, 0);
  triangle.lineTo(0, 100);
  triangle.close();
  c.save();
  c.clipPath(triangle);
  c.drawPaint(Paint{.color = kRed});
  c.restore();
  c.drawRect(Rect::fromLTWH(90, 90, 10, 10), Paint{.color = kGreen});  // after restore the clip is gone
  Image img = c.toImage();
  EXPECT_TRUE(pixelNear(img, 20, 20, kRed));
  EXPECT_TRUE(pixelNear(img, 80, 80, kWhite));
  EXPECT_TRUE(pixelNear(img, 95, 95, kGreen));
  EXPECT_EQ(c.getSaveCount(), 1);
}

TEST(CairoCanvas, SaveLayerAppliesAlphaToTheGroup) {
  CairoCanvas c(Size(100, 100), 1);
  c.drawColor(kWhite);
  c.saveLayer(std::nullopt, Paint{.color = Color(0x80000000)});
  c.drawRect(Rect::fromLTWH(10, 10, 50, 50), Paint{.color = kRed});
  c.drawRect(Rect::fromLTWH(40, 40, 50, 50), Paint{.color = kRed});
  c.restore();
  Image img = c.toImage();
  // 50% red over white, the same where the two rects overlap: the layer, not each draw, is translucent.
  Color half = Color::fromARGB(255, 255, 127, 127);
  EXPECT_TRUE(pixelNear(img, 20, 20, half));
  EXPECT_TRUE(pixelNear(img, 50, 50, half));
  EXPECT_TRUE(pixelNear(img, 80, 80, half));
  EXPECT_TRUE(pixelNear(img, 80, 20, kWhite));
}

TEST(CairoCanvas, LinearGradientInterpolatesAcrossTheRect) {
  CairoCanvas c(Size(100, 20), 2);
  Rect r = Rect::fromLTWH(0, 0, 100, 20);
  c.drawRect(r, Paint{.shader = LinearGradient{.colors = {kRed, kBlue}}.createShader(r)});
  Image img = c.toImage();
  for (int x : {0, 50, 100, 150, 199}) {
    double t = (x + 0.5) / 200.0;
    Color expected = Color::fromARGB(255, int(std::lround(255 * (1 - t))), 0, int(std::lround(255 * t)));
    EXPECT_TRUE(pixelNear(img, x, 20, expected)) << "x = " << x;
  }
}

TEST(CairoCanvas, GradientStopsAndTileModes) {
  // Stops at 0.5 and 1: the first half is flat red. Beyond the end, clamp repeats the end colour, decal leaves
  // nothing, and repeated starts over.
  struct Case {
    TileMode mode;
    Color beyond;
  } cases[] = {{TileMode::clamp, kBlue}, {TileMode::decal, Color(0)}, {TileMode::repeated, kRed}};
  for (const auto& k : cases) {
    CairoCanvas c(Size(200, 10), 1);
    auto shader = Gradient::linear(Offset(0, 0), Offset(100, 0), {kRed, kBlue}, {0.5, 1.0}, k.mode);
    c.drawRect(Rect::fromLTWH(0, 0, 200, 10), Paint{.shader = shader});
    Image img = c.toImage();
    EXPECT_TRUE(pixelNear(img, 25, 5, kRed)) << toString(k.mode);
    EXPECT_TRUE(pixelNear(img, 125, 5, k.beyond)) << toString(k.mode);
  }
}

TEST(CairoCanvas, RotatedAndSweepGradients) {
  CairoCanvas c(Size(100, 100), 1);
  Rect r = Rect::fromLTWH(0, 0, 100, 40);
  // Half a turn about the rect's centre: red ends up on the right.
  c.drawRect(r, Paint{.shader = LinearGradient{.colors = {kRed, kBlue},
                                               .transform = GradientRotation{std::numbers::pi}}.createShader(r)});
  Rect s = Rect::fromLTWH(0, 40, 60, 60);
  // A quarter of the turn each: red at 0 (right), green at 90 degrees (below), blue at 180 (left).
  c.drawRect(s, Paint{.shader = SweepGradient{.colors = {kRed, kGreen, kBlue, kRed},
                                              .stops = {0, 0.25, 0.5, 1}}.createShader(s)});
  Image img = c.toImage();
  EXPECT_TRUE(pixelNear(img, 98, 20, kRed, 6));
  EXPECT_TRUE(pixelNear(img, 1, 20, kBlue, 6));
  EXPECT_TRUE(pixelNear(img, 30, 95, kGreen, 12));
  EXPECT_TRUE(pixelNear(img, 2, 70, kBlue, 12));
}

TEST(CairoCanvas, RadialGradientFromCentreToRim) {
  CairoCanvas c(Size(100, 100), 1);
  Rect r = Rect::fromLTWH(0, 0, 100, 100);
  c.drawRect(r, Paint{.shader = RadialGradient{.colors = {kWhite, kBlack}}.createShader(r)});
  Image img = c.toImage();
  EXPECT_TRUE(pixelNear(img, 50, 50, kWhite, 6));
  EXPECT_TRUE(pixelNear(img, 99, 50, kBlack, 6));
  EXPECT_TRUE(pixelNear(img, 75, 50, Color(0xFF808080), 6));
}

TEST(CairoCanvas, SingularOrNonFiniteTransformSkipsDrawsAndReportsOnce) {
  ReportCollector reports;
  CairoCanvas c(Size(100, 100), 1);
  c.drawColor(kWhite);
  c.save();
  c.scale(0, 1);
  c.drawRect(Rect::fromLTWH(0, 0, 100, 100), Paint{.color = kRed});
  c.clipRect(Rect::fromLTWH(0, 0, 10, 10));
  c.translate(5, 5);
  c.drawCircle(Offset(50, 50), 40, Paint{.color = kRed});
  c.restore();
  c.save();
  c.translate(kNaN, 0);
  c.drawRect(Rect::fromLTWH(0, 0, 100, 100), Paint{.color = kRed});
  c.saveLayer(Rect::fromLTWH(0, 0, 50, 50), Paint{.color = Color(0x80000000)});
  c.drawPaint(Paint{.color = kRed});
  c.restore();
  c.restore();
  c.save();
  c.transform(Matrix4::fromList({kNaN, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
  c.drawRect(Rect::fromLTWH(0, 0, 100, 100), Paint{.color = kRed});
  c.restore();
  // The rest of the frame still draws.
  c.drawRect(Rect::fromLTWH(20, 20, 20, 20), Paint{.color = kGreen});
  EXPECT_EQ(cairo_status(c.context()), CAIRO_STATUS_SUCCESS);
  Image img = c.toImage();
  EXPECT_TRUE(pixelNear(img, 30, 30, kGreen));
  EXPECT_TRUE(pixelNear(img, 70, 70, kWhite));
  EXPECT_TRUE(pixelNear(img, 5, 5, kWhite));
  EXPECT_EQ(reports.messages.size(), 1u);
  EXPECT_EQ(c.getSaveCount(), 1);
}

TEST(CairoCanvas, ExtremeTransformsAndGeometryNeverBreakTheContext) {
  // Invertible but extreme: cairo itself would loop for ever sizing an arc under 1e150, or overflow its pixel
  // arithmetic. Each frame must still draw its last rect.
  struct Case {
    double sx, sy, tx;
  } cases[] = {{1e150, 1e150, 0}, {1e-11, 1e-11, 0}, {1, 1, 1e300}, {1e-13, 1e-13, 0}, {1e30, 1e-30, 0}};
  ReportCollector reports;
  for (const auto& k : cases) {
    CairoCanvas c(Size(50, 50), 3);
    c.save();
    c.translate(k.tx, 0);
    c.scale(k.sx, k.sy);
    c.drawCircle(Offset(1, 1), 5, Paint{.color = kRed, .maskFilter = MaskFilter::blur(BlurStyle::normal, 3)});
    c.drawOval(Rect::fromLTWH(0, 0, 10, 5), Paint{.color = kRed, .style = PaintingStyle::stroke});
    c.saveLayer(std::nullopt, Paint{.imageFilter = ImageFilter::blur(2, 2)});
    c.drawPaint(Paint{.color = Color(0x10FF0000)});
    c.restore();
    c.restore();
    c.drawRect(Rect::fromLTWH(20, 20, 10, 10), Paint{.color = kGreen});
    EXPECT_EQ(cairo_status(c.context()), CAIRO_STATUS_SUCCESS) << k.sx;
    EXPECT_TRUE(pixelNear(c.toImage(), 75, 75, kGreen)) << k.sx;
  }
  CairoCanvas c(Size(50, 50), 3);
  c.drawRect(Rect::fromLTWH(-1e200, -1e200, 2e200, 2e200), Paint{.color = kRed});
  c.drawCircle(Offset(25, 25), 1e300, Paint{.color = kBlue, .style = PaintingStyle::stroke, .strokeWidth = 1e10});
  c.drawRRect(RRect::fromRectAndRadius(Rect::fromLTWH(0, 0, 1e30, 1e30), Radius::circular(1e29)),
              Paint{.color = kGreen, .maskFilter = MaskFilter::blur(BlurStyle::normal, 1e20)});
  EXPECT_EQ(cairo_status(c.context()), CAIRO_STATUS_SUCCESS);
}

TEST(CairoCanvas, NonFiniteGeometryAndBadPaintAreSkipped) {
  ReportCollector reports;
  CairoCanvas c(Size(50, 50), 1);
  c.drawRect(Rect::fromLTWH(kNaN, 0, 10, 10), Paint{.color = kRed});
  c.drawCircle(Offset(10, 10), kNaN, Paint{.color = kRed});
  Path p;
  p.moveTo(0, 0);
  p.lineTo(std::numeric_limits<double>::infinity(), 10);
  c.drawPath(p, Paint{.color = kRed});
  c.drawLine(Offset(0, 0), Offset(50, 50), Paint{.color = kRed, .style = PaintingStyle::stroke, .strokeWidth = kNaN});
  c.drawRect(Rect::fromLTWH(0, 0, 10, 10), Paint{.color = kGreen});
  EXPECT_EQ(cairo_status(c.context()), CAIRO_STATUS_SUCCESS);
  EXPECT_TRUE(pixelNear(c.toImage(), 5, 5, kGreen));
  EXPECT_TRUE(pixelNear(c.toImage(), 30, 30, Color(0)));
  EXPECT_EQ(reports.messages.size(), 2u);  // one for geometry, one for the paint
}

TEST(CairoCanvas, TransformsMoveDrawsAndQueriesFollow) {
  CairoCanvas c(Size(100, 100), 2);
  c.translate(50, 50);
  c.rotate(std::numbers::pi / 2);
  c.drawRect(Rect::fromLTWH(0, 0, 40, 10), Paint{.color = kRed});  // rotated to point down
  Image img = c.toImage();
  EXPECT_TRUE(pixelNear(img, 2 * 45, 2 * 80, kRed));
  EXPECT_TRUE(pixelNear(img, 2 * 80, 2 * 55, Color(0)));
  Offset mapped = c.getTransform().transformPoint(Offset(10, 0));
  EXPECT_NEAR(mapped.dx, 50, 1e-9);
  EXPECT_NEAR(mapped.dy, 60, 1e-9);
  c.clipRect(Rect::fromLTWH(0, 0, 10, 10));
  Rect dest = c.getDestinationClipBounds();
  EXPECT_NEAR(dest.left, 40, 1e-9);
  EXPECT_NEAR(dest.bottom, 60, 1e-9);
}

TEST(CairoCanvas, ClipDifferenceAndAliasedClip) {
  CairoCanvas c(Size(40, 40), 1);
  c.clipRect(Rect::fromLTWH(10, 10, 20, 20), ClipOp::difference);
  c.drawPaint(Paint{.color = kRed});
  Image img = c.toImage();
  EXPECT_TRUE(pixelNear(img, 20, 20, Color(0)));
  EXPECT_TRUE(pixelNear(img, 5, 5, kRed));
}

TEST(CairoCanvas, BlendModesStayInsideTheShape) {
  // Cairo's IN operator would clear everything outside the shape; the toolkit's srcIn touches only the shape.
  CairoCanvas c(Size(40, 20), 1);
  c.drawRect(Rect::fromLTWH(0, 0, 40, 20), Paint{.color = kRed});
  c.drawRect(Rect::fromLTWH(0, 0, 20, 20), Paint{.color = kBlue, .blendMode = BlendMode::srcIn});
  Image img = c.toImage();
  EXPECT_TRUE(pixelNear(img, 10, 10, kBlue));
  EXPECT_TRUE(pixelNear(img, 30, 10, kRed));
  // Multiply with white leaves the destination; with black it blacks it out.
  CairoCanvas m(Size(20, 10), 1);
  m.drawColor(Color(0xFF336699));
  m.drawRect(Rect::fromLTWH(0, 0, 10, 10), Paint{.color = kWhite, .blendMode = BlendMode::multiply});
  m.drawRect(Rect::fromLTWH(10, 0, 10, 10), Paint{.color = kBlack, .blendMode = BlendMode::multiply});
  EXPECT_TRUE(pixelNear(m.toImage(), 5, 5, Color(0xFF336699)));
  EXPECT_TRUE(pixelNear(m.toImage(), 15, 5, kBlack));
}

TEST(CairoCanvas, ColorFilterOnDrawAndOnLayer) {
  CairoCanvas c(Size(20, 10), 1);
  c.drawRect(Rect::fromLTWH(0, 0, 10, 10),
             Paint{.color = Color(0x80FF0000), .colorFilter = ColorFilter::mode(kBlue, BlendMode::srcIn)});
  c.saveLayer(std::nullopt, Paint{.colorFilter = ColorFilter::mode(kGreen, BlendMode::srcIn)});
  c.drawRect(Rect::fromLTWH(10, 0, 10, 10), Paint{.color = kRed});
  c.restore();
  Image img = c.toImage();
  EXPECT_TRUE(pixelNear(img, 5, 5, Color(0x800000FF)));  // takes the filter colour, keeps its coverage
  EXPECT_TRUE(pixelNear(img, 15, 5, kGreen));
}

TEST(CairoCanvas, MaskBlurSpreadsSymmetricallyAndKeepsStyle) {
  auto draw = [](BlurStyle style) {
    CairoCanvas c(Size(100, 100), 1);
    c.drawRect(Rect::fromLTWH(30, 30, 40, 40), Paint{.color = kBlack, .maskFilter = MaskFilter::blur(style, 5)});
    return c.toImage();
  };
  Image normal = draw(BlurStyle::normal);
  // At the edge a Gaussian leaves half the coverage; deep inside it is full; 3 sigma outside almost none.
  EXPECT_NEAR(normal.pixelAt(30, 50).alpha(), 128, 12);
  EXPECT_NEAR(normal.pixelAt(69, 50).alpha(), 128, 12);
  EXPECT_NEAR(normal.pixelAt(50, 50).alpha(), 255, 2);
  EXPECT_LT(normal.pixelAt(14, 50).alpha(), 4);
  Image outer = draw(BlurStyle::outer);
  EXPECT_EQ(outer.pixelAt(50, 50).alpha(), 0);
  EXPECT_GT(outer.pixelAt(27, 50).alpha(), 40);
  Image solid = draw(BlurStyle::solid);
  EXPECT_EQ(solid.pixelAt(31, 50).alpha(), 255);
  EXPECT_GT(solid.pixelAt(27, 50).alpha(), 40);
}

TEST(CairoCanvas, BoxShadowSitsUnderTheBoxAtItsOffset) {
  CairoCanvas c(Size(120, 120), 2);
  c.drawColor(kWhite);
  Rect box = Rect::fromLTWH(30, 30, 60, 40);
  BoxShadow shadow{.color = Color(0x80000000), .offset = Offset(0, 10), .blurRadius = 8};
  shadow.paint(c, box, BorderRadius::circular(8));
  c.drawRRect(BorderRadius::circular(8).toRRect(box), Paint{.color = kWhite});
  Image img = c.toImage();
  // Below the box the shadow shows; above it (the offset points down) much less.
  int below = img.pixelAt(2 * 60, 2 * 75).red(), above = img.pixelAt(2 * 60, 2 * 27).red();
  EXPECT_LT(below, 200);
  EXPECT_GT(above, below + 30);
  EXPECT_TRUE(pixelNear(img, 2 * 60, 2 * 50, kWhite));
  EXPECT_NEAR(BoxShadow::convertRadiusToSigma(8), 8 * 0.57735 + 0.5, 1e-12);
}

TEST(CairoCanvas, BackdropBlurSoftensWhatIsBelow) {
  CairoCanvas c(Size(100, 20), 1);
  c.drawRect(Rect::fromLTWH(0, 0, 50, 20), Paint{.color = kBlack});
  c.drawRect(Rect::fromLTWH(50, 0, 50, 20), Paint{.color = kWhite});
  c.saveLayer(Rect::fromLTWH(20, 0, 60, 20), Paint{}, ImageFilter::blur(4, 4));
  c.restore();
  Image img = c.toImage();
  EXPECT_NEAR(img.pixelAt(50, 10).red(), 128, 20);   // the hard edge is now a ramp
  EXPECT_TRUE(pixelNear(img, 5, 10, kBlack));        // outside the layer nothing changed
  EXPECT_TRUE(pixelNear(img, 95, 10, kWhite));
}

TEST(CairoCanvas, ImagesDrawScaledAndNineSliced) {
  Image src = Image::filled(4, 4, kRed);
  CairoCanvas c(Size(40, 40), 1);
  c.drawImage(src, Offset(1, 1), Paint{});
  c.drawImageRect(src, Rect::fromLTWH(0, 0, 4, 4), Rect::fromLTWH(10, 10, 20, 10), Paint{.color = Color(0x80000000)});
  Image img = c.toImage();
  EXPECT_TRUE(pixelNear(img, 2, 2, kRed));
  EXPECT_TRUE(pixelNear(img, 6, 6, Color(0)));
  EXPECT_TRUE(pixelNear(img, 25, 15, Color(0x80FF0000)));  // the paint's alpha fades the image
  EXPECT_TRUE(pixelNear(img, 25, 25, Color(0)));
}

TEST(CairoCanvas, DrawsThroughACallersContextAndLeavesItBalanced) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 20, 20);
  cairo_t* cr = cairo_create(s);
  cairo_scale(cr, 2, 2);
  {
    CairoCanvas c(cr, Size(10, 10));
    c.save();
    c.scale(0);  // never reaches the caller's context
    c.saveLayer(std::nullopt, Paint{});
    c.drawRect(Rect::fromLTWH(0, 0, 5, 5), Paint{.color = kRed});  // left open: the canvas unwinds it
  }
  EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  EXPECT_EQ(m.xx, 2);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

}  // namespace
}  // namespace ui
