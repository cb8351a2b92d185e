// Painting laid-out text onto cairo surfaces: glyph colours, shadows and decorations probed at pixels,
// and the same text at two device pixel ratios.
#include <cairo.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include "platform/ui/painting/text/paragraph.h"
#include "platform/ui/painting/text/text_painter.h"

namespace ui {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// A white ARGB surface at a device pixel ratio, drawn on in logical pixels.
struct Surface {
  cairo_surface_t* surface;
  cairo_t* cr;
  double ratio;
  Surface(int width, int height, double pixelRatio = 1.0) : ratio(pixelRatio) {
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(width * ratio), int(height * ratio));
    cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_scale(cr, ratio, ratio);
  }
  ~Surface() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  // The straight colour at a logical point.
  Color at(double x, double y) {
    cairo_surface_flush(surface);
    int px = int(std::floor(x * ratio + 1e-9)), py = int(std::floor(y * ratio + 1e-9));
    auto* row = cairo_image_surface_get_data(surface) + py * cairo_image_surface_get_stride(surface);
    uint32_t v = reinterpret_cast<uint32_t*>(row)[px];
    return Color(v);  // opaque background: premultiplied equals straight
  }
  // Counts pixels in a logical rect whose colour is within tolerance of c.
  int count(Rect r, Color c, int tolerance = 40) {
    int n = 0;
    for (double y = r.top; y < r.bottom; y += 1 / ratio) {
      for (double x = r.left; x < r.right; x += 1 / ratio) {
        Color p = at(x, y);
        if (std::abs(p.red() - c.red()) <= tolerance && std::abs(p.green() - c.green()) <= tolerance &&
            std::abs(p.blue() - c.blue()) <= tolerance) {
          ++n;
        }
      }
    }
    return n;
  }
  std::string save(const std::string& name) {
    auto path = std::filesystem::path(::testing::TempDir()) / name;
    cairo_surface_write_to_png(surface, path.c_str());
    return path.string();
  }
};

TextStyle rubik(double size, Color color = Color(0xFF000000)) {
  return {.color = color, .fontFamily = "Rubik", .fontSize = size};
}

TEST(ParagraphPaint, SpansDrawInTheirOwnColours) {
  TextPainter painter({.text = TextSpan({.style = rubik(24),
                                         .children = {TextSpan({.text = "Red ", .style = TextStyle{.color = Color(0xFFFF0000)}}),
                                                      TextSpan({.text = "Blue", .style = TextStyle{.color = Color(0xFF0000FF)}})}})});
  painter.layout();
  Surface s(200, 40);
  painter.paint(s.cr, {10, 5});
  auto boxes = painter.getBoxesForSelection({0, 3});
  auto blue = painter.getBoxesForSelection({4, 8});
  ASSERT_EQ(boxes.size(), 1u);
  ASSERT_EQ(blue.size(), 1u);
  Rect red = boxes[0].toRect().shift({10, 5});
  Rect blueRect = blue[0].toRect().shift({10, 5});
  EXPECT_GT(s.count(red, Color(0xFFFF0000)), 20);
  EXPECT_EQ(s.count(red, Color(0xFF0000FF)), 0);
  EXPECT_GT(s.count(blueRect, Color(0xFF0000FF)), 20);
  EXPECT_EQ(s.count(blueRect, Color(0xFFFF0000)), 0);
  // Nothing is drawn outside the text's box.
  EXPECT_EQ(s.count(Rect::fromLTWH(10 + painter.width() + 2, 0, 50, 40), Color(0xFFFFFFFF), 0), 50 * 40);
}

TEST(ParagraphPaint, GlyphsLandOnTheSameLogicalPixelsAtAnyPixelRatio) {
  auto draw = [](double ratio) {
    auto s = std::make_unique<Surface>(120, 30, ratio);
    TextPainter painter({.text = TextSpan({.text = "Hamburg", .style = rubik(20)})});
    painter.layout();
    painter.paint(s->cr, {4, 2});
    return s;
  };
  auto one = draw(1), three = draw(3);
  // The same amount of ink around the same centre (cairo snaps each glyph to its device pixel grid, so
  // single columns differ by up to half a logical pixel at ratio 1).
  auto ink = [](Surface& s) {
    double total = 0, sumX = 0, sumY = 0;
    for (int py = 0; py < int(30 * s.ratio); ++py) {
      for (int px = 0; px < int(120 * s.ratio); ++px) {
        double x = (px + 0.5) / s.ratio, y = (py + 0.5) / s.ratio;
        double v = (255 - s.at(x, y).red()) / (s.ratio * s.ratio);
        total += v;
        sumX += v * x;
        sumY += v * y;
      }
    }
    return std::array<double, 3>{total, sumX / total, sumY / total};
  };
  auto a = ink(*one), b = ink(*three);
  EXPECT_NEAR(a[0], b[0], a[0] * 0.05);
  EXPECT_NEAR(a[1], b[1], 0.5);
  EXPECT_NEAR(a[2], b[2], 0.5);
}

TEST(ParagraphPaint, ShadowsAndDecorationsDrawWhereTheStyleSays) {
  TextStyle style = rubik(28);
  style.shadows = std::vector{Shadow{.color = Color(0xFF00C000), .offset = {0, 6}, .blurRadius = 0}};
  style.decoration = TextDecoration::underline();
  style.decorationColor = Color(0xFFFF00FF);
  style.decorationThickness = 2.0;
  ParagraphBuilder builder({});
  builder.pushStyle(style);
  builder.addText("HHHH");
  auto p = builder.build();
  p->layout({kInf});
  Surface s(150, 60);
  p->paint(s.cr, {0, 0});
  double baseline = p->alphabeticBaseline();
  // The shadow peeks out below the glyphs, the underline sits just under the baseline.
  EXPECT_GT(s.count(Rect::fromLTWH(0, baseline, p->longestLine(), 8), Color(0xFF00C000)), 10);
  EXPECT_GT(s.count(Rect::fromLTWH(0, baseline, p->longestLine(), 8), Color(0xFFFF00FF)), p->longestLine());
  EXPECT_GT(s.count(Rect::fromLTWH(0, 0, p->longestLine(), baseline), Color(0xFF000000)), 50);
}

TEST(ParagraphPaint, BlurredShadowSpreadsAroundTheGlyphs) {
  TextStyle style = rubik(30, Color(0xFFFFFFFF));
  style.shadows = std::vector{Shadow{.color = Color(0xFF000000), .offset = {0, 0}, .blurRadius = 6}};
  ParagraphBuilder builder({});
  builder.pushStyle(style);
  builder.addText("I");
  auto p = builder.build();
  p->layout({kInf});
  Surface s(60, 60, 2.0);
  p->paint(s.cr, {20, 10});
  auto box = p->getBoxesForRange(0, 1)[0].toRect().shift({20, 10});
  // Left of the glyph: grey from the blur, neither white nor black.
  Color halo = s.at(box.left - 1, box.top + box.height() / 2);
  EXPECT_LT(halo.red(), 250);
  EXPECT_GT(halo.red(), 5);
}

TEST(ParagraphPaint, RendersASampleToPng) {
  // A sample of what screens draw, saved for a person to look at.
  TextStyle base = rubik(18);
  base.height = 1.2;
  TextStyle label = rubik(12, Color(0xFF99AAB5));
  label.letterSpacing = 0.8;
  label.fontWeight = FontWeight::w500;
  TextStyle hand = {.color = Color(0xFF4A3AFF), .fontFamily = "VidUzer", .fontSize = 26};
  TextStyle hero = rubik(20);
  hero.fontWeight = FontWeight::w800;
  hero.fontStyle = FontStyle::italic;
  hero.shadows = std::vector{Shadow{.color = Color(0x61000000), .offset = {0, 0.5}, .blurRadius = 2}};
  TextStyle link = {.color = Color(0xFF1E88E5), .decoration = TextDecoration::underline(),
                    .decorationThickness = 1.5};

  Surface s(360, 300, 2.0);
  double y = 10;
  auto draw = [&](TextPainter& painter, double width) {
    painter.layout(width, width);
    painter.paint(s.cr, {10, y});
    y += painter.height() + 12;
  };
  TextPainter title({.text = TextSpan({.text = "DAILY GOALS", .style = label})});
  draw(title, 340);
  TextPainter body({.text = TextSpan({.style = base,
                                      .children = {TextSpan({.text = "Drink water \U0001F4A7, stretch, and "}),
                                                   TextSpan({.text = "take a walk", .style = link}),
                                                   TextSpan({.text = " with your bird \U0001F426 \U0001F44D\U0001F3FD, then call a friend"})}}),
                    .maxLines = 2,
                    .ellipsis = std::string(kEllipsis)});
  draw(body, 300);
  TextPainter handwriting({.text = TextSpan({.text = "Dear diary, today was good", .style = hand})});
  draw(handwriting, 340);
  TextPainter superhero({.text = TextSpan({.text = "THE QUICK BROWN FOX", .style = hero}),
                         .textAlign = TextAlign::center});
  draw(superhero, 340);
  TextStyle numbers = rubik(40);
  numbers.fontWeight = FontWeight::w800;
  numbers.fontFeatures = std::vector{FontFeature::tabularFigures()};
  TextPainter counter({.text = TextSpan({.text = "12345", .style = numbers}), .textAlign = TextAlign::right});
  draw(counter, 340);
  // An outlined headline: a stroked copy under the filled text.
  TextStyle headline = rubik(24, Color(0xFFFFFFFF));
  headline.fontWeight = FontWeight::w700;
  TextStyle outline = headline.copyWith(
      {.foreground = Paint{.color = Color(0xFF0A1B28), .style = PaintingStyle::stroke, .strokeWidth = 6,
                           .strokeJoin = StrokeJoin::round}});
  TextPainter stroke({.text = TextSpan({.text = "Level up!", .style = outline})});
  TextPainter fill({.text = TextSpan({.text = "Level up!", .style = headline})});
  stroke.layout();
  fill.layout();
  stroke.paint(s.cr, {14, y + 2});
  fill.paint(s.cr, {14, y + 2});
  std::string path = s.save("text_sample.png");
  std::printf("sample written to %s\n", path.c_str());
  EXPECT_TRUE(body.didExceedMaxLines());
  EXPECT_EQ(cairo_status(s.cr), CAIRO_STATUS_SUCCESS);
}

}  // namespace
}  // namespace ui
