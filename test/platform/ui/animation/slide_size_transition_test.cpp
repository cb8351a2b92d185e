// Slide and size transitions: the child moves by fractions of its own size (hits follow it) and is clipped to
// a fraction of its extent, aligned as asked.
#include <gtest/gtest.h>

#include "platform/ui/animation/animation_controller.h"
#include "platform/ui/animation/tween.h"
#include "platform/ui/testing/widget_tester.h"
#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/gesture_detector.h"
#include "platform/ui/widgets/ticker_provider.h"
#include "platform/ui/widgets/transitions.h"

namespace ui {
namespace {

using testing::WidgetTester;
namespace find = testing::find;

rt::Duration millis(int64_t v) { return rt::Duration::milliseconds(v); }

TEST(SlideTransition, MovesByFractionsOfTheChildAndHitsFollow) {
  WidgetTester tester;
  PlainTickerProvider vsync;
  auto c = AnimationController::create(vsync, {.duration = millis(100)});
  int taps = 0;
  tester.pumpWidget(Align({.alignment = Alignment::topLeft(),
                           .child = SlideTransition({.position = OffsetTween::create(Offset(1, 0), Offset(0, 0.5))->animate(c),
                                                     .child = GestureDetector({.behavior = HitTestBehavior::opaque,
                                                                               .onTap = [&] { ++taps; },
                                                                               .child = SizedBox({.key = ValueKey("box"), .width = 100, .height = 40})})})}));
  EXPECT_EQ(tester.getRect(find::byKey(ValueKey("box"))), Rect::fromLTWH(100, 0, 100, 40));
  c->forward();
  tester.pump();
  tester.pump(millis(50));
  EXPECT_EQ(tester.getRect(find::byKey(ValueKey("box"))), Rect::fromLTWH(50, 10, 100, 40));
  tester.pump(millis(50));
  EXPECT_EQ(tester.getRect(find::byKey(ValueKey("box"))), Rect::fromLTWH(0, 20, 100, 40));
  tester.tapAt(Offset(10, 10));
  EXPECT_EQ(taps, 0) << "where the box was before it moved";
  tester.tapAt(Offset(10, 50));
  EXPECT_EQ(taps, 1);
}

TEST(SizeTransition, ClipsAlongItsAxisAndNeverGoesNegative) {
  WidgetTester tester;
  PlainTickerProvider vsync;
  auto c = AnimationController::create(vsync, {.duration = millis(100), .value = 0.5, .lowerBound = -1});
  tester.pumpWidget(Align({.alignment = Alignment::topLeft(),
                           .child = SizeTransition({.axisAlignment = 1.0,
                                                    .sizeFactor = c,
                                                    .child = SizedBox({.key = ValueKey("box"), .width = 100, .height = 80})})}));
  EXPECT_EQ(tester.getSize(find::byType<SizeTransition>()).height, 40);
  // Aligned to the end: the bottom half stays in view, so the child starts above the clip.
  EXPECT_EQ(tester.getRect(find::byKey(ValueKey("box"))).top, -40);
  c->setValue(-0.5);
  tester.pump();
  EXPECT_EQ(tester.getSize(find::byType<SizeTransition>()).height, 0);
  tester.pumpWidget(Align({.alignment = Alignment::topLeft(),
                           .child = SizeTransition({.axis = Axis::horizontal,
                                                    .sizeFactor = Tween<double>::create(0.25, 0.25)->animate(c),
                                                    .child = SizedBox({.width = 100, .height = 80})})}));
  EXPECT_EQ(tester.getSize(find::byType<SizeTransition>()).width, 25);
}

}  // namespace
}  // namespace ui
