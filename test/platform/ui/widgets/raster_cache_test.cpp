// The raster cache under a composited tester: a complex unchanged boundary is rasterised once and blitted while
// it scrolls, dropped when its picture or the pixel ratio changes, never above its byte cap, and the composited
// frame matches the full render.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/rendering/raster_cache.h"
#include "platform/ui/testing/widget_tester.h"
#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/provider.h"
#include "platform/ui/widgets/scroll_view.h"
#include "platform/ui/widgets/text.h"
#include "test/platform/ui/painting/pixel_probe.h"

namespace ui {
namespace {

using testing::WidgetTester;
namespace find = testing::find;

// Six cards with shadows, each behind its own boundary, in a scroll view; card 0's colour follows `tint`.
WidgetRef cards(std::shared_ptr<ScrollController> controller, std::shared_ptr<ValueNotifier<int>> tint) {
  std::vector<WidgetRef> children;
  for (int i = 0; i < 6; ++i) {
    auto card = [i](Color color) {
      return RepaintBoundary({.key = ValueKey("card" + std::to_string(i)),
                              .child = Container({.height = 90,
                                                  .margin = EdgeInsets::all(12),
                                                  .decoration = {.color = color,
                                                                 .borderRadius = BorderRadius::circular(16),
                                                                 .boxShadow = {{.color = Color(0x40000000),
                                                                                .offset = Offset(0, 4),
                                                                                .blurRadius = 12}}},
                                                  .child = Text("Card " + std::to_string(i))})});
    };
    if (i == 0) {
      children.push_back(ValueListenableBuilder<int>(
          {.valueListenable = tint, .builder = [card](BuildContext&, const int& v, const WidgetRef&) -> WidgetRef {
             return card(v ? Color(0xFFFFE0E0) : Color(0xFFFFFFFF));
           }}));
    } else {
      children.push_back(card(Color(0xFFFFFFFF)));
    }
  }
  return Directionality({.textDirection = TextDirection::ltr,
                         .child = SingleChildScrollView({.controller = controller, .child = Column({.children = children})})});
}

struct Scene {
  WidgetTester tester{{.size = Size(200, 400), .devicePixelRatio = 2}};
  std::shared_ptr<ScrollController> controller = ScrollController::create();
  std::shared_ptr<ValueNotifier<int>> tint = std::make_shared<ValueNotifier<int>>(0);
  Scene() {
    tester.setCompositing(true);
    tester.pumpWidget(cards(controller, tint));
  }
  void scrollTo(double offset) {
    controller->jumpTo(offset);
    tester.pump();
  }
  RasterCache::Stats stats() const { return tester.rasterCacheStats(); }
};

TEST(RasterCache, AComplexUnchangedLayerIsRasterisedOnceAndBlittedWhileItScrolls) {
  Scene s;
  EXPECT_EQ(s.stats().misses, 0) << "a layer seen for one frame is not cached yet";
  s.scrollTo(10.3);
  auto second = s.stats();
  EXPECT_GE(second.misses, 3) << "the cards in view are rasterised on their second frame";
  EXPECT_GT(second.bytes, 0u);
  for (int i = 1; i <= 6; ++i) s.scrollTo(10.3 + 7.1 * i);
  auto later = s.stats();
  EXPECT_GE(later.hits, 6 * second.misses);
  EXPECT_LE(later.misses, second.misses + 2) << "only cards coming into view are rasterised";
  EXPECT_LE(testing::maxChannelDifference(s.tester.compositedImage(), s.tester.renderToImage()), 1);
}

TEST(RasterCache, AnEntryIsDroppedWhenItsPictureChanges) {
  Scene s;
  s.scrollTo(0.5);
  s.scrollTo(1);
  auto before = s.stats();
  s.tint->setValue(1);  // card 0 re-records
  s.tester.pump();
  auto changed = s.stats();
  EXPECT_LT(changed.entries, before.entries) << "the old picture's entry is gone";
  EXPECT_LT(changed.bytes, before.bytes);
  s.scrollTo(1.5);  // the new picture's second frame
  EXPECT_EQ(s.stats().misses, changed.misses + 1);
  EXPECT_EQ(s.stats().entries, before.entries);
  EXPECT_LE(testing::maxChannelDifference(s.tester.compositedImage(), s.tester.renderToImage()), 1);
}

TEST(RasterCache, AnotherPixelRatioRasterisesAgain) {
  Scene s;
  s.scrollTo(1);
  s.scrollTo(2);
  auto atTwo = s.stats();
  MediaQueryData data = s.tester.binding().platformData();
  data.size = Size(200, 400);
  data.devicePixelRatio = 3;
  s.tester.binding().setPlatformData(data);
  s.tester.pump();
  s.tester.pump();
  auto atThree = s.stats();
  EXPECT_GE(atThree.misses, atTwo.misses + int64_t(atTwo.entries));
  EXPECT_GT(atThree.bytes, atTwo.bytes) << "larger images at the larger ratio";
}

TEST(RasterCache, StaysUnderItsByteCap) {
  Scene s;
  s.tester.rasterCache()->setByteCap(400 << 10);
  for (int i = 1; i <= 20; ++i) {
    s.scrollTo(9.5 * i);
    EXPECT_LE(s.stats().bytes, size_t(400) << 10);
  }
  EXPECT_GT(s.stats().evictions, 0) << "a cap of about two cards";
  EXPECT_LE(testing::maxChannelDifference(s.tester.compositedImage(), s.tester.renderToImage()), 1);
}

TEST(RasterCache, ABoundaryRasterisesToAnImageAtAPixelRatio) {
  Scene s;
  auto& boundary = s.tester.renderObject<RenderObject>(find::byKey(ValueKey("card2")));
  Image image = boundaryToImage(boundary, 3);
  Size size = s.tester.getSize(find::byKey(ValueKey("card2")));
  EXPECT_EQ(image.width(), int(std::ceil(size.width * 3)));
  EXPECT_EQ(image.height(), int(std::ceil(size.height * 3)));
  EXPECT_EQ(image.pixelAt(image.width() / 2, image.height() / 2).alpha(), 255) << "the card itself";
}

}  // namespace
}  // namespace ui
