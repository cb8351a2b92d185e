// Blurred masks cached by shape and quarter-pixel phase, and rounded-rectangle shadows as nine-slices:
// close to the exact rendering, and scrolled content builds no new masks once it has met every phase.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/ui/painting/box_shadow.h"
#include "platform/ui/painting/cairo_canvas.h"
#include "test/platform/ui/painting/pixel_probe.h"

namespace ui {
namespace {

struct ByShapeOff {
  ByShapeOff() { CairoCanvas::setBlurMasksByShape(false); }
  ~ByShapeOff() { CairoCanvas::setBlurMasksByShape(true); }
};

struct ShadowCase {
  const char* name;
  double ratio;
  Rect box;
  BoxShadow shadow;
  BorderRadius radius;
};

Image drawShadow(const ShadowCase& c) {
  CairoCanvas canvas(Size(160, 120), c.ratio);
  canvas.drawColor(Color(0xFFFFFFFF));
  c.shadow.paint(canvas, c.box, c.radius);
  return canvas.toImage();
}

TEST(ShadowsByShape, StayWithinATinyDifferenceOfTheExactShadow) {
  const ShadowCase cases[] = {
      {"card at ratio 3", 3, Rect::fromLTWH(20, 20, 110, 60), {.color = Color(0x33000000), .offset = Offset(0, 4), .blurRadius = 12},
       BorderRadius::circular(16)},
      {"sub-pixel position", 3, Rect::fromLTWH(20.37, 19.71, 100.5, 50.2),
       {.color = Color(0x66000000), .offset = Offset(0, 4), .blurRadius = 12}, BorderRadius::circular(16)},
      {"small blur, ratio 1", 1, Rect::fromLTWH(30.3, 30.6, 90, 40), {.color = Color(0x80000000), .blurRadius = 2},
       BorderRadius::circular(6)},
      {"mixed corners with spread", 2, Rect::fromLTWH(25.25, 22, 100, 70),
       {.color = Color(0x80203040), .offset = Offset(3, 6), .blurRadius = 10, .spreadRadius = 4},
       BorderRadius::only({.topLeft = Radius::circular(20), .bottomRight = Radius::elliptical(12, 4)})},
      {"square corners", 2, Rect::fromLTWH(30.5, 30.5, 90, 50), {.color = Color(0x59000000), .blurRadius = 16},
       BorderRadius::zero()},
      {"too small to slice", 3, Rect::fromLTWH(70, 50, 12, 10), {.color = Color(0x80000000), .blurRadius = 6},
       BorderRadius::circular(5)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Image byShape = drawShadow(c);
    Image exact;
    {
      ByShapeOff off;
      exact = drawShadow(c);
    }
    // A phase off by an eighth of a pixel at most, and a corner blurred in a smaller buffer.
    EXPECT_LE(testing::maxChannelDifference(byShape, exact), 4);
  }
}

// The benchmark's frame: 500 rounded cards with shadows (a few blurred circles among them) over a phone screen.
void drawCards(Canvas& canvas, double scroll) {
  const Size sizes[] = {{343, 72}, {160, 96}, {104, 104}, {72, 40}, {240, 56}};
  const BoxShadow shadow{.color = Color(0x33000000), .offset = Offset(0, 4), .blurRadius = 12};
  const BorderRadius radius = BorderRadius::circular(16);
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) / double(1u << 24);
  };
  canvas.drawColor(Color(0xFFF5F5F5));
  canvas.save();
  canvas.translate(0, scroll);
  for (int i = 0; i < 500; ++i) {
    Size sz = sizes[i % 5];
    Rect r = Rect::fromLTWH(std::round(16 + next() * (375 - 32 - sz.width)), std::round(next() * (812 - sz.height)),
                            sz.width, sz.height);
    shadow.paint(canvas, r, radius);
    canvas.drawRRect(radius.toRRect(r), Paint{.color = Color(0xFFFFFFFF)});
    if (i % 50 == 0) shadow.paintCircle(canvas, Rect::fromLTWH(r.left, r.top, 40, 40));
  }
  canvas.restore();
}

TEST(ShadowsByShape, ScrollingBySubPixelStepsBuildsNoMaskAfterThePhasesAreMet) {
  CairoCanvas::clearBlurMasks();
  auto frame = [](int i) {
    // A band of the screen keeps the test quick; every card still looks its mask up.
    CairoCanvas canvas(Size(375, 160), 3);
    drawCards(canvas, -0.37 * i);
  };
  // 0.37 px is 1.11 device pixels: the first dozen frames meet all four quarter phases.
  for (int i = 0; i < 12; ++i) frame(i);
  auto afterFirstPass = CairoCanvas::blurMaskStats();
  EXPECT_GT(afterFirstPass.builds, 0);
  for (int i = 12; i < 30; ++i) frame(i);
  auto later = CairoCanvas::blurMaskStats();
  EXPECT_EQ(later.builds, afterFirstPass.builds);
  EXPECT_GT(later.hits, afterFirstPass.hits + 18 * 100);  // the cards in the band
  // One corner mask per phase serves every card, whatever its size.
  EXPECT_LE(later.entries, 4u + 16u);
}

TEST(ShadowsByShape, ExactReferenceBlursEverySubPixelPositionAfresh) {
  ByShapeOff off;
  CairoCanvas::clearBlurMasks();
  for (int i = 0; i < 3; ++i) {
    CairoCanvas canvas(Size(200, 200), 3);
    canvas.translate(0, -0.37 * i);
    BoxShadow{.color = Color(0x33000000), .blurRadius = 12}.paint(canvas, Rect::fromLTWH(20, 20, 100, 60),
                                                                  BorderRadius::circular(16));
  }
  EXPECT_EQ(CairoCanvas::blurMaskStats().builds, 3);
}

}  // namespace
}  // namespace ui
