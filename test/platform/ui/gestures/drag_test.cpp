// Drags in the arena: the slop decides between a tap and a drag, axes pick their own movement (an outer
// vertical drag wins a vertical move over an inner horizontal one), pans need twice the slop, updates add up,
// and flings end with the pointer's velocity.
#include <gtest/gtest.h>

#include "platform/ui/gestures/velocity_tracker.h"
#include "platform/ui/testing/widget_tester.h"
#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/gesture_detector.h"

namespace ui {
namespace {

using testing::WidgetTester;
namespace find = testing::find;

WidgetRef filled(const char* key, double w, double h) {
  return SizedBox({.key = ValueKey(key), .width = w, .height = h, .child = ColoredBox({.color = Color(0xFF9E9E9E)})});
}

struct Log {
  int taps = 0, starts = 0, ends = 0, cancels = 0;
  Offset moved;
  std::optional<DragEndDetails> end;
};

WidgetRef verticalWithTap(Log& log, DragStartBehavior behavior = DragStartBehavior::start) {
  return Center({.child = GestureDetector({.dragStartBehavior = behavior,
                                          .onTap = [&log] { ++log.taps; },
                                          .onVerticalDragStart = [&log](const DragStartDetails&) { ++log.starts; },
                                          .onVerticalDragUpdate = [&log](const DragUpdateDetails& d) { log.moved = log.moved + d.delta; },
                                          .onVerticalDragEnd = [&log](const DragEndDetails& d) { ++log.ends; log.end = d; },
                                          .onVerticalDragCancel = [&log] { ++log.cancels; },
                                          .child = filled("area", 200, 400)})});
}

TEST(DragVersusTap, TheSlopDecides) {
  struct Case {
    Offset move;
    int taps, starts;
  };
  const Case cases[] = {
      {Offset(0, 19), 0, 1},   // beyond the slop: a drag, and the tap loses
      {Offset(0, 17), 1, 0},   // within it: a tap
      {Offset(0, -19), 0, 1},  // either direction
      // Across the axis: too far for the tap, which leaves the drag the last member of the arena, so it wins.
      {Offset(19, 0), 0, 1},
  };
  for (const auto& c : cases) {
    WidgetTester tester;
    Log log;
    tester.pumpWidget(verticalWithTap(log));
    auto g = tester.startGesture(tester.getCenter(find::byKey(ValueKey("area"))));
    g.moveBy(c.move);
    g.up();
    EXPECT_EQ(log.taps, c.taps) << c.move.toString();
    EXPECT_EQ(log.starts, c.starts) << c.move.toString();
    EXPECT_EQ(log.ends, c.starts) << c.move.toString();
  }
}

// Both axes listen, so neither wins before its slop.
WidgetRef bothAxes(Log& log, DragStartBehavior behavior) {
  return Center({.child = GestureDetector({.dragStartBehavior = behavior,
                                          .onVerticalDragStart = [&log](const DragStartDetails&) { ++log.starts; },
                                          .onVerticalDragUpdate = [&log](const DragUpdateDetails& d) { log.moved = log.moved + d.delta; },
                                          .onVerticalDragEnd = [&log](const DragEndDetails& d) { ++log.ends; log.end = d; },
                                          .onHorizontalDragStart = [](const DragStartDetails&) {},
                                          .child = filled("area", 200, 400)})});
}

TEST(Drag, UpdatesAddUpFromWhereTheDragStartedOrFromTheTouch) {
  {
    WidgetTester tester;
    Log log;
    tester.pumpWidget(bothAxes(log, DragStartBehavior::start));
    tester.drag(find::byKey(ValueKey("area")), Offset(0, 100));
    EXPECT_EQ(log.starts, 1);
    // The slop travelled before the start is not an update.
    EXPECT_NEAR(log.moved.dy, 100 - (kTouchSlop + 1), 1e-9);
    ASSERT_TRUE(log.end);
    EXPECT_EQ(log.end->primaryVelocity, 0.0) << "a drag with no time between moves is no fling";
  }
  {
    WidgetTester tester;
    Log log;
    tester.pumpWidget(bothAxes(log, DragStartBehavior::down));
    tester.drag(find::byKey(ValueKey("area")), Offset(10, 100));
    EXPECT_EQ(log.moved, Offset(0, 100)) << "only the vertical part counts";
  }
}

TEST(Drag, OuterVerticalWinsAVerticalMoveOverAnInnerHorizontalOne) {
  WidgetTester tester;
  int outer = 0, inner = 0;
  tester.pumpWidget(GestureDetector({.behavior = HitTestBehavior::opaque,
                                     .onVerticalDragStart = [&](const DragStartDetails&) { ++outer; },
                                     .child = Center({.child = GestureDetector({.onHorizontalDragStart = [&](const DragStartDetails&) { ++inner; },
                                                                                .child = filled("in", 100, 100)})})}));
  tester.drag(find::byKey(ValueKey("in")), Offset(0, 60));
  EXPECT_EQ(outer, 1);
  EXPECT_EQ(inner, 0);
  tester.drag(find::byKey(ValueKey("in")), Offset(-60, 0));
  EXPECT_EQ(outer, 1);
  EXPECT_EQ(inner, 1);
}

TEST(Pan, NeedsTwiceTheSlopAndLosesToAnAxisDrag) {
  WidgetTester tester;
  int pans = 0, verticals = 0;
  Offset panned;
  // A horizontal drag competes, so the pan cannot win as the last member.
  tester.pumpWidget(Center({.child = GestureDetector({.onHorizontalDragStart = [](const DragStartDetails&) {},
                                                      .onPanStart = [&](const DragStartDetails&) { ++pans; },
                                                      .onPanUpdate = [&](const DragUpdateDetails& d) { panned = panned + d.delta; },
                                                      .child = filled("p", 200, 200)})}));
  Offset c = tester.getCenter(find::byKey(ValueKey("p")));
  auto g = tester.startGesture(c);
  g.moveBy(Offset(0, 30));  // beyond the touch slop, within the pan slop
  EXPECT_EQ(pans, 0);
  g.moveBy(Offset(0, 10));
  EXPECT_EQ(pans, 1);
  g.moveBy(Offset(5, -5));
  g.up();
  EXPECT_EQ(panned, Offset(5, -5));

  tester.pumpWidget(Center({.child = GestureDetector({.onVerticalDragStart = [&](const DragStartDetails&) { ++verticals; },
                                                      .onPanStart = [&](const DragStartDetails&) { ++pans; },
                                                      .child = filled("p", 200, 200)})}));
  tester.drag(find::byKey(ValueKey("p")), Offset(0, 80));
  EXPECT_EQ(verticals, 1);
  EXPECT_EQ(pans, 1);
}

TEST(Fling, EndsWithThePointersVelocity) {
  WidgetTester tester;
  Log log;
  tester.pumpWidget(verticalWithTap(log));
  tester.fling(find::byKey(ValueKey("area")), Offset(0, -150), 1000);
  ASSERT_TRUE(log.end);
  ASSERT_TRUE(log.end->primaryVelocity);
  EXPECT_NEAR(*log.end->primaryVelocity, -1000, 1);
  EXPECT_EQ(log.end->velocity.pixelsPerSecond.dx, 0);

  log.end.reset();
  tester.fling(find::byKey(ValueKey("area")), Offset(0, 150), 20000);
  ASSERT_TRUE(log.end);
  EXPECT_NEAR(*log.end->primaryVelocity, kMaxFlingVelocity, 1e-6) << "capped";
}

TEST(VelocityTracker, FitsRecentSamplesAndForgetsAfterAPause) {
  VelocityTracker t;
  EXPECT_EQ(t.getVelocity(), Velocity{});
  for (int i = 0; i <= 5; ++i) t.addPosition(rt::Duration::milliseconds(10 * i), Offset(2.0 * i, -5.0 * i));
  Velocity v = t.getVelocity();
  EXPECT_NEAR(v.pixelsPerSecond.dx, 200, 1e-6);
  EXPECT_NEAR(v.pixelsPerSecond.dy, -500, 1e-6);
  // The finger rested 50 ms before this sample: nothing before the pause counts.
  t.addPosition(rt::Duration::milliseconds(100), Offset(10, -25));
  EXPECT_EQ(t.getVelocity(), Velocity{});
}

}  // namespace
}  // namespace ui
