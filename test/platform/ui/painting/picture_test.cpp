// Recorded pictures: the display list names every call with its arguments, and replaying it gives exactly
// the pixels of drawing directly.
#include "platform/ui/painting/picture.h"

#include <gtest/gtest.h>

#include "platform/ui/painting/box_shadow.h"
#include "platform/ui/painting/cairo_canvas.h"
#include "platform/ui/painting/gradients.h"
#include "platform/ui/painting/painting_report.h"
#include "platform/ui/painting/squircle.h"
#include "platform/ui/painting/text/paragraph.h"
#include "test/platform/ui/painting/pixel_probe.h"

namespace ui {
namespace {

using testing::samePixels;

// A frame touching most of the canvas: layers, clips, transforms, gradients, shadows, images, strokes.
void drawScene(Canvas& c) {
  c.drawColor(Color(0xFFF5F5F5));
  BoxShadow{.color = Color(0x40000000), .offset = Offset(0, 4), .blurRadius = 12}.paint(
      c, Rect::fromLTWH(10, 10, 120, 60), BorderRadius::circular(16));
  c.drawRRect(RRect::fromRectAndRadius(Rect::fromLTWH(10, 10, 120, 60), Radius::circular(16)),
              Paint{.color = Color(0xFF2196F3)});
  c.save();
  c.translate(20, 90);
  c.rotate(0.2);
  Rect g = Rect::fromLTWH(0, 0, 100, 30);
  c.drawRect(g, Paint{.shader = LinearGradient{.colors = {Color(0xFFFF0000), Color(0xFF0000FF)}}.createShader(g)});
  c.restore();
  c.save();
  c.clipPath(SmoothBorderRadius::all({20, 0.8}).toPath(Rect::fromLTWH(10, 140, 80, 80)));
  c.drawPaint(Paint{.color = Color(0xFFF49300)});
  c.restore();
  c.saveLayer(std::nullopt, Paint{.color = Color(0x80000000)});
  c.drawCircle(Offset(130, 170), 25, Paint{.color = Color(0xFF00AA00)});
  c.drawCircle(Offset(150, 170), 25, Paint{.color = Color(0xFF00AA00)});
  c.restore();
  Path p;
  p.moveTo(100, 220);
  p.quadraticBezierTo(130, 190, 170, 230);
  c.drawPath(p, Paint{.color = Color(0xFF000000), .style = PaintingStyle::stroke, .strokeWidth = 4,
                      .strokeCap = StrokeCap::round});
  c.drawImageRect(Image::filled(2, 2, Color(0xFF9C27B0)), Rect::fromLTWH(0, 0, 2, 2), Rect::fromLTWH(150, 10, 30, 30),
                  Paint{});
  c.drawOval(Rect::fromLTWH(150, 50, 40, 20), Paint{.color = Color(0xFF795548), .maskFilter = MaskFilter::blur(BlurStyle::normal, 2)});
}

TEST(Picture, RecordsCallsWithTheirArguments) {
  PictureRecorder recorder;
  Canvas& c = recorder.beginRecording();
  c.save();
  c.translate(5, 6);
  c.drawCircle(Offset(10, 10), 5, Paint{.color = Color(0xFFFF0000)});
  c.restore();
  c.drawRRect(RRect::fromRectAndRadius(Rect::fromLTWH(0, 0, 20, 10), Radius::circular(4)),
              Paint{.color = Color(0xFF00FF00), .style = PaintingStyle::stroke, .strokeWidth = 2});
  Picture picture = recorder.endRecording();

  std::vector<std::string> names;
  for (const DrawOp& op : picture.ops()) names.push_back(opName(op));
  EXPECT_EQ(names, (std::vector<std::string>{"save", "translate", "drawCircle", "restore", "drawRRect"}));
  auto* circle = std::get_if<op::DrawCircle>(&picture.ops()[2]);
  ASSERT_NE(circle, nullptr);
  EXPECT_EQ(circle->center, Offset(10, 10));
  EXPECT_EQ(circle->radius, 5);
  EXPECT_EQ(circle->paint.color, Color(0xFFFF0000));
  auto rrects = picture.opsNamed("drawRRect");
  ASSERT_EQ(rrects.size(), 1u);
  const auto& rr = std::get<op::DrawRRect>(*rrects[0]);
  EXPECT_EQ(rr.rrect.tlRadiusX, 4);
  EXPECT_EQ(rr.paint.style, PaintingStyle::stroke);
  EXPECT_EQ(describe(picture.ops()[2]), "drawCircle(Offset(10.0, 10.0), 5, Paint(0xffff0000))");
  EXPECT_NE(picture.describe().find("  translate(5, 6)"), std::string::npos);  // nested under save
  // The circle at (15, 16) radius 5 and the stroked rrect (reaching 1 outside) lie within the bounds,
  // which allow for miter joins but stay close.
  Rect cull = picture.cullRect();
  EXPECT_TRUE(cull.contains(Offset(-1, -1)) && cull.contains(Offset(20.9, 20.9))) << cull.toString();
  EXPECT_TRUE(Rect::fromLTRB(-5, -5, 25, 25).expandToInclude(cull) == Rect::fromLTRB(-5, -5, 25, 25)) << cull.toString();
}

TEST(Picture, ReplayGivesIdenticalPixels) {
  CairoCanvas direct(Size(200, 240), 3);
  drawScene(direct);

  PictureRecorder recorder;
  drawScene(recorder.beginRecording());
  Picture picture = recorder.endRecording();
  CairoCanvas replayed(Size(200, 240), 3);
  picture.playback(replayed);
  EXPECT_TRUE(samePixels(direct.toImage(), replayed.toImage()));

  // Twice, and nested inside another picture, still the same.
  CairoCanvas again(Size(200, 240), 3);
  picture.playback(again);
  EXPECT_TRUE(samePixels(direct.toImage(), again.toImage()));
  PictureRecorder outer;
  outer.beginRecording().drawPicture(picture);
  Picture wrapped = outer.endRecording();
  EXPECT_TRUE(samePixels(direct.toImage(), wrapped.toImage(600, 720, 3)));
}

TEST(Picture, PlaybackIsBalancedAndRecorderIsReusable) {
  PictureRecorder recorder;
  Canvas& c = recorder.beginRecording();
  c.save();
  c.translate(10, 0);
  c.restore();
  c.restore();  // one too many: ignored while recording
  c.save();
  c.scale(2);
  Picture unbalanced = recorder.endRecording();
  EXPECT_EQ(unbalanced.opsNamed("restore").size(), 1u);

  CairoCanvas target(Size(10, 10), 1);
  target.save();
  unbalanced.playback(target);
  EXPECT_EQ(target.getSaveCount(), 2);
  EXPECT_TRUE(target.getTransform().isIdentity());

  recorder.beginRecording().drawColor(Color(0xFF000000));
  EXPECT_EQ(recorder.endRecording().ops().size(), 1u);
}

TEST(Picture, SkipsBadTransformsOnReplayLikeTheDirectCanvas) {
  PictureRecorder recorder;
  Canvas& c = recorder.beginRecording();
  c.save();
  c.scale(0);
  c.drawRect(Rect::fromLTWH(0, 0, 10, 10), Paint{.color = Color(0xFFFF0000)});
  c.restore();
  c.drawRect(Rect::fromLTWH(2, 2, 4, 4), Paint{.color = Color(0xFF00FF00)});
  Picture picture = recorder.endRecording();
  EXPECT_EQ(std::get<op::Scale>(picture.ops()[1]).sx, 0);  // recorded faithfully
  PaintingReportSink previous = setPaintingReportSink([](const std::string&) {});
  Image img = picture.toImage(10, 10);
  setPaintingReportSink(previous);
  EXPECT_TRUE(testing::pixelNear(img, 4, 4, Color(0xFF00FF00)));
  EXPECT_TRUE(testing::pixelNear(img, 8, 8, Color(0)));
}

TEST(Picture, TextReplaysAfterTheParagraphIsGone) {
  auto build = [] {
    ParagraphBuilder b(ParagraphStyle{});
    b.pushStyle(TextStyle{.color = Color(0xFF000000), .fontFamily = "Rubik", .fontSize = 16});
    b.addText("Picture text");
    auto p = b.build();
    p->layout({200});
    return p;
  };
  CairoCanvas direct(Size(200, 40), 3);
  auto paragraph = build();
  direct.drawParagraph(*paragraph, Offset(10, 10));

  PictureRecorder recorder;
  {
    auto temporary = build();
    recorder.beginRecording().drawParagraph(*temporary, Offset(10, 10));
  }
  Picture picture = recorder.endRecording();
  const auto& op = std::get<op::DrawParagraph>(picture.ops()[0]);
  EXPECT_EQ(op.offset, Offset(10, 10));
  EXPECT_FALSE(op.recorded.inkBounds().isEmpty());
  CairoCanvas replayed(Size(200, 40), 3);
  picture.playback(replayed);
  Image a = direct.toImage(), b = replayed.toImage();
  // Glyph rasterisation through the recording can differ by rounding at most.
  int worst = 0, inked = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      int d = std::abs(a.pixelAt(x, y).alpha() - b.pixelAt(x, y).alpha());
      worst = std::max(worst, d);
      if (a.pixelAt(x, y).alpha() > 128) ++inked;
    }
  }
  EXPECT_GT(inked, 100);
  EXPECT_LE(worst, 2);
}

}  // namespace
}  // namespace ui
