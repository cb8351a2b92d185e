// Off-screen capture: PNG size from logical size × pixel ratio, the drawn pixels, waiting for loads (and giving
// up after 10 s), the rebuild round limit, errors reaching the caller; the GIF palette; the image precache.
#include <gtest/gtest.h>

#include <memory>

#include "lib/util/base64.h"
#include "lib/util/gif_palette.h"
#include "lib/util/ui/image_precache.h"
#include "lib/util/ui/widget_capture.h"
#include "platform/runtime/timer.h"
#include "platform/ui/painting/image.h"
#include "platform/ui/services/asset_bundle.h"
#include "platform/ui/services/image_cache.h"
#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/image.h"
#include "platform/ui/widgets/offscreen_view.h"
#include "test/support/fake_async.h"
#include "test/support/fake_util_sources.h"
#include "test/support/fake_widget_prompt_source.h"

namespace direra {
namespace {

using ui::Color;
using ui::Size;

ui::Image decode(const std::vector<uint8_t>& png) { return ui::Image::decodePng(png); }

// Red left half, blue right half.
ui::WidgetRef twoColours() {
  return ui::Row({.crossAxisAlignment = ui::CrossAxisAlignment::stretch,
                  .children = {ui::Expanded({.child = ui::ColoredBox({.color = Color(0xFFFF0000)})}),
                               ui::Expanded({.child = ui::ColoredBox({.color = Color(0xFF0000FF)})})}});
}

// Registers a load with the off-screen view on its first build, and shows green once the load finished.
class LoadingBox final : public ui::StatefulWidget {
 public:
  explicit LoadingBox(rt::Future<void> load) : load(std::move(load)) {}
  rt::Future<void> load;
  std::shared_ptr<ui::State> createState() const override;
};
class LoadingBoxState final : public ui::StateOf<LoadingBox> {
 public:
  void initState() override {
    if (auto* loads = ui::OffscreenLoads::maybeOf(context())) loads->track(widget().load);
    widget().load.then(guard([this] { setState([this] { _loaded = true; }); }));
  }
  ui::WidgetRef build(ui::BuildContext&) override {
    return ui::ColoredBox({.color = _loaded ? Color(0xFF00FF00) : Color(0xFF000000)});
  }

 private:
  bool _loaded = false;
};
std::shared_ptr<ui::State> LoadingBox::createState() const { return std::make_shared<LoadingBoxState>(); }

// Asks for a rebuild after every build, so it never settles.
class Restless final : public ui::StatefulWidget {
 public:
  std::shared_ptr<ui::State> createState() const override;
};
class RestlessState final : public ui::StateOf<Restless> {
 public:
  ui::WidgetRef build(ui::BuildContext&) override {
    ++builds;
    rt::Timer::run(guard([this] { setState(); }));
    auto done = rt::Future<void>::value();
    done.then(guard([this] { setState(); }));
    return ui::SizedBox({});
  }
  static inline int builds = 0;
};
std::shared_ptr<ui::State> Restless::createState() const { return std::make_shared<RestlessState>(); }

class ThrowsInLayout final : public ui::SingleChildRenderObjectWidget {
 public:
  ThrowsInLayout() : ui::SingleChildRenderObjectWidget({}, nullptr) {}
  class Box final : public ui::RenderProxyBox {
   public:
    void performLayout() override { throw std::runtime_error("layout failed"); }
  };
  std::unique_ptr<ui::RenderObject> createRenderObject(ui::BuildContext&) const override { return std::make_unique<Box>(); }
};

TEST(WidgetCapture, PngHasTheLogicalSizeTimesThePixelRatio) {
  rt::testing::FakeAsync fa;
  EXPECT_TRUE(canRasterizeOffscreen());
  struct Case {
    std::optional<double> override;
    bool flag;
    int width, height;
  };
  for (Case c : {Case{std::nullopt, true, 40, 20}, Case{std::nullopt, false, 120, 60}, Case{2.0, true, 80, 40}}) {
    WidgetCapture capture = fa.run(convertWidgetIntoCapture(twoColours(), c.flag, rt::Duration::zero(), Size(40, 20), c.override));
    EXPECT_TRUE(capture.isComplete);
    ui::Image image = decode(capture.png);
    EXPECT_EQ(image.width(), c.width);
    EXPECT_EQ(image.height(), c.height);
    auto rgba = image.toRgba();
    // Top-left pixel red, top-right blue.
    EXPECT_EQ(rgba[0], 255);
    EXPECT_EQ(rgba[2], 0);
    size_t right = size_t(image.width() - 1) * 4;
    EXPECT_EQ(rgba[right], 0);
    EXPECT_EQ(rgba[right + 2], 255);
  }
  // convertWidgetIntoBytes uses the screen's ratio (3 without a window) unless overridden.
  auto bytes = fa.run(convertWidgetIntoBytes(twoColours(), {.targetLogicalSize = Size(10, 5)}));
  EXPECT_EQ(decode(bytes).width(), 30);
  bytes = fa.run(convertWidgetIntoBytes(twoColours(), {.targetLogicalSize = Size(10, 5), .pixelRatioOverride = 1.5}));
  EXPECT_EQ(decode(bytes).height(), 8);  // 7.5 device pixels round up
  // Without a size: the screen's.
  bytes = fa.run(convertWidgetIntoBytes(twoColours(), true, rt::Duration::zero(), std::nullopt));
  EXPECT_EQ(decode(bytes).width(), 375);
  EXPECT_EQ(decode(bytes).height(), 812);
}

TEST(WidgetCapture, WaitsForAnImageStillDecoding) {
  rt::testing::FakeAsync fa;
  ui::imageCache().clear();
  auto png = ui::Image::filled(6, 6, Color(0xFF00FF00)).encodePng();
  WidgetCapture capture = fa.run(convertWidgetIntoCapture(ui::ImageWidget::memory(png, {.width = 4, .height = 4}), true,
                                                          rt::Duration::zero(), Size(4, 4)));
  EXPECT_TRUE(capture.isComplete);
  EXPECT_EQ(decode(capture.png).pixelAt(2, 2), Color(0xFF00FF00)) << "drawn after the decode";
  ui::imageCache().clear();
}

TEST(WidgetCapture, WaitsForLoadsThenTheDelay) {
  rt::testing::FakeAsync fa;
  rt::Completer<void> load;
  auto f = convertWidgetIntoCapture(LoadingBox(load.future()), true, rt::Duration::milliseconds(200), Size(4, 4));
  fa.elapse(rt::Duration::seconds(3));
  EXPECT_FALSE(f.isCompleted());
  load.complete();
  fa.elapse(rt::Duration::milliseconds(199));
  EXPECT_FALSE(f.isCompleted());
  WidgetCapture capture = fa.run(f);
  EXPECT_TRUE(capture.isComplete);
  auto rgba = decode(capture.png).toRgba();
  EXPECT_EQ(rgba[1], 255);  // green: drawn after the load
}

TEST(WidgetCapture, GivesUpOnLoadsAfterTenSecondsAndSaysItIsIncomplete) {
  rt::testing::FakeAsync fa;
  rt::Completer<void> never;
  auto f = convertWidgetIntoCapture(LoadingBox(never.future()), true, rt::Duration::zero(), Size(4, 4));
  fa.elapse(rt::Duration::milliseconds(9999));
  EXPECT_FALSE(f.isCompleted());
  fa.elapse(rt::Duration::milliseconds(1));
  WidgetCapture capture = fa.run(f);
  EXPECT_FALSE(capture.isComplete);
  EXPECT_EQ(decode(capture.png).toRgba()[1], 0);  // still the loading look
}

TEST(WidgetCapture, StopsRebuildingAfterEightRounds) {
  rt::testing::FakeAsync fa;
  RestlessState::builds = 0;
  WidgetCapture capture = fa.run(convertWidgetIntoCapture(Restless(), true, rt::Duration::zero(), Size(4, 4)));
  EXPECT_FALSE(capture.isComplete);
  EXPECT_EQ(RestlessState::builds, 1 + kCaptureMaxRounds);
  EXPECT_FALSE(capture.png.empty());
}

TEST(WidgetCapture, RenderingErrorsReachTheCaller) {
  rt::testing::FakeAsync fa;
  EXPECT_THROW(fa.run(convertWidgetIntoBytes(ThrowsInLayout(), {.targetLogicalSize = Size(4, 4)})), std::runtime_error);
  EXPECT_THROW(fa.run(convertWidgetIntoCapture(twoColours(), true, rt::Duration::zero(), Size(0, 4))), std::invalid_argument);
}

TEST(WidgetCapture, Base64IsThePngAfterTheDelay) {
  rt::testing::FakeAsync fa;
  auto f = convertWidgetIntoBase64(ui::SizedBox({.width = 1, .height = 1}));
  fa.elapse(rt::Duration::milliseconds(199));
  EXPECT_FALSE(f.isCompleted());
  std::string text = fa.run(f);
  std::string png = base64Decode(text);
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
}

// ---- GIF palette ----

std::vector<uint8_t> strip(const std::vector<std::array<uint8_t, 3>>& colours, size_t eachCount) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < eachCount; ++i)
    for (const auto& c : colours) out.insert(out.end(), {c[0], c[1], c[2], 255});
  return out;
}

TEST(GifPalette, LearnsTheColoursOfTheStrip) {
  std::vector<std::array<uint8_t, 3>> colours = {{250, 10, 10}, {10, 10, 250}, {20, 200, 40}, {240, 240, 240}};
  GifPaletteRequest request{.pixels = strip(colours, 4000)};
  rt::testing::FakeAsync fa;
  std::vector<uint8_t> palette = fa.run(buildGifPalette(request));
  ASSERT_EQ(palette.size(), 255u * 3);
  for (const auto& c : colours) {
    int i = nearestPaletteIndex(palette, c[0], c[1], c[2]);
    int d = std::abs(palette[i * 3] - c[0]) + std::abs(palette[i * 3 + 1] - c[1]) + std::abs(palette[i * 3 + 2] - c[2]);
    EXPECT_LE(d, 12) << int(c[0]) << "," << int(c[1]) << "," << int(c[2]);
  }
  // The same strip gives the same palette.
  EXPECT_EQ(trainGifPalette(request), palette);
}

TEST(GifPalette, SmallStripsAndBadRequests) {
  // Fewer pixels than the sampling step: every pixel is used.
  GifPaletteRequest small{.pixels = {200, 100, 50, 200, 100, 50}, .channels = 3, .colors = 16};
  auto palette = trainGifPalette(small);
  ASSERT_EQ(palette.size(), 16u * 3);
  int i = nearestPaletteIndex(palette, 200, 100, 50);
  EXPECT_LE(std::abs(palette[i * 3] - 200) + std::abs(palette[i * 3 + 1] - 100) + std::abs(palette[i * 3 + 2] - 50), 40);

  EXPECT_THROW(trainGifPalette({.pixels = {}}), std::invalid_argument);
  EXPECT_THROW(trainGifPalette({.pixels = {1, 2, 3}}), std::invalid_argument);  // not whole RGBA pixels
  EXPECT_THROW(trainGifPalette({.pixels = {1, 2, 3, 4}, .colors = 300}), std::invalid_argument);
  EXPECT_THROW(trainGifPalette({.pixels = {1, 2, 3, 4}, .samplingFactor = 0}), std::invalid_argument);
  rt::testing::FakeAsync fa;
  EXPECT_THROW(fa.run(buildGifPalette({.pixels = {}})), std::invalid_argument);
}

// ---- precache ----

TEST(ImagePrecache, DecodesThePromptScreenshotsOnlyWhenThePromptIsDue) {
  auto bundle = std::make_shared<ui::MemoryAssetBundle>();
  bundle->put("assets/home_widget.png", ui::Image::filled(2, 3, Color(0xFF00FF00)).encodePng());
  auto previous = ui::setRootBundle(bundle);
  testing::ScopedInstall<InstalledWidgetPromptSource, testing::FakeWidgetPromptSource> source;
  source->screenshots = {"assets/home_widget.png"};
  clearPrecachedImages();
  rt::testing::FakeAsync fa;
  ui::OffscreenView view(ui::SizedBox({}), {});
  ui::BuildContext& context = *view.rootElement();

  fa.run(precacheAllImages(context));
  EXPECT_EQ(source->checks, 1);
  EXPECT_FALSE(precachedImage("assets/home_widget.png"));

  source->due = true;
  fa.run(precacheAllImages(context));
  auto image = precachedImage("assets/home_widget.png");
  ASSERT_TRUE(image);
  EXPECT_EQ(image->image.height(), 3);
  EXPECT_FALSE(image->isPlaceholder);
  clearPrecachedImages();
  ui::setRootBundle(previous);
}

}  // namespace
}  // namespace direra
