// Wheel and trackpad scroll signals: the innermost scrollable under the pointer along the signal's axis that can
// still move takes it, moves by the delta clamped to its extent (no overscroll, no fling), and leaves it to an
// outer one once it is at its end.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/testing/widget_tester.h"
#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/gesture_detector.h"
#include "platform/ui/widgets/list_view.h"
#include "platform/ui/widgets/scroll_physics.h"
#include "platform/ui/widgets/scroll_view.h"
#include "platform/ui/widgets/text.h"

namespace ui {
namespace {

using testing::WidgetTester;
namespace find = testing::find;

// `count` rows of 50 along `axis`, the list keyed by `name`.
WidgetRef rows(std::string name, int count, Axis axis = Axis::vertical, ScrollControllerRef controller = nullptr,
               bool reverse = false, ScrollPhysicsRef physics = nullptr) {
  return ListView::builder({.key = ValueKey(name),
                            .scrollDirection = axis,
                            .reverse = reverse,
                            .controller = std::move(controller),
                            .physics = std::move(physics),
                            .itemCount = count,
                            .itemBuilder = [name, axis](BuildContext&, int i) -> WidgetRef {
                              std::string label = name + " " + std::to_string(i);
                              return axis == Axis::vertical ? SizedBox({.height = 50, .child = Text(label)})
                                                            : SizedBox({.width = 50, .child = Text(label)});
                            }});
}

// A 400-high list of 20 rows (1000 long: 600 to scroll), wheeled from `start`.
struct WheelCase {
  const char* what;
  double start;
  double dy;
  bool reverse;
  double expected;
  ScrollPhysicsRef physics = nullptr;
};

TEST(PointerScroll, VerticalListMovesByTheDeltaClampedAtBothEnds) {
  const WheelCase cases[] = {
      {"down by a notch", 0, 60, false, 60},
      {"a fractional trackpad delta, point for point", 100, 2.5, false, 102.5},
      {"up past the start stops at it", 30, -100, false, 0},
      {"down past the end stops at it", 550, 200, false, 600},
      {"up at the start stays", 0, -60, false, 0},
      {"reversed: down shows what lies below, towards offset 0", 100, 60, true, 40},
      {"bouncing physics still stops at the end", 550, 200, false, 600, std::make_shared<BouncingScrollPhysics>()},
      {"never-scrollable physics does not move", 0, 60, false, 0, std::make_shared<NeverScrollableScrollPhysics>()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WidgetTester tester;
    auto controller = ScrollController::create({.initialScrollOffset = c.start});
    tester.pumpWidget(Center({.child = SizedBox({.width = 300, .height = 400,
                                                 .child = rows("list", 20, Axis::vertical, controller, c.reverse, c.physics)})}));
    tester.scrollWheel(find::byKey(ValueKey("list")), Offset(0, c.dy));
    tester.pump();
    EXPECT_DOUBLE_EQ(controller->offset(), c.expected);
    // Nothing runs on after the wheel: no fling, no settling back from an overscroll.
    EXPECT_FALSE(controller->position().isScrolling());
    EXPECT_FALSE(tester.binding().scheduler().hasScheduledFrame());
  }
}

TEST(PointerScroll, TheMovedContentIsWhatIsShownAndHit) {
  WidgetTester tester;
  tester.pumpWidget(rows("list", 50));
  tester.scrollWheel(find::byKey(ValueKey("list")), Offset(0, 500));
  tester.pump();
  EXPECT_FALSE(find::text("list 0").exists());
  EXPECT_DOUBLE_EQ(tester.getTopLeft(find::text("list 10")).dy, 0);
}

TEST(PointerScroll, HorizontalScrollableLeavesAVerticalDeltaToTheOuterVerticalOne) {
  WidgetTester tester;
  auto outer = ScrollController::create();
  auto inner = ScrollController::create();
  tester.pumpWidget(ListView({.controller = outer,
                              .children = {SizedBox({.height = 100, .child = rows("strip", 20, Axis::horizontal, inner)}),
                                           SizedBox({.height = 2000})}}));
  tester.scrollWheel(find::text("strip 1"), Offset(0, 30));
  tester.pump();
  EXPECT_DOUBLE_EQ(outer->offset(), 30);
  EXPECT_DOUBLE_EQ(inner->offset(), 0);
  // A horizontal delta (Shift+wheel, a sideways swipe) is the strip's.
  tester.scrollWheel(find::text("strip 1"), Offset(40, 0));
  tester.pump();
  EXPECT_DOUBLE_EQ(inner->offset(), 40);
  EXPECT_DOUBLE_EQ(outer->offset(), 30);
}

TEST(PointerScroll, NestedVerticalListsInnerFirstThenOuterAtTheInnersEnd) {
  WidgetTester tester;
  auto outer = ScrollController::create();
  auto inner = ScrollController::create();
  // The inner list is 200 high over 250 of rows: 50 to scroll.
  tester.pumpWidget(ListView({.controller = outer,
                              .children = {SizedBox({.height = 200, .child = rows("inner", 5, Axis::vertical, inner)}),
                                           SizedBox({.height = 2000})}}));
  auto wheel = [&](double dy) {
    tester.scrollWheelAt(Offset(100, 100 - outer->offset()), Offset(0, dy));
    tester.pump();
    return std::pair(inner->offset(), outer->offset());
  };
  EXPECT_EQ(wheel(30), std::pair(30.0, 0.0));
  // The inner reaches its end with part of the delta; the rest is not handed on.
  EXPECT_EQ(wheel(30), std::pair(50.0, 0.0));
  EXPECT_EQ(wheel(30), std::pair(50.0, 30.0));
  // Back up: the inner can move again, so it takes it.
  EXPECT_EQ(wheel(-20), std::pair(30.0, 30.0));
  EXPECT_EQ(wheel(-40), std::pair(0.0, 30.0));
  EXPECT_EQ(wheel(-40), std::pair(0.0, 0.0));
}

TEST(PointerScroll, OnlyTheWheelNotADragOrTapIsASignal) {
  WidgetTester tester;
  int taps = 0;
  tester.pumpWidget(Column({.children = {GestureDetector({.onTap = [&] { ++taps; }, .child = SizedBox({.height = 100})}),
                                         Expanded({.child = rows("list", 50)})}}));
  // A signal over something that is no scrollable goes nowhere and taps nothing.
  tester.scrollWheelAt(Offset(100, 50), Offset(0, 60));
  tester.pump();
  EXPECT_EQ(taps, 0);
  EXPECT_DOUBLE_EQ(tester.state<ScrollableState>(find::byType<Scrollable>()).position().pixels(), 0);
  EXPECT_EQ(tester.takeException(), nullptr);
}

TEST(PointerScroll, ScrollWheelOnACoveredTargetThrows) {
  WidgetTester tester;
  tester.pumpWidget(Stack({.children = {rows("list", 50), Positioned({.left = 0, .top = 0, .right = 0, .bottom = 0,
                                                                      .child = ColoredBox({.color = Color(0xFF000000)})})}}));
  EXPECT_THROW(tester.scrollWheel(find::text("list 2"), Offset(0, 50)), std::runtime_error);
}

}  // namespace
}  // namespace ui
