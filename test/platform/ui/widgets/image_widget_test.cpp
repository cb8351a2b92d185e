// ImageWidget: sized from the image (and its scale), fitted and aligned in its box, from memory, files and asset
// bundles; a missing or corrupt image shows the placeholder and is reported once.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/ui/services/image_cache.h"
#include "platform/ui/testing/widget_tester.h"
#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/image.h"
#include "platform/ui/widgets/offscreen_view.h"
#include "test/support/fake_async.h"
#include "test/platform/ui/gated_bundle.h"
#include "test/platform/ui/painting/pixel_probe.h"

namespace ui {
namespace {

using testing::WidgetTester;
namespace find = testing::find;

std::vector<uint8_t> png(int w, int h, Color c) { return Image::filled(w, h, c).encodePng(); }

// Images load on a background worker: lets the loads started by this frame finish, then draws again.
void finishImageLoads(WidgetTester& tester) {
  for (const auto& load : imageCache().pendingLoads()) tester.runAsync(load);
  tester.pump();
}

void pumpLoaded(WidgetTester& tester, WidgetRef widget) {
  tester.pumpWidget(std::move(widget));
  finishImageLoads(tester);
}

// Captures asset issues and swaps in a bundle for one test.
struct AssetFixture : ::testing::Test {
  void SetUp() override {
    previousReporter = setAssetIssueReporter([this](const std::string& m) { reports.push_back(m); });
    previousBundle = setRootBundle(bundle);
    imageCache().clear();
  }
  void TearDown() override {
    setAssetIssueReporter(previousReporter);
    setRootBundle(previousBundle);
    imageCache().clear();
  }
  std::shared_ptr<MemoryAssetBundle> bundle = std::make_shared<MemoryAssetBundle>();
  std::vector<std::string> reports;
  AssetIssueReporter previousReporter;
  std::shared_ptr<AssetBundle> previousBundle;
};

using ImageWidgetTest = AssetFixture;

TEST_F(ImageWidgetTest, SizedFromTheImageAndTheGivenDimensions) {
  WidgetTester tester;
  auto bytes = png(40, 20, Color(0xFFFF0000));
  pumpLoaded(tester, Center({.child = ImageWidget::memory(bytes)}));
  EXPECT_EQ(tester.getSize(find::byType<RawImage>()), Size(40, 20));
  pumpLoaded(tester, Center({.child = ImageWidget::memory(bytes, {.width = 80})}));
  EXPECT_EQ(tester.getSize(find::byType<RawImage>()), Size(80, 40)) << "the aspect ratio is kept";
  pumpLoaded(tester, Center({.child = ImageWidget::memory(bytes, {.width = 30, .height = 30})}));
  EXPECT_EQ(tester.getSize(find::byType<RawImage>()), Size(30, 30));

  // A 3.0x asset variant is a third of its pixel size on screen.
  bundle->put("img/2.0x/bird.png", png(40, 40, Color(0xFF00FF00)));
  pumpLoaded(tester, Center({.child = ImageWidget::asset("img/bird.png")}));
  EXPECT_EQ(tester.getSize(find::byType<RawImage>()), Size(20, 20));
  EXPECT_TRUE(reports.empty());
}

TEST_F(ImageWidgetTest, FitAndAlignmentDecideWhatShows) {
  WidgetTester tester;
  // Four pixels in a row: red, red, blue, blue.
  std::vector<uint8_t> rgba = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
  auto bytes = Image::fromRgba(4, 1, rgba).encodePng();
  const Color red(0xFFFF0000), blue(0xFF0000FF), clear(0x00000000);
  struct Case {
    BoxFit fit;
    Alignment alignment;
    Offset probe;  // logical, inside the 100 × 100 box
    Color expected;
  };
  const Case cases[] = {
      {BoxFit::cover, Alignment::centerLeft(), {10, 50}, red},
      {BoxFit::cover, Alignment::centerLeft(), {90, 50}, red},
      {BoxFit::cover, Alignment::centerRight(), {10, 50}, blue},
      {BoxFit::contain, Alignment::topCenter(), {20, 10}, red},
      {BoxFit::contain, Alignment::topCenter(), {50, 60}, clear},
      {BoxFit::contain, Alignment::bottomCenter(), {90, 95}, blue},
      {BoxFit::fill, Alignment::center(), {10, 90}, red},
  };
  for (const auto& c : cases) {
    pumpLoaded(tester, Center({.child = SizedBox({.width = 100,
                                                 .height = 100,
                                                 .child = ImageWidget::memory(bytes, {.width = 100,
                                                                                      .height = 100,
                                                                                      .alignment = c.alignment,
                                                                                      .fit = c.fit,
                                                                                      .filterQuality = FilterQuality::none})})}));
    Image shot = tester.renderToImage(find::byType<RawImage>());
    EXPECT_TRUE(testing::pixelNear(shot, int(c.probe.dx * 3), int(c.probe.dy * 3), c.expected))
        << "fit " << int(c.fit) << " at " << c.probe.toString();
  }
}

TEST_F(ImageWidgetTest, MissingOrCorruptImagesShowThePlaceholderAndAreReportedOnce) {
  WidgetTester tester;
  auto missing = [] { return ImageWidget::asset("img/gone.png", {.width = 32, .height = 32}); };
  pumpLoaded(tester, Column({.children = {missing(), missing()}}));
  pumpLoaded(tester, Column({.children = {missing(), missing(), SizedBox({.height = 1})}}));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("img/gone.png"), std::string::npos);
  for (Element* e : find::byType<RawImage>().evaluate()) {
    EXPECT_TRUE(static_cast<const RawImage&>(e->widget()).args.image == placeholderImage());
  }
  EXPECT_EQ(tester.getSize(find::byType<RawImage>().first()), Size(32, 32));
  EXPECT_TRUE(testing::pixelNear(tester.renderToImage(find::byType<RawImage>().first()), 42, 42, Color(0xFFFF00FF)))
      << "the placeholder (16 × 16, centred) is magenta and grey";

  pumpLoaded(tester, ImageWidget::memory({'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}));
  EXPECT_EQ(reports.size(), 2u);
  EXPECT_NE(reports[1].find("Cannot decode"), std::string::npos);
  EXPECT_TRUE(tester.widget<RawImage>(find::byType<RawImage>()).args.image == placeholderImage());
  EXPECT_TRUE(tester.takeExceptions().empty()) << "a bad image is not a crash";
}

TEST_F(ImageWidgetTest, FromAFileAndWithASemanticLabel) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("direra_image_widget_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  Image::filled(12, 6, Color(0xFF336699)).writePng((dir / "pic.png").string());
  WidgetTester tester;
  pumpLoaded(tester, Center({.child = ImageWidget::file((dir / "pic.png").string(), {.semanticLabel = "Picture"})}));
  EXPECT_EQ(tester.getSize(find::byType<RawImage>()), Size(12, 6));
  EXPECT_TRUE(find::bySemanticsLabel("Picture").exists());
  pumpLoaded(tester, Center({.child = ImageWidget::file((dir / "nope.png").string())}));
  EXPECT_TRUE(tester.widget<RawImage>(find::byType<RawImage>()).args.image == placeholderImage());
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("nope.png"), std::string::npos);
  fs::remove_all(dir);
}

TEST_F(ImageWidgetTest, WhileLoadingAnEmptyBoxThenTheImageDecodedAtItsDecodeSize) {
  WidgetTester tester;
  // Held at the bundle, so the first frames are drawn while it loads.
  auto gated = std::make_shared<testing::GatedBundle>();
  gated->put("photo.png", png(400, 300, Color(0xFF00FF00)));
  setRootBundle(gated);
  tester.pumpWidget(Center({.child = ImageWidget::asset("photo.png", {.width = 50, .height = 40, .decodeWidth = 100})}));
  tester.pump();
  EXPECT_TRUE(tester.widget<RawImage>(find::byType<RawImage>()).args.image.isNull()) << "still decoding";
  EXPECT_EQ(tester.getSize(find::byType<RawImage>()), Size(50, 40));
  gated->open();
  finishImageLoads(tester);
  // A copy: the widget holding it goes at the next pump.
  Image shown = tester.widget<RawImage>(find::byType<RawImage>()).args.image;
  EXPECT_EQ(shown.width(), 100);
  EXPECT_EQ(shown.height(), 75);

  // Shown again (another element, same source and size): from the cache, in the first frame.
  tester.pumpWidget(Column({.children = {SizedBox({.height = 1}), ImageWidget::asset("photo.png", {.decodeWidth = 100})}}));
  EXPECT_TRUE(tester.widget<RawImage>(find::byType<RawImage>()).args.image == shown);
}

TEST_F(ImageWidgetTest, SwitchingSourceKeepsTheOldImageOnlyWithGaplessPlayback) {
  auto red = png(4, 4, Color(0xFFFF0000)), blue = png(4, 4, Color(0xFF0000FF)), green = png(4, 4, Color(0xFF00FF00));
  for (bool gapless : {true, false}) {
    WidgetTester tester;
    imageCache().clear();
    auto shown = [&] { return tester.widget<RawImage>(find::byType<RawImage>()).args.image; };
    pumpLoaded(tester, ImageWidget::memory(red, {.gaplessPlayback = gapless}));
    Image first = shown();
    ASSERT_EQ(first.pixelAt(0, 0), Color(0xFFFF0000));
    // The blue one is held at the bundle, so the frames below are drawn while it loads.
    auto gated = std::make_shared<testing::GatedBundle>();
    gated->put("blue.png", blue);
    setRootBundle(gated);
    tester.pumpWidget(ImageWidget::asset("blue.png", {.gaplessPlayback = gapless}));
    tester.pump();
    if (gapless) EXPECT_TRUE(shown() == first) << "the old image stays until the new one is ready";
    else EXPECT_TRUE(shown().isNull()) << "an empty box meanwhile";
    // Switched again before the blue one arrived: the late blue load must not show over the green one.
    tester.pumpWidget(ImageWidget::memory(green, {.gaplessPlayback = gapless}));
    gated->open();
    finishImageLoads(tester);
    EXPECT_EQ(shown().pixelAt(0, 0), Color(0xFF00FF00)) << "gapless " << gapless;
  }
}

TEST_F(ImageWidgetTest, ALoadFinishingAfterItsWidgetIsGoneTouchesNothing) {
  WidgetTester tester;
  // Held at the bundle, so the load is still running when the widget goes.
  auto gated = std::make_shared<testing::GatedBundle>();
  gated->put("late.png", png(300, 200, Color(0xFF123456)));
  setRootBundle(gated);
  tester.pumpWidget(ImageWidget::asset("late.png"));
  auto loads = imageCache().pendingLoads();
  ASSERT_EQ(loads.size(), 1u);
  tester.pumpWidget(SizedBox({.width = 10}));
  gated->open();
  for (const auto& load : loads) tester.runAsync(load);
  tester.pump();
  EXPECT_TRUE(tester.takeExceptions().empty());
  EXPECT_FALSE(find::byType<RawImage>().exists());
  EXPECT_EQ(imageCache().entryCount(), 1u) << "the decoded image still serves the next user";
}

TEST_F(ImageWidgetTest, AMissingAssetIsReportedOnceHoweverOftenItIsDrawn) {
  WidgetTester tester;
  for (int round = 0; round < 4; ++round) {
    // New elements each round (a changing key), so each loads the asset again.
    tester.pumpWidget(Column({.children = {ImageWidget::asset("assets/gone.png", {.key = ValueKey(round), .width = 8}),
                                           ImageWidget::asset("assets/gone.png", {.width = 8})}}));
    finishImageLoads(tester);
    tester.pump(rt::Duration::milliseconds(16));
  }
  EXPECT_EQ(reports.size(), 1u);
  EXPECT_TRUE(tester.widget<RawImage>(find::byType<RawImage>().first()).args.image == placeholderImage());
}

TEST_F(ImageWidgetTest, AnOffscreenCaptureWaitsForAnImageStillLoading) {
  rt::testing::FakeAsync fa;
  OffscreenView view(ImageWidget::memory(png(8, 8, Color(0xFF00FF00)), {.width = 8, .height = 8}),
                     {.logicalSize = Size(8, 8)});
  view.drawFrame();
  auto pending = view.loads().pending();
  ASSERT_EQ(pending.size(), 1u) << "the decode is registered with the capture";
  EXPECT_EQ(view.toImage().pixelAt(4, 4).alpha(), 0) << "nothing drawn yet";
  fa.run(rt::wait(pending));
  EXPECT_TRUE(view.needsFrame());
  view.drawFrame();
  EXPECT_TRUE(view.loads().pending().empty());
  EXPECT_EQ(view.toImage().pixelAt(4, 4), Color(0xFF00FF00));
}

TEST(FileAssetBundle, KeysCannotClimbOutOfTheRoot) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("direra_bundle_" + std::to_string(::getpid()));
  fs::create_directories(dir / "root" / "a");
  { std::ofstream(dir / "root" / "a" / "x.txt") << "inside"; }
  { std::ofstream(dir / "secret.txt") << "outside"; }
  FileAssetBundle bundle((dir / "root").string());
  EXPECT_EQ(bundle.loadString("a/x.txt"), "inside");
  EXPECT_EQ(bundle.loadString("a/../a/x.txt"), "inside");
  EXPECT_FALSE(bundle.load("../secret.txt"));
  EXPECT_FALSE(bundle.load((dir / "secret.txt").string()));
  EXPECT_FALSE(bundle.load("a/missing.txt"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace ui
