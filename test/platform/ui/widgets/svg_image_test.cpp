// SvgImage: the effective size, fit and alignment of a non-square drawing in a square box, the source-in tint,
// the semantics label, assets loading on a worker (an empty box first, an off-screen capture that waits), and
// missing or malformed documents drawing nothing; one golden of the family.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>

#include "platform/runtime/event_loop.h"
#include "platform/ui/painting/cairo_canvas.h"
#include "platform/ui/testing/widget_tester.h"
#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/offscreen_view.h"
#include "platform/ui/widgets/svg_image.h"
#include "test/platform/ui/gated_bundle.h"
#include "test/platform/ui/golden_path.h"
#include "test/platform/ui/painting/pixel_probe.h"

namespace ui {
namespace {

using testing::WidgetTester;
namespace find = testing::find;
using svg::SvgPictureCache;
using svg::SvgSource;

// 80 × 40: red left half, blue right half.
const std::string kWide = R"(<svg xmlns="http://www.w3.org/2000/svg" width="80" height="40" viewBox="0 0 80 40">)"
                          R"(<rect width="40" height="40" fill="#ff0000"/><rect x="40" width="40" height="40" fill="#0000ff"/></svg>)";
// 20 × 20: a red square with a blue circle over it, transparent corners round the circle's far side.
const std::string kBadge = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 20">)"
                           R"(<rect width="10" height="10" fill="#ff0000"/><circle cx="12" cy="12" r="7" fill="#0000ff"/></svg>)";

std::vector<uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

const Color kRed(0xFFFF0000), kBlue(0xFF0000FF), kClear(0x00000000);

// Neither the vectors nor a raster of them were drawn in the last frame.
bool drawsNothing(const WidgetTester& tester) {
  return tester.displayList().opsNamed("drawPicture").empty() && tester.displayList().opsNamed("drawImageRect").empty();
}

// A bundle and a reporter of its own, and an empty picture cache, for each test.
struct SvgImageTest : ::testing::Test {
  void SetUp() override {
    SvgPictureCache::instance().clear();
    previousReporter = setAssetIssueReporter([this](const std::string& m) { reports.push_back(m); });
    previousBundle = setRootBundle(bundle);
    bundle->put("icons/wide.svg", bytesOf(kWide));
    bundle->put("icons/badge.svg", bytesOf(kBadge));
  }
  void TearDown() override {
    SvgPictureCache::instance().clear();
    setAssetIssueReporter(previousReporter);
    setRootBundle(previousBundle);
  }
  // What the found widget painted, probed at logical points (the tester draws at ratio 3).
  static ::testing::AssertionResult probe(const Image& shot, Offset at, Color expected) {
    return testing::pixelNear(shot, int(at.dx * 3), int(at.dy * 3), expected, 3);
  }
  std::shared_ptr<MemoryAssetBundle> bundle = std::make_shared<MemoryAssetBundle>();
  std::vector<std::string> reports;
  AssetIssueReporter previousReporter;
  std::shared_ptr<AssetBundle> previousBundle;
};

TEST(SvgEffectiveSize, FollowsTheGivenDimensionsThenTheNaturalAspectRatio) {
  struct Case {
    std::optional<double> width, height, size;
    std::optional<Size> natural;
    Size expected;
  };
  const Size wide(80, 40);
  const Case cases[] = {
      {std::nullopt, std::nullopt, std::nullopt, wide, wide},
      {30, 50, std::nullopt, wide, Size(30, 50)},
      {std::nullopt, std::nullopt, 24, wide, Size(24, 24)},
      {30, std::nullopt, 24, wide, Size(30, 24)},  // size stands in for the missing one only
      {60, std::nullopt, std::nullopt, wide, Size(60, 30)},
      {std::nullopt, 10, std::nullopt, wide, Size(20, 10)},
      // No natural size yet (loading) or none at all: what is not given is zero.
      {60, std::nullopt, std::nullopt, std::nullopt, Size(60, 0)},
      {std::nullopt, std::nullopt, std::nullopt, std::nullopt, Size(0, 0)},
      {60, std::nullopt, std::nullopt, Size(0, 40), Size(60, 0)},
      {std::nullopt, std::nullopt, std::nullopt, Size(0, 40), Size(0, 40)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(svgEffectiveSize(c.width, c.height, c.size, c.natural), c.expected)
        << "width " << c.width.value_or(-1) << " height " << c.height.value_or(-1) << " size " << c.size.value_or(-1);
  }
}

TEST_F(SvgImageTest, FitAndAlignmentPlaceAWideDrawingInASquareBox) {
  WidgetTester tester;
  struct Case {
    BoxFit fit;
    Alignment alignment;
    std::vector<std::pair<Offset, Color>> probes;  // logical points in the 100 × 100 box
  };
  const Case cases[] = {
      // 100 × 50, centred vertically.
      {BoxFit::contain, Alignment::center(), {{{5, 50}, kRed}, {{95, 50}, kBlue}, {{50, 20}, kClear}, {{50, 80}, kClear}}},
      {BoxFit::contain, Alignment::topCenter(), {{{5, 5}, kRed}, {{95, 45}, kBlue}, {{50, 60}, kClear}}},
      // 200 × 100: the middle half shows, half red, half blue; at the left edge, only red.
      {BoxFit::cover, Alignment::center(), {{{5, 5}, kRed}, {{45, 95}, kRed}, {{55, 5}, kBlue}, {{95, 95}, kBlue}}},
      {BoxFit::cover, Alignment::centerLeft(), {{{5, 5}, kRed}, {{95, 95}, kRed}}},
      // Stretched over the whole box.
      {BoxFit::fill, Alignment::center(), {{{5, 5}, kRed}, {{45, 95}, kRed}, {{55, 5}, kBlue}, {{95, 95}, kBlue}}},
      // Unscaled, 80 × 40.
      {BoxFit::none, Alignment::center(), {{{5, 50}, kClear}, {{15, 35}, kRed}, {{85, 65}, kBlue}, {{50, 25}, kClear}}},
      {BoxFit::none, Alignment::bottomRight(), {{{15, 80}, kClear}, {{25, 65}, kRed}, {{95, 95}, kBlue}, {{50, 55}, kClear}}},
  };
  for (const Case& c : cases) {
    tester.pumpWidget(Center({.child = SvgImage::string(kWide, {.size = 100, .alignment = c.alignment, .fit = c.fit})}));
    EXPECT_EQ(tester.getSize(find::byType<SvgImage>()), Size(100, 100));
    Image shot = tester.renderToImage(find::byType<SvgImage>());
    for (const auto& [at, colour] : c.probes) {
      EXPECT_TRUE(probe(shot, at, colour)) << "fit " << int(c.fit) << " alignment " << c.alignment.toString();
    }
  }
  EXPECT_TRUE(reports.empty());
}

TEST_F(SvgImageTest, TheTintRecoloursEveryPaintedPixelAndKeepsItsCoverage) {
  WidgetTester tester;
  auto shoot = [&](std::optional<Color> tint) {
    tester.pumpWidget(Center({.child = SvgImage::memory(bytesOf(kBadge), {.size = 40, .color = tint})}));
    return tester.renderToImage(find::byType<SvgImage>());
  };
  Image plain = shoot(std::nullopt), tinted = shoot(Color(0xFF00A050));
  ASSERT_EQ(plain.size(), tinted.size());
  auto a = plain.toRgba(), b = tinted.toRgba();
  int painted = 0, edges = 0;
  for (size_t i = 0; i < a.size(); i += 4) {
    ASSERT_NEAR(a[i + 3], b[i + 3], 1) << "coverage of pixel " << i / 4;
    if (b[i + 3] == 0) continue;
    ++painted;
    if (b[i + 3] < 250) ++edges;
    // The unpremultiplied colour is the tint's; rounding grows as coverage shrinks, so the faintest are skipped.
    if (b[i + 3] < 32) continue;
    int tolerance = 2 + 2 * 255 / b[i + 3];
    ASSERT_NEAR(b[i], 0x00, tolerance) << "pixel " << i / 4;
    ASSERT_NEAR(b[i + 1], 0xA0, tolerance) << "pixel " << i / 4;
    ASSERT_NEAR(b[i + 2], 0x50, tolerance) << "pixel " << i / 4;
  }
  EXPECT_GT(painted, 1000);
  EXPECT_GT(edges, 10) << "the circle's anti-aliased edge is tinted at its partial coverage";
  EXPECT_TRUE(probe(tinted, {38, 2}, kClear)) << "unpainted corners stay clear";
}

TEST_F(SvgImageTest, ARasterOfThePictureLooksLikeItsVectorsAndIsSharedBetweenWidgets) {
  auto entry = SvgPictureCache::instance().getNow(SvgSource::string(kBadge));
  struct Case {
    Offset at;  // logical; at ratio 3, whole and half device pixels give the same pixels, other fractions nearly
    int tolerance;
  };
  for (Case c : {Case{{10, 20}, 2}, Case{{10.5, 20.5}, 2}, Case{{10.2, 20.45}, 24}}) {
    Image shots[2];
    for (int raster = 0; raster < 2; ++raster) {
      CairoCanvas canvas(Size(64, 64), 3.0);
      canvas.translate(c.at.dx, c.at.dy);
      paintSvgPicture(canvas, Rect::fromLTWH(0, 0, 40, 30), entry->picture(), *entry->naturalSize(), BoxFit::contain,
                      Alignment::center(), Color(0xFF336699), raster ? 3.0 : 0.0);
      shots[raster] = canvas.toImage();
    }
    // Compared premultiplied: the colour of a nearly clear pixel says little.
    auto a = shots[0].toRgba(), b = shots[1].toRgba();
    int worst = 0;
    for (size_t i = 0; i < a.size(); ++i) {
      size_t alpha = i - i % 4 + 3;
      int pa = i == alpha ? a[i] : a[i] * a[alpha] / 255, pb = i == alpha ? b[i] : b[i] * b[alpha] / 255;
      worst = std::max(worst, std::abs(pa - pb));
    }
    EXPECT_LE(worst, c.tolerance) << "at " << c.at.toString();
  }

  svg::SvgRasterCache::instance().clear();
  WidgetTester tester;
  auto badge = [](std::optional<Color> tint) { return SvgImage::string(kBadge, {.size = 24, .color = tint}); };
  tester.pumpWidget(Column({.children = {badge(std::nullopt), badge(std::nullopt), badge(kRed)}}));
  EXPECT_EQ(tester.displayList().opsNamed("drawImageRect").size(), 3u);
  EXPECT_EQ(svg::SvgRasterCache::instance().size(), 2u) << "one raster per look, whatever the position";
  // Rotated, a raster would be resampled: the vectors are drawn instead.
  tester.pumpWidget(Center({.child = Transform({.transform = Matrix4::rotationZ(0.3), .child = badge(std::nullopt)})}));
  EXPECT_EQ(tester.displayList().opsNamed("drawPicture").size(), 1u);
  EXPECT_TRUE(tester.displayList().opsNamed("drawImageRect").empty());
  svg::SvgRasterCache::instance().setMaximumBytes(0);
  EXPECT_EQ(svg::SvgRasterCache::instance().bytes(), 0u);
  svg::SvgRasterCache::instance().setMaximumBytes(svg::SvgRasterCache::kDefaultMaximumBytes);
}

TEST_F(SvgImageTest, TheSemanticsLabelIsAnImageNodeAndNothingWhenEmpty) {
  WidgetTester tester;
  auto imageNodes = [&] {
    std::vector<std::string> labels;
    tester.semantics().visit([&](const SemanticsNode& n) {
      if (n.isImage) labels.push_back(n.label);
    });
    return labels;
  };
  tester.pumpWidget(Center({.child = SvgImage::string(kBadge, {.size = 24, .semanticLabel = "Badge"})}));
  EXPECT_EQ(imageNodes(), std::vector<std::string>{"Badge"});
  EXPECT_TRUE(find::bySemanticsLabel("Badge").exists());
  tester.pumpWidget(Center({.child = SvgImage::string(kBadge, {.size = 24, .semanticLabel = ""})}));
  EXPECT_TRUE(imageNodes().empty());
  tester.pumpWidget(Center({.child = SvgImage::string(kBadge, {.size = 24})}));
  EXPECT_TRUE(imageNodes().empty());
}

TEST_F(SvgImageTest, AnAssetShowsAnEmptyBoxOfItsEffectiveSizeUntilItHasLoaded) {
  struct Case {
    SvgImage::Args args;
    Size loading, loaded;
  };
  const Case cases[] = {
      {{.size = 40}, Size(40, 40), Size(40, 40)},
      {{.width = 60}, Size(60, 0), Size(60, 30)},
      {{}, Size(0, 0), Size(80, 40)},
  };
  for (const Case& c : cases) {
    SvgPictureCache::instance().clear();
    auto gated = std::make_shared<testing::GatedBundle>();
    gated->put("icons/wide.svg", bytesOf(kWide));
    setRootBundle(gated);
    WidgetTester tester;
    tester.pumpWidget(Center({.child = SvgImage::asset("icons/wide.svg", c.args)}));
    tester.pump(rt::Duration::milliseconds(100));
    EXPECT_EQ(tester.getSize(find::byType<SvgImage>()), c.loading);
    EXPECT_TRUE(drawsNothing(tester)) << "nothing drawn while loading";
    gated->open();

    // The widget's load is in flight; wait for the worker, then let the frames settle.
    tester.runAsync(SvgPictureCache::instance().precache(SvgSource::asset("icons/wide.svg")));
    tester.pumpAndSettle();
    EXPECT_EQ(tester.getSize(find::byType<SvgImage>()), c.loaded);
    Image shot = tester.renderToImage(find::byType<SvgImage>());
    EXPECT_TRUE(testing::pixelNear(shot, 3, shot.height() / 2, kRed, 3));
    EXPECT_TRUE(testing::pixelNear(shot, shot.width() - 3, shot.height() / 2, kBlue, 3));

    // Now cached: a new widget shows the picture in its first frame.
    tester.pumpWidget(Column({.children = {SvgImage::asset("icons/wide.svg", c.args), SizedBox({})}}));
    EXPECT_EQ(tester.getSize(find::byType<SvgImage>()), c.loaded);
  }
  EXPECT_TRUE(reports.empty());
}

TEST_F(SvgImageTest, AnOffscreenCaptureWaitsForTheAssetAndIsComplete) {
  // On the real clock, as a capture runs: a fake one would run the time-out before the worker's read returns.
  rt::EventLoop loop;
  OffscreenView view(Center({.child = SvgImage::asset("icons/wide.svg", {.width = 80})}),
                     {.logicalSize = Size(100, 100)});
  view.drawFrame();
  ASSERT_EQ(view.loads().pending().size(), 1u) << "the asset's load is registered with the capture";
  // As a capture does: wait for the loads (within a time-out), then draw what they changed.
  bool complete = true;
  try {
    loop.runUntil(rt::wait(view.loads().pending()).timeout(rt::Duration::seconds(10)));
  } catch (const rt::TimeoutException&) {
    complete = false;
  }
  loop.runUntilIdle();
  EXPECT_TRUE(view.needsFrame()) << "the load asked for a frame";
  for (int rounds = 0; view.needsFrame(); ++rounds) {
    if (rounds == 8) complete = false;  // never settles
    if (rounds == 8) break;
    view.drawFrame();
    loop.runUntilIdle();
  }
  EXPECT_TRUE(complete);
  EXPECT_TRUE(view.loads().pending().empty());
  Image shot = view.toImage();
  EXPECT_TRUE(testing::pixelNear(shot, 15, 50, kRed, 3));   // the box spans 10..90 × 30..70
  EXPECT_TRUE(testing::pixelNear(shot, 85, 50, kBlue, 3));
  EXPECT_TRUE(testing::pixelNear(shot, 50, 20, kClear, 3));
}

TEST_F(SvgImageTest, MissingOrMalformedDocumentsDrawNothingAndAreReportedOnce) {
  WidgetTester tester;
  auto missing = [] { return SvgImage::asset("icons/gone.svg", {.size = 24}); };
  for (int round = 0; round < 3; ++round) {
    // New states every round: each starts its own load.
    tester.pumpWidget(Column({.children = {missing(), missing(), SizedBox({.height = double(round)})}}),
                      rt::Duration::zero());
    tester.runAsync(SvgPictureCache::instance().precache(SvgSource::asset("icons/gone.svg")));
    tester.pumpAndSettle();
    tester.pumpWidget(SizedBox({}));
  }
  tester.pumpWidget(Column({.children = {missing(), missing()}}));
  tester.runAsync(SvgPictureCache::instance().precache(SvgSource::asset("icons/gone.svg")));
  tester.pumpAndSettle();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("icons/gone.svg"), std::string::npos);
  EXPECT_EQ(tester.getSize(find::byType<SvgImage>().first()), Size(24, 24));
  EXPECT_TRUE(drawsNothing(tester));

  for (const std::string& bad : {std::string("<svg"), std::string("hello"), std::string(""), std::string("<html/>")}) {
    tester.pumpWidget(Center({.child = SvgImage::string(bad, {.width = 30, .height = 20})}));
    EXPECT_EQ(tester.getSize(find::byType<SvgImage>()), Size(30, 20)) << bad;
    EXPECT_TRUE(drawsNothing(tester)) << bad;
  }
  // A document without a size draws nothing either.
  tester.pumpWidget(Center({.child = SvgImage::string(R"(<svg xmlns="http://www.w3.org/2000/svg"><rect width="5" height="5"/></svg>)", {.size = 20})}));
  EXPECT_TRUE(drawsNothing(tester));
  EXPECT_TRUE(tester.takeExceptions().empty()) << "a bad document is not a crash";
  EXPECT_EQ(reports.size(), 5u) << "each malformed text reported once";
}

TEST_F(SvgImageTest, AParsedAndModifiedDocumentIsDrawnAsItNowIs) {
  WidgetTester tester;
  auto original = SvgPictureCache::instance().getNow(SvgSource::string(kWide));
  auto modified = original->document()->clone();
  for (auto rect : modified->dom().first_child().children("rect")) rect.attribute("fill").set_value("#00ff00");
  tester.pumpWidget(Center({.child = SvgImage::document(modified, {.width = 80})}));
  Image shot = tester.renderToImage(find::byType<SvgImage>());
  EXPECT_TRUE(probe(shot, {20, 20}, Color(0xFF00FF00)));
  EXPECT_TRUE(probe(shot, {60, 20}, Color(0xFF00FF00)));
}

TEST_F(SvgImageTest, Golden) {
  // 80 × 40 on a pale band: a red disc at the left, a blue triangle at the right, so fills and crops show.
  const std::string scene = R"(<svg xmlns="http://www.w3.org/2000/svg" width="80" height="40">)"
                            R"(<rect width="80" height="40" rx="6" fill="#ffe082"/><circle cx="20" cy="20" r="14" fill="#e53935"/>)"
                            R"(<path d="M46 34 L62 6 L78 34 Z" fill="#1e88e5"/></svg>)";
  WidgetTester tester;
  auto cell = [](WidgetRef icon) {
    return Container({.width = 56, .height = 56, .color = Color(0xFFEEEEEE), .child = Center({.child = icon})});
  };
  tester.pumpWidget(Center({.child = RepaintBoundary({.child = Row({
      .mainAxisSize = MainAxisSize::min,
      .spacing = 4,
      .children = {cell(SvgImage::string(scene, {.size = 44})),
                   cell(SvgImage::string(scene, {.size = 44, .fit = BoxFit::cover})),
                   cell(SvgImage::string(scene, {.size = 44, .fit = BoxFit::fill})),
                   cell(SvgImage::string(scene, {.width = 44, .height = 30, .alignment = Alignment::centerRight(), .fit = BoxFit::none})),
                   cell(SvgImage::string(kBadge, {.size = 44})),
                   cell(SvgImage::string(kBadge, {.size = 44, .color = Color(0xFF2E7D32)}))},
  })})}));
  EXPECT_TRUE(tester.matchesGolden(find::byType<RepaintBoundary>(), testing::goldenPath("svg_image.png")));
}

}  // namespace
}  // namespace ui
