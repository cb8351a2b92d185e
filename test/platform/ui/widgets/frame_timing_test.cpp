// Frame timings on the fake clock: five ordered stamps per drawn frame, measuring what the frame spent in
// build and raster, delivered in batches no closer than the batch interval.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/ui/testing/widget_tester.h"
#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/provider.h"
#include "platform/ui/widgets/text.h"

namespace ui {
namespace {

using testing::WidgetTester;

rt::Duration millis(int64_t v) { return rt::Duration::milliseconds(v); }

TEST(FrameTimings, FiveOrderedStampsPerFrameDeliveredInBatches) {
  WidgetTester tester;
  auto counter = std::make_shared<ValueNotifier<int>>(0);
  // Building costs 3 ms and rasterising 2 ms of fake time, so each phase has a known length.
  tester.pumpWidget(ValueListenableBuilder<int>({.valueListenable = counter,
                                                 .builder = [&](BuildContext&, const int& v, const WidgetRef&) -> WidgetRef {
                                                   tester.clock().advance(millis(3));
                                                   return Text("frame " + std::to_string(v));
                                                 }}));
  tester.binding().setRasterizer([&] { tester.clock().advance(millis(2)); });
  std::vector<std::vector<FrameTiming>> batches;
  std::vector<int64_t> deliveredAt;
  int id = tester.binding().addTimingsCallback([&](const std::vector<FrameTiming>& t) {
    batches.push_back(t);
    deliveredAt.push_back(rt::clock().monotonicMicros());
  });

  constexpr int kFrames = 30;
  for (int i = 1; i <= kFrames; ++i) {
    counter->setValue(i);
    tester.pump(millis(16));
  }
  tester.elapse(millis(200));  // the last batch, without drawing another frame

  std::vector<FrameTiming> all;
  for (const auto& b : batches) all.insert(all.end(), b.begin(), b.end());
  // Every frame drawn after the listener was added, once.
  ASSERT_EQ(all.size(), size_t(kFrames));
  for (size_t i = 0; i < all.size(); ++i) {
    const FrameTiming& t = all[i];
    SCOPED_TRACE(i);
    EXPECT_LE(t.vsyncStart, t.buildStart);
    EXPECT_LE(t.buildStart, t.buildFinish);
    EXPECT_LE(t.buildFinish, t.rasterStart);
    EXPECT_LE(t.rasterStart, t.rasterFinish);
    EXPECT_EQ(t.rasterMicros(), 2000);
    EXPECT_EQ(t.buildMicros(), 3000);
    if (i > 0) {
      EXPECT_GT(t.vsyncStart, all[i - 1].rasterFinish);
    }
  }
  // About 30 × 21 ms of frames: a handful of batches, never two within the interval.
  EXPECT_GE(batches.size(), 5u);
  EXPECT_LT(batches.size(), all.size() / 2);
  for (size_t i = 1; i < deliveredAt.size(); ++i)
    EXPECT_GE(deliveredAt[i] - deliveredAt[i - 1], Scheduler::kTimingsBatchMicros);

  tester.binding().removeTimingsCallback(id);
  size_t before = batches.size();
  tester.pump(millis(16));
  tester.elapse(millis(200));
  EXPECT_EQ(batches.size(), before) << "a removed listener hears nothing";
}

}  // namespace
}  // namespace ui
