// Scrolling: lazy lists build only what is near the viewport, controllers jump and animate, each physics
// treats the edges its own way, notifications arrive in order, grids and pages lay out and snap, and found
// elements are brought into view.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

#include "platform/ui/testing/widget_tester.h"
#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/gesture_detector.h"
#include "platform/ui/widgets/list_view.h"
#include "platform/ui/widgets/page_view.h"
#include "platform/ui/widgets/scroll_view.h"
#include "platform/ui/widgets/text.h"

namespace ui {
namespace {

using testing::WidgetTester;
namespace find = testing::find;

rt::Duration millis(int64_t v) { return rt::Duration::milliseconds(v); }

WidgetRef row(int i, double height = 50) {
  return SizedBox({.key = ValueKey("row" + std::to_string(i)), .height = height, .child = Text("item " + std::to_string(i))});
}

// A list of `count` 50-pixel rows that records which indices it built.
struct CountingList {
  std::shared_ptr<std::set<int>> built = std::make_shared<std::set<int>>();
  std::shared_ptr<int> builds = std::make_shared<int>(0);
  WidgetRef make(ScrollControllerRef controller, ScrollPhysicsRef physics = nullptr, int count = 10000,
                 std::optional<double> itemExtent = std::nullopt) const {
    auto b = built;
    auto n = builds;
    return ListView::builder({.itemExtent = itemExtent,
                              .controller = std::move(controller),
                              .physics = std::move(physics),
                              .itemCount = count,
                              .itemBuilder = [b, n](BuildContext&, int i) -> WidgetRef {
                                b->insert(i);
                                ++*n;
                                return row(i);
                              }});
  }
};

int liveRows(WidgetTester& tester) {
  return int(tester.renderObject<RenderListViewport>(find::byType<ListViewport>()).liveChildCount());
}

TEST(ListView, BuildsOnlyTheRowsNearTheViewport) {
  WidgetTester tester;
  auto controller = ScrollController::create();
  CountingList list;
  tester.pumpWidget(list.make(controller));
  // 812 in view plus 250 of cache below: rows 0..21.
  EXPECT_LT(liveRows(tester), 40);
  EXPECT_EQ(*list.built->rbegin(), 21);
  EXPECT_TRUE(find::text("item 0").exists());
  EXPECT_FALSE(find::text("item 30").exists());

  controller->jumpTo(250000);  // row 5000 at the top
  tester.pump();
  EXPECT_LT(liveRows(tester), 40);
  EXPECT_EQ(tester.getTopLeft(find::byKey(ValueKey("row5000"))), Offset(0, 0));
  EXPECT_FALSE(find::text("item 0").exists()) << "rows far above are gone";
  EXPECT_LT(*list.builds, 10100) << "rows of unknown length are walked once each";

  list.built->clear();
  tester.drag(find::byType<ListViewport>(), Offset(0, -300));
  tester.pump();
  EXPECT_EQ(controller->offset(), 250300);
  EXPECT_LT(liveRows(tester), 40);
  EXPECT_LE(list.built->size(), 8u) << "a drag builds only the rows coming in";
}

TEST(ListView, WithAnItemExtentAJumpBuildsOnlyTheRowsAroundIt) {
  WidgetTester tester;
  auto controller = ScrollController::create();
  CountingList list;
  tester.pumpWidget(list.make(controller, nullptr, 10000, 50.0));
  *list.builds = 0;
  controller->jumpTo(400000);
  tester.pump();
  EXPECT_LT(*list.builds, 40);
  EXPECT_EQ(tester.getTopLeft(find::byKey(ValueKey("row8000"))), Offset(0, 0));
  EXPECT_EQ(controller->position().maxScrollExtent(), 10000 * 50 - 812);
}

TEST(ListView, RowsOfTheirOwnLengthScrollFarAndBackWithoutDrift) {
  WidgetTester tester;
  auto controller = ScrollController::create();
  tester.pumpWidget(ListView::builder({.controller = controller,
                                       .itemCount = 1000,
                                       .itemBuilder = [](BuildContext&, int i) -> WidgetRef { return row(i, i % 2 ? 80 : 40); }}));
  controller->jumpTo(12000);  // 100 pairs of 120: row 200 at the top
  tester.pump();
  EXPECT_EQ(tester.getTopLeft(find::byKey(ValueKey("row200"))), Offset(0, 0));
  EXPECT_LT(liveRows(tester), 40);
  controller->jumpTo(0);
  tester.pump();
  EXPECT_EQ(tester.getTopLeft(find::byKey(ValueKey("row0"))), Offset(0, 0));
  EXPECT_EQ(tester.getTopLeft(find::byKey(ValueKey("row1"))), Offset(0, 40));
  controller->jumpTo(1e9);
  tester.pumpAndSettle();
  EXPECT_EQ(controller->offset(), controller->position().maxScrollExtent());
  EXPECT_EQ(controller->position().maxScrollExtent(), 500 * 120 - 812) << "the end is exact once reached";
  EXPECT_EQ(tester.getRect(find::byKey(ValueKey("row999"))).bottom, 812);
}

TEST(ListView, SeparatedShrinkWrappedAndChildren) {
  WidgetTester tester;
  tester.pumpWidget(Column({.children = {ListView::separated({.shrinkWrap = true,
                                                                .itemCount = 3,
                                                                .itemBuilder = [](BuildContext&, int i) -> WidgetRef { return row(i, 30); },
                                                                .separatorBuilder = [](BuildContext&, int) -> WidgetRef {
                                                                  return SizedBox({.height = 5, .child = Text("sep")});
                                                                }}),
                                         Text("after")}}));
  EXPECT_EQ(find::text("sep").count(), 2u);
  EXPECT_EQ(tester.getSize(find::byType<ListViewport>()).height, 3 * 30 + 2 * 5);
  EXPECT_EQ(tester.getTopLeft(find::byKey(ValueKey("row2"))).dy, 70);
  EXPECT_EQ(tester.getTopLeft(find::text("after")).dy, 100);

  tester.pumpWidget(ListView({.itemExtent = 100, .padding = EdgeInsets::all(10), .children = {Text("a"), Text("b")}}));
  EXPECT_EQ(tester.getRect(find::text("b")), Rect::fromLTWH(10, 110, 355, 100));
}

TEST(ListView, AnItemThatFailsToBuildIsReportedAndTheRestStay) {
  WidgetTester tester;
  tester.pumpWidget(ListView::builder({.itemCount = 10,
                                       .itemBuilder = [](BuildContext&, int i) -> WidgetRef {
                                         if (i == 3) throw std::runtime_error("bad row");
                                         return row(i);
                                       }}));
  EXPECT_EQ(tester.takeExceptions().size(), 1u);
  EXPECT_EQ(tester.getTopLeft(find::byKey(ValueKey("row4"))).dy, 150) << "the failed row takes no space";
}

TEST(ListView, ReversedStartsAtTheFarEdgeAndScrollsTheOtherWay) {
  WidgetTester tester;
  auto controller = ScrollController::create();
  // An open-ended calendar strip: day 0 at the right edge, older days to the left.
  tester.pumpWidget(ListView::builder({.itemExtent = 50,
                                       .scrollDirection = Axis::horizontal,
                                       .reverse = true,
                                       .padding = EdgeInsets::only({.right = 5}),
                                       .controller = controller,
                                       .itemBuilder = [](BuildContext&, int i) -> WidgetRef { return Text("day " + std::to_string(i)); }}));
  EXPECT_EQ(tester.getRect(find::text("day 0")), Rect::fromLTWH(320, 0, 50, 812));
  EXPECT_EQ(tester.getTopLeft(find::text("day 1")).dx, 270);
  tester.drag(find::text("day 1"), Offset(100, 0));
  EXPECT_EQ(controller->offset(), 100) << "dragging right reveals older days";
  tester.pump();
  EXPECT_EQ(tester.getTopLeft(find::text("day 2")).dx, 320);
  tester.ensureVisible(find::text("day 0"));
  EXPECT_EQ(controller->offset(), 5) << "its right edge at the viewport's";
  controller->jumpTo(100000);
  tester.pump();
  EXPECT_TRUE(find::text("day 2000").exists()) << "the list has no end";

  auto scroll = ScrollController::create();
  tester.pumpWidget(SingleChildScrollView({.scrollDirection = Axis::horizontal,
                                           .reverse = true,
                                           .controller = scroll,
                                           .child = SizedBox({.key = ValueKey("wide"), .width = 1000, .height = 20})}));
  EXPECT_EQ(tester.getTopLeft(find::byKey(ValueKey("wide"))).dx, 375 - 1000);
  tester.dragFrom(Offset(200, 10), Offset(200, 0));
  tester.pump();
  EXPECT_EQ(scroll->offset(), 200);
  EXPECT_EQ(tester.getTopLeft(find::byKey(ValueKey("wide"))).dx, 375 - 1000 + 200);
}

TEST(ScrollController, AnimateToReachesItsOffsetAtTheEndOfItsDuration) {
  WidgetTester tester;
  auto controller = ScrollController::create();
  std::vector<double> heard;
  controller->addListener([&] { heard.push_back(controller->offset()); });
  EXPECT_FALSE(controller->hasClients());
  tester.pumpWidget(CountingList().make(controller));
  ASSERT_TRUE(controller->hasClients());
  auto done = controller->animateTo(1000, millis(300));
  tester.pump();
  tester.pump(millis(150));
  EXPECT_DOUBLE_EQ(controller->offset(), 500);
  EXPECT_FALSE(done.isCompleted());
  tester.pump(millis(150));
  EXPECT_EQ(controller->offset(), 1000);
  EXPECT_TRUE(done.isCompleted());
  EXPECT_EQ(heard.back(), 1000);
  EXPECT_EQ(tester.getTopLeft(find::byKey(ValueKey("row20"))), Offset(0, 0));

  // A drag interrupts an animation, whose future still completes.
  auto interrupted = controller->animateTo(0, millis(300));
  tester.pump();
  tester.pump(millis(100));
  tester.drag(find::byType<ListViewport>(), Offset(0, -100));
  EXPECT_TRUE(interrupted.isCompleted());
  tester.pumpWidget(SizedBox::shrink());
  EXPECT_FALSE(controller->hasClients()) << "the scrollable detached when it went";
  double left = controller->initialScrollOffset();
  EXPECT_GT(left, 0);
  tester.pumpWidget(CountingList().make(controller));
  EXPECT_EQ(controller->offset(), left) << "a list that comes back starts where it was left";
}

TEST(ScrollPhysics, ClampingStopsAtBothEnds) {
  WidgetTester tester;
  auto controller = ScrollController::create();
  auto physics = makePhysics<ClampingScrollPhysics>();
  std::vector<double> overscrolls;
  tester.pumpWidget(NotificationListener<OverscrollNotification>({.onNotification = [&](const OverscrollNotification& n) {
                                                                   overscrolls.push_back(n.overscroll);
                                                                   return false;
                                                                 },
                                                                 .child = CountingList().make(controller, physics, 40)}));
  tester.drag(find::byType<ListViewport>(), Offset(0, 200));
  EXPECT_EQ(controller->offset(), 0);
  ASSERT_FALSE(overscrolls.empty());
  EXPECT_LT(overscrolls.front(), 0) << "held back at the top";
  double max = 40 * 50 - 812;
  tester.fling(find::byType<ListViewport>(), Offset(0, -600), 6000);
  double highest = 0;
  for (int i = 0; i < 200 && tester.binding().scheduler().hasScheduledFrame(); ++i) {
    tester.pump(millis(16));
    highest = std::max(highest, controller->offset());
  }
  EXPECT_EQ(controller->offset(), max);
  EXPECT_EQ(highest, max) << "never past the end";
}

TEST(ScrollPhysics, BouncingOverscrollsWithResistanceAndSettlesBack) {
  WidgetTester tester;
  auto controller = ScrollController::create();
  tester.pumpWidget(CountingList().make(controller, makePhysics<BouncingScrollPhysics>(), 40));
  testing::TestGesture g = tester.startGesture(Offset(100, 300));
  g.moveBy(Offset(0, 20));
  g.moveBy(Offset(0, 100));
  tester.pump();
  double pulled = controller->offset();
  EXPECT_LT(pulled, 0);
  EXPECT_GT(pulled, -120) << "resistance past the edge";
  g.up();
  tester.pumpAndSettle(millis(16));
  EXPECT_EQ(controller->offset(), 0);
}

TEST(ScrollPhysics, AShortListMovesOnlyWhenAlwaysScrollable) {
  struct Case {
    ScrollPhysicsRef physics;
    bool moves;
  } cases[] = {
      {nullptr, false},
      {makePhysics<AlwaysScrollableScrollPhysics>(makePhysics<BouncingScrollPhysics>()), true},
  };
  for (const auto& c : cases) {
    WidgetTester tester;
    auto controller = ScrollController::create();
    tester.pumpWidget(CountingList().make(controller, c.physics, 3));
    testing::TestGesture g = tester.startGesture(Offset(100, 50));
    g.moveBy(Offset(0, 20));
    g.moveBy(Offset(0, 60));
    EXPECT_EQ(controller->offset() < 0, c.moves);
    g.up();
    tester.pumpAndSettle(millis(16));
    EXPECT_EQ(controller->offset(), 0);
  }
}

TEST(ScrollPhysics, NeverScrollableIgnoresDragsButNotTheController) {
  WidgetTester tester;
  auto controller = ScrollController::create();
  int taps = 0;
  tester.pumpWidget(ListView({.controller = controller,
                              .physics = makePhysics<NeverScrollableScrollPhysics>(),
                              .children = {GestureDetector({.onTap = [&] { ++taps; }, .child = row(0, 2000)})}}));
  tester.drag(find::byType<ListViewport>(), Offset(0, -300));
  tester.pumpAndSettle();
  EXPECT_EQ(controller->offset(), 0);
  controller->jumpTo(300);
  tester.pump();
  EXPECT_EQ(controller->offset(), 300);
  tester.tapAt(Offset(100, 100));
  EXPECT_EQ(taps, 1) << "taps still reach the content";
}

TEST(ScrollNotifications, ArriveInOrderWithTheirDepth) {
  WidgetTester tester;
  std::vector<std::string> seen;
  std::vector<int> depths;
  auto record = [&](const ScrollNotification& n) {
    if (seen.empty() || seen.back() != n.describe()) seen.push_back(n.describe());
    depths.push_back(n.depth);
    return false;
  };
  tester.pumpWidget(NotificationListener<ScrollNotification>(
      {.onNotification = record,
       .child = ListView({.physics = makePhysics<ClampingScrollPhysics>(),
                          .children = {SizedBox({.height = 300,
                                                 .child = ListView({.itemExtent = 200,
                                                                    .scrollDirection = Axis::horizontal,
                                                                    .children = {Text("a"), Text("b"), Text("c")}})}),
                                       row(1, 2000)}})}));
  tester.dragFrom(Offset(100, 500), Offset(0, -100));
  tester.pumpAndSettle();
  EXPECT_EQ(seen, (std::vector<std::string>{"ScrollStart", "UserScroll", "ScrollUpdate", "UserScroll", "ScrollEnd"}));
  EXPECT_EQ(std::set<int>(depths.begin(), depths.end()), std::set<int>{0});
  seen.clear();
  depths.clear();
  tester.drag(find::text("a"), Offset(-100, 0));
  tester.pumpAndSettle();
  EXPECT_EQ(std::set<int>(depths.begin(), depths.end()), std::set<int>{1}) << "from the inner list, one scrollable down";
}

TEST(GridView, PlacesCellsInRowsAndBuildsLazily) {
  WidgetTester tester;
  tester.pumpWidget(GridView::count({.crossAxisCount = 3,
                                     .mainAxisSpacing = 10,
                                     .crossAxisSpacing = 15,
                                     .itemCount = 3000,
                                     .itemBuilder = [](BuildContext&, int i) -> WidgetRef { return Text(std::to_string(i)); }}));
  // Cells (375 - 30) / 3 = 115 square, rows 125 apart.
  EXPECT_EQ(tester.getTopLeft(find::text("4")), Offset(130, 125));
  EXPECT_LT(find::byType<Text>().count(), 40u);
  tester.pumpWidget(GridView::extent({.maxCrossAxisExtent = 100, .mainAxisExtent = 40, .children = {Text("x"), Text("y"), Text("z"), Text("w"), Text("v")}}));
  // Four columns of 93.75.
  EXPECT_EQ(tester.getTopLeft(find::text("v")), Offset(0, 40));
}

TEST(PageView, SnapsToPagesAndTellsWhichPage) {
  WidgetTester tester;
  auto controller = PageController::create({.initialPage = 1});
  std::vector<int> changes;
  tester.pumpWidget(PageView({.controller = controller,
                              .onPageChanged = [&](int p) { changes.push_back(p); },
                              .itemCount = 5,
                              .itemBuilder = [](BuildContext&, int i) -> WidgetRef { return Center({.child = Text("page " + std::to_string(i))}); }}));
  EXPECT_EQ(controller->page(), 1.0);
  EXPECT_TRUE(find::text("page 1").exists());
  // A slow drag short of half a page goes back.
  tester.drag(find::text("page 1"), Offset(-100, 0));
  tester.pumpAndSettle(millis(16));
  EXPECT_EQ(controller->page(), 1.0);
  // Past half a page, it moves on.
  tester.drag(find::text("page 1"), Offset(-200, 0));
  tester.pumpAndSettle(millis(16));
  EXPECT_EQ(controller->page(), 2.0);
  // A short quick fling turns the page.
  tester.fling(find::text("page 2"), Offset(-60, 0), 1500);
  tester.pumpAndSettle(millis(16));
  EXPECT_EQ(controller->page(), 3.0);
  EXPECT_EQ(changes, (std::vector<int>{2, 3}));
  auto done = controller->animateToPage(0, millis(300));
  tester.pumpAndSettle(millis(16));
  EXPECT_TRUE(done.isCompleted());
  EXPECT_EQ(controller->page(), 0.0);
  EXPECT_EQ(tester.getCenter(find::text("page 0")).dx, 187.5);
  controller->jumpToPage(4);
  tester.pumpWidget(SizedBox::shrink());
  tester.pumpWidget(PageView({.controller = controller, .children = {Text("a"), Text("b"), Text("c"), Text("d"), Text("e")}}));
  EXPECT_EQ(controller->page(), 4.0) << "a page view that comes back keeps its page";
  EXPECT_TRUE(find::text("e").exists());
}

TEST(PageView, NarrowPagesSitCentredAndSnapToTheNearest) {
  WidgetTester tester;
  auto controller = PageController::create({.initialPage = 3, .viewportFraction = 0.25});
  tester.pumpWidget(PageView({.controller = controller,
                              .itemCount = 10,
                              .itemBuilder = [](BuildContext&, int i) -> WidgetRef { return Center({.child = Text(std::to_string(i))}); }}));
  EXPECT_EQ(tester.getCenter(find::text("3")).dx, 187.5);
  EXPECT_EQ(tester.getCenter(find::text("4")).dx, 187.5 + 93.75);
  EXPECT_EQ(controller->position().maxScrollExtent(), 9 * 93.75);
  tester.drag(find::text("3"), Offset(-150, 0));  // 1.6 pages
  tester.pumpAndSettle(millis(16));
  EXPECT_EQ(controller->page(), 5.0);
  EXPECT_EQ(tester.getCenter(find::text("5")).dx, 187.5);
}

TEST(EnsureVisible, ScrollsAFoundElementIntoView) {
  WidgetTester tester;
  auto controller = ScrollController::create();
  Widgets rows;
  for (int i = 0; i < 30; ++i) rows.push_back(row(i));
  tester.pumpWidget(SingleChildScrollView({.controller = controller, .child = Column({.children = rows})}));
  tester.ensureVisible(find::byKey(ValueKey("row10")));
  EXPECT_EQ(controller->offset(), 500);
  EXPECT_EQ(tester.getTopLeft(find::byKey(ValueKey("row10"))).dy, 0);
  tester.ensureVisible(find::byKey(ValueKey("row20")), 0.5);
  EXPECT_EQ(controller->offset(), 1000 - (812 - 50) / 2) << "centred";
  tester.ensureVisible(find::byKey(ValueKey("row25")));
  EXPECT_EQ(controller->offset(), 30 * 50 - 812) << "clamped to the range";
  int taps = 0;
  tester.pumpWidget(ListView::builder({.itemCount = 10000,
                                       .itemBuilder = [&](BuildContext&, int i) -> WidgetRef {
                                         return GestureDetector({.onTap = [&taps, i] { taps = i; }, .child = row(i)});
                                       }}));
  tester.scrollUntilVisible(find::text("item 777"), 2000);
  EXPECT_EQ(tester.getTopLeft(find::text("item 777")).dy, 0);
  tester.tap(find::text("item 777"));
  EXPECT_EQ(taps, 777);
  EXPECT_THROW(tester.scrollUntilVisible(find::text("item 20000"), 5000), std::runtime_error);
}

// Every row of device pixels down column x, as its red channel.
std::vector<int> redColumn(const Image& image, int x) {
  std::vector<int> reds;
  for (int y = 0; y < image.height(); ++y) reds.push_back(image.pixelAt(x, y).red());
  return reds;
}

TEST(ScrollSnapping, ContentIsPaintedOnWholeDevicePixelsWhileLayoutKeepsTheExactOffset) {
  auto stripes = [](int i) {
    return SizedBox({.key = ValueKey("stripe" + std::to_string(i)), .height = 50,
                     .child = ColoredBox({.color = i % 2 ? Color(0xFF0000FF) : Color(0xFFFF0000)})});
  };
  struct Case {
    const char* name;
    double ratio;
    bool reverse;
    std::function<WidgetRef(ScrollControllerRef, bool)> make;
  };
  auto list = [&](ScrollControllerRef c, bool reverse) {
    return ListView::builder({.reverse = reverse, .controller = c, .itemCount = 100,
                              .itemBuilder = [&](BuildContext&, int i) -> WidgetRef { return stripes(i); }});
  };
  auto single = [&](ScrollControllerRef c, bool reverse) {
    std::vector<WidgetRef> children;
    for (int i = 0; i < 40; ++i) children.push_back(stripes(i));
    return SingleChildScrollView({.reverse = reverse, .controller = c, .child = Column({.children = children})});
  };
  const Case cases[] = {{"list at ratio 3", 3, false, list},
                        {"reversed list at ratio 2", 2, true, list},
                        {"single child at ratio 3", 3, false, single}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WidgetTester tester({.size = Size(40, 200), .devicePixelRatio = c.ratio});
    auto controller = ScrollController::create();
    tester.pumpWidget(c.make(controller, c.reverse));
    controller->jumpTo(60.37);
    tester.pump();
    EXPECT_EQ(controller->offset(), 60.37);
    double top = tester.getTopLeft(find::byKey(ValueKey("stripe2"))).dy;
    EXPECT_NEAR(top, c.reverse ? 200 - 150 + 60.37 : 100 - 60.37, 1e-9) << "layout is not snapped";
    // Each stripe edge falls between two device pixels: no row mixes red and blue.
    for (int red : redColumn(tester.renderToImage(), 10)) EXPECT_TRUE(red == 0 || red == 255) << red;
  }
}

}  // namespace
}  // namespace ui
