// A pan under several fingers moves with their average position, takes a finger that joins mid-way, and
// ends only when the last finger lifts.
#include <gtest/gtest.h>

#include "platform/ui/testing/widget_tester.h"
#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/gesture_detector.h"

namespace ui {
namespace {

using testing::WidgetTester;

TEST(MultiFingerPan, FollowsTheFocalPointAndEndsWithTheLastFinger) {
  WidgetTester tester;
  int starts = 0, ends = 0;
  Offset moved, lastFocal;
  tester.pumpWidget(GestureDetector({.behavior = HitTestBehavior::opaque,
                                     .onPanStart = [&](const DragStartDetails&) { ++starts; },
                                     .onPanUpdate =
                                         [&](const DragUpdateDetails& d) {
                                           moved = moved + d.delta;
                                           lastFocal = d.globalPosition;
                                         },
                                     .onPanEnd = [&](const DragEndDetails&) { ++ends; },
                                     .child = SizedBox::expand()}));
  auto a = tester.startGesture(Offset(100, 100));
  auto b = tester.startGesture(Offset(200, 100));
  // Only one finger moves: the focal point moves half as far.
  a.moveBy(Offset(0, 80));
  EXPECT_EQ(starts, 1);
  b.moveBy(Offset(0, 80));
  EXPECT_EQ(lastFocal, Offset(150, 180));
  auto c = tester.startGesture(Offset(150, 480));  // joins: the focal point jumps, nothing moves
  Offset before = moved;
  c.moveBy(Offset(30, 0));
  EXPECT_EQ(moved - before, Offset(10, 0));
  a.up();
  b.up();
  EXPECT_EQ(ends, 0) << "a finger is still down";
  c.moveBy(Offset(0, -20));
  EXPECT_EQ(moved - before, Offset(10, -20));
  c.up();
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(starts, 1);
}

}  // namespace
}  // namespace ui
