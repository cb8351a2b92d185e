// The visibility detector: fractions through positions, clips, transforms, offstage and indexed stacks; the
// batching of reports after frames, reports only on change, and the final 0 on removal.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/testing/widget_tester.h"
#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/scroll_view.h"
#include "platform/ui/widgets/visibility_detector.h"

namespace ui {
namespace {

using testing::WidgetTester;

class VisibilityDetectorTest : public ::testing::Test {
 protected:
  void SetUp() override { controller().setUpdateInterval(rt::Duration::zero()); }
  void TearDown() override { controller().setUpdateInterval(rt::Duration::milliseconds(500)); }
  static VisibilityDetectorController& controller() { return VisibilityDetectorController::instance(); }

  // A 100 × 100 detected box at (left, top) of the screen, wrapped by `wrap`.
  WidgetRef scene(double left, double top, std::function<WidgetRef(WidgetRef)> wrap = nullptr) {
    WidgetRef detected = VisibilityDetector({.key = ValueKey("v"),
                                             .onVisibilityChanged = [this](const VisibilityInfo& i) { reports.push_back(i); },
                                             .child = SizedBox({.width = 100, .height = 100})});
    if (wrap) detected = wrap(detected);
    return Stack({.children = {Positioned({.left = left, .top = top, .child = detected})}});
  }
  std::vector<double> fractions() const {
    std::vector<double> out;
    for (auto& r : reports) out.push_back(r.visibleFraction);
    return out;
  }
  std::vector<VisibilityInfo> reports;
};

TEST_F(VisibilityDetectorTest, FractionFollowsScreenEdgesClipsTransformsAndOffstage) {
  struct Case {
    const char* what;
    double left, top;
    std::function<WidgetRef(WidgetRef)> wrap;
    double expected;
  };
  std::vector<Case> cases = {
      {"whole box on screen", 10, 10, nullptr, 1.0},
      {"half past the right edge", 325, 10, nullptr, 0.5},
      {"a quarter past the bottom-left corner", -50, 762, nullptr, 0.25},
      {"a clip to the left 30 wide",
       10, 10,
       [](WidgetRef c) {
         return ClipRect({.child = SizedBox({.width = 30,
                                             .height = 100,
                                             .child = OverflowBox({.maxWidth = 100, .alignment = Alignment::topLeft(), .child = c})})});
       },
       0.3},
      {"moved half off screen by a transform", 10, 10,
       [](WidgetRef c) { return Transform::translate({.offset = Offset(-60, 0), .child = c}); }, 0.5},
      {"offstage", 10, 10, [](WidgetRef c) { return Offstage({.offstage = true, .child = c}); }, 0.0},
      {"fully transparent", 10, 10, [](WidgetRef c) { return Opacity({.opacity = 0, .child = c}); }, 0.0},
      {"the hidden child of an indexed stack", 10, 10,
       [](WidgetRef c) { return IndexedStack({.index = 0, .children = {SizedBox({.width = 1, .height = 1}), c}}); }, 0.0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    WidgetTester tester;
    reports.clear();
    tester.pumpWidget(scene(c.left, c.top, c.wrap));
    VisibilityInfo info = computeVisibility(tester.renderObject<RenderVisibilityDetector>(testing::find::byKey(ValueKey("v"), false)));
    EXPECT_NEAR(info.visibleFraction, c.expected, 1e-9);
    // The first measure of a hidden box has nothing to report; a visible one reports at the end of the frame.
    if (c.expected == 0) EXPECT_TRUE(reports.empty()) << (reports.empty() ? 0 : reports[0].visibleFraction) << " n=" << reports.size();
    else ASSERT_EQ(fractions(), std::vector<double>{info.visibleFraction});
  }
}

TEST_F(VisibilityDetectorTest, ReportsOnlyChangesAndAFinalZeroOnRemoval) {
  WidgetTester tester;
  tester.pumpWidget(scene(10, 10));
  EXPECT_EQ(fractions(), std::vector<double>{1.0});
  ASSERT_EQ(reports[0].key, ValueKey("v"));
  EXPECT_EQ(reports[0].size, Size(100, 100));
  EXPECT_EQ(reports[0].visibleGlobalBounds, Rect::fromLTWH(10, 10, 100, 100));

  tester.pumpWidget(scene(10, 10));  // a rebuild that changes nothing
  tester.pump();
  EXPECT_EQ(fractions(), std::vector<double>{1.0});

  tester.pumpWidget(scene(325, 10));
  tester.pumpWidget(scene(400, 10));
  tester.pumpWidget(scene(325, 10));
  EXPECT_EQ(fractions(), (std::vector<double>{1.0, 0.5, 0.0, 0.5}));

  tester.pumpWidget(SizedBox({.width = 10}));
  EXPECT_EQ(fractions(), (std::vector<double>{1.0, 0.5, 0.0, 0.5, 0.0}));
  EXPECT_EQ(controller().detectorCount(), 0u);
}

TEST_F(VisibilityDetectorTest, BatchesReportsOverTheUpdateInterval) {
  controller().setUpdateInterval(rt::Duration::milliseconds(500));
  WidgetTester tester;
  tester.pumpWidget(scene(10, 10));
  EXPECT_TRUE(reports.empty());
  tester.pumpWidget(scene(325, 10), rt::Duration::milliseconds(200));
  EXPECT_TRUE(reports.empty());
  tester.pump(rt::Duration::milliseconds(300));
  // One report with the latest measure of the batch.
  EXPECT_EQ(fractions(), std::vector<double>{0.5});

  // Moved away and back within one batch: nothing changed from what was reported.
  tester.pumpWidget(scene(400, 10));
  tester.pumpWidget(scene(325, 10));
  tester.pump(rt::Duration::milliseconds(600));
  EXPECT_EQ(fractions(), std::vector<double>{0.5});

  // notifyNow delivers without waiting.
  tester.pumpWidget(scene(10, 10));
  controller().notifyNow();
  EXPECT_EQ(fractions(), (std::vector<double>{0.5, 1.0}));
}

TEST_F(VisibilityDetectorTest, ReportsAfterScrollingWithoutRepaintingTheDetector) {
  // A repaint boundary keeps the detector's own paint from running when only an ancestor moves, so measures
  // must not depend on the detector being repainted.
  WidgetTester tester;
  auto wrap = [](WidgetRef c) { return RepaintBoundary({.child = c}); };
  tester.pumpWidget(scene(10, 10, wrap));
  tester.pumpWidget(scene(325, 10, wrap));
  EXPECT_EQ(fractions(), (std::vector<double>{1.0, 0.5}));
}

TEST_F(VisibilityDetectorTest, FollowsAScrollViewportsClip) {
  // A 200-high viewport at the top of the screen; the detected 100-high box starts 150 down its content.
  WidgetTester tester;
  auto controller = ScrollController::create();
  tester.pumpWidget(Align({.alignment = Alignment::topLeft(),
                           .child = SizedBox({.width = 100,
                                              .height = 200,
                                              .child = SingleChildScrollView({.controller = controller,
                                                                              .child = Column({.children = {
                                                                                  SizedBox({.height = 150}),
                                                                                  VisibilityDetector({.key = ValueKey("v"),
                                                                                                      .onVisibilityChanged = [this](const VisibilityInfo& i) { reports.push_back(i); },
                                                                                                      .child = SizedBox({.width = 100, .height = 100})}),
                                                                                  SizedBox({.height = 1000}),
                                                                              }})})})}));
  controller->jumpTo(100);
  tester.pump();
  controller->jumpTo(300);
  tester.pump();
  EXPECT_EQ(fractions(), (std::vector<double>{0.5, 1.0, 0.0}));
}

TEST_F(VisibilityDetectorTest, ACallbackThatThrowsIsReportedAndOthersStillRun) {
  WidgetTester tester;
  int good = 0;
  tester.pumpWidget(Column({.children = {
                                VisibilityDetector({.key = ValueKey("bad"),
                                                    .onVisibilityChanged = [](const VisibilityInfo&) { throw std::runtime_error("boom"); },
                                                    .child = SizedBox({.width = 10, .height = 10})}),
                                VisibilityDetector({.key = ValueKey("good"),
                                                    .onVisibilityChanged = [&good](const VisibilityInfo&) { ++good; },
                                                    .child = SizedBox({.width = 10, .height = 10})}),
                            }}));
  EXPECT_EQ(good, 1);
  EXPECT_EQ(tester.takeExceptions().size(), 1u);
}

}  // namespace
}  // namespace ui
