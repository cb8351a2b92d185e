// Drag and drop: data carried to a target that takes it, refusals by type or by onWillAccept, leave and move
// reports, feedback kept at the pick-up offset on the drag layer, and the long-press delay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/testing/widget_tester.h"
#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/drag_target.h"
#include "platform/ui/widgets/overlay.h"

namespace ui {
namespace {

using testing::WidgetTester;
namespace find = testing::find;

struct Log {
  std::vector<std::string> events;
  std::vector<DraggableDetails> ends;
  std::vector<int> candidatesSeen;
  std::vector<size_t> rejectedSeen;
};

WidgetRef box(const char* key, double size, Color color = Color(0xFF888888)) {
  return SizedBox({.key = ValueKey(key), .width = size, .height = size, .child = ColoredBox({.color = color})});
}

// A 50 × 50 draggable at (10, 10), an int target at (200, 10) and a text target at (200, 200), both 60 × 60.
WidgetRef scene(Log& log, std::optional<rt::Duration> delay = std::nullopt, bool t1Accepts = true) {
  Draggable<int>::Args drag{
      .data = 42,
      .onDragStarted = [&log] { log.events.push_back("started"); },
      .onDragEnd = [&log](const DraggableDetails& d) { log.ends.push_back(d); },
      .onDragCompleted = [&log] { log.events.push_back("completed"); },
      .onDraggableCanceled = [&log](Velocity, Offset) { log.events.push_back("canceled"); },
      .feedback = box("feedback", 50),
      .childWhenDragging = box("ghost", 50),
      .child = box("src", 50),
  
  };
  WidgetRef draggable = delay ? WidgetRef(LongPressDraggable<int>(drag, *delay)) : WidgetRef(Draggable<int>(drag));
  WidgetRef intTarget = DragTarget<int>({
      .onWillAccept = [&log, t1Accepts](const int& v) {
        log.events.push_back("willAccept " + std::to_string(v));
        return t1Accepts;
      },
      .onAccept = [&log](const int& v) { log.events.push_back("accept " + std::to_string(v)); },
      .onLeave = [&log](const int& v) { log.events.push_back("leave " + std::to_string(v)); },
      .onMove = [&log](const int&, Offset o) { log.events.push_back("move " + std::to_string(int(o.dx)) + "," + std::to_string(int(o.dy))); },
      .builder = [&log](BuildContext&, const std::vector<int>& candidates, const std::vector<std::any>& rejected) {
        for (int c : candidates) log.candidatesSeen.push_back(c);
        if (!rejected.empty()) log.rejectedSeen.push_back(rejected.size());
        return box("t1", 60);
      },
  
  });
  WidgetRef textTarget = DragTarget<std::string>({
      .onAccept = [&log](const std::string&) { log.events.push_back("text accept"); },
      .builder = [&log](BuildContext&, const std::vector<std::string>&, const std::vector<std::any>& rejected) {
        if (!rejected.empty()) log.rejectedSeen.push_back(rejected.size());
        return box("t2", 60);
      },
  
  });
  return DragLayer({.child = Stack({.fit = StackFit::expand,
                                    .children = {Positioned({.left = 10, .top = 10, .child = draggable}),
                                                 Positioned({.left = 200, .top = 10, .child = intTarget}),
                                                 Positioned({.left = 200, .top = 200, .child = textTarget})}})});
}

std::vector<std::string> without(const std::vector<std::string>& events, const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& e : events)
    if (e.rfind(prefix, 0) != 0) out.push_back(e);
  return out;
}

TEST(DragAndDrop, CarriesTheDataToATargetThatTakesIt) {
  WidgetTester tester;
  Log log;
  tester.pumpWidget(scene(log));
  auto g = tester.startGesture(Offset(20, 25));  // picked up 10, 15 inside the child
  tester.pump();
  EXPECT_EQ(log.events, std::vector<std::string>{"started"});
  // The child is replaced while dragged; the feedback sits under the finger at the pick-up offset.
  EXPECT_TRUE(find::byKey(ValueKey("ghost")).exists());
  g.moveTo(Offset(230, 40));
  tester.pump();
  EXPECT_EQ(tester.getRect(find::byKey(ValueKey("feedback"))), Rect::fromLTWH(220, 25, 50, 50));
  EXPECT_EQ(log.events, (std::vector<std::string>{"started", "willAccept 42", "move 220,25"}));
  EXPECT_EQ(log.candidatesSeen, std::vector<int>{42});
  g.moveTo(Offset(235, 45));
  g.up();
  tester.pump();
  EXPECT_EQ(log.events, (std::vector<std::string>{"started", "willAccept 42", "move 220,25", "move 225,30", "accept 42", "completed"}));
  ASSERT_EQ(log.ends.size(), 1u);
  EXPECT_TRUE(log.ends[0].wasAccepted);
  EXPECT_EQ(log.ends[0].offset, Offset(225, 30));
  EXPECT_FALSE(find::byKey(ValueKey("feedback")).exists());
  EXPECT_TRUE(find::byKey(ValueKey("src")).exists());
}

TEST(DragAndDrop, FeedbackGoesOnTheNearestOverlay) {
  WidgetTester tester;
  Log log;
  // The overlay sits 30 points down: the feedback still follows the finger in global coordinates.
  auto home = OverlayEntry::create({.builder = [&log](BuildContext&) -> WidgetRef { return scene(log); }});
  tester.pumpWidget(Padding({.padding = EdgeInsets::only({.top = 30}), .child = Overlay({.initialEntries = {home}})}));
  auto g = tester.startGesture(Offset(20, 55));
  tester.pump();
  g.moveTo(Offset(230, 70));
  tester.pump();
  EXPECT_EQ(tester.getRect(find::byKey(ValueKey("feedback"))), Rect::fromLTWH(220, 55, 50, 50));
  EXPECT_EQ(tester.overlayEntries().size(), 2u);
  g.up();
  tester.pump();
  EXPECT_FALSE(find::byKey(ValueKey("feedback")).exists());
  EXPECT_EQ(tester.overlayEntries().size(), 1u);
  EXPECT_EQ(log.events.back(), "completed");
}

TEST(DragAndDrop, RefusalsLeavesAndDropsOnNothing) {
  struct Case {
    const char* what;
    Offset dropAt;
    bool t1Accepts;
    std::vector<std::string> events;  // moves left out
    size_t rejectedShown;
  };
  std::vector<Case> cases = {
      {"passed over the int target, dropped over a text target", Offset(230, 230), true,
       {"started", "willAccept 42", "leave 42", "canceled"}, 1},
      {"dropped over a target that refuses", Offset(230, 40), false, {"started", "willAccept 42", "leave 42", "canceled"}, 1},
      {"passed over a target and dropped on nothing", Offset(300, 500), true,
       {"started", "willAccept 42", "leave 42", "canceled"}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WidgetTester tester;
    Log log;
    tester.pumpWidget(scene(log, std::nullopt, c.t1Accepts));
    auto g = tester.startGesture(Offset(20, 20));
    g.moveTo(Offset(230, 40));
    tester.pump();
    g.moveTo(c.dropAt);
    tester.pump();
    g.up();
    tester.pump();
    EXPECT_EQ(without(log.events, "move"), c.events);
    EXPECT_EQ(log.rejectedSeen.empty() ? 0u : log.rejectedSeen.back(), c.rejectedShown);
    ASSERT_EQ(log.ends.size(), 1u);
    EXPECT_FALSE(log.ends[0].wasAccepted);
    EXPECT_FALSE(find::byKey(ValueKey("feedback")).exists());
  }
}

TEST(DragAndDrop, LongPressDraggableWaitsForItsDelayAndGivesWayToAnEarlyMove) {
  WidgetTester tester;
  Log log;
  tester.pumpWidget(scene(log, rt::Duration::milliseconds(100)));
  // Moving past the slop before the delay: no drag.
  auto early = tester.startGesture(Offset(20, 20));
  tester.pump(rt::Duration::milliseconds(50));
  early.moveTo(Offset(60, 20));
  tester.pump(rt::Duration::milliseconds(100));
  early.up();
  EXPECT_TRUE(log.events.empty());

  // Held still: the drag starts at 100 ms, and a drop on the int target takes.
  auto held = tester.startGesture(Offset(20, 20));
  tester.pump(rt::Duration::milliseconds(99));
  EXPECT_TRUE(log.events.empty());
  tester.pump(rt::Duration::milliseconds(1));
  EXPECT_EQ(log.events, std::vector<std::string>{"started"});
  held.moveTo(Offset(230, 40));
  held.up();
  tester.pump();
  EXPECT_EQ(without(log.events, "move"), (std::vector<std::string>{"started", "willAccept 42", "accept 42", "completed"}));
}

TEST(DragAndDrop, RemovingTheDraggableMidDragCancelsItAndClearsTheFeedback) {
  WidgetTester tester;
  Log log;
  tester.pumpWidget(scene(log));
  auto g = tester.startGesture(Offset(20, 20));
  g.moveTo(Offset(230, 40));
  tester.pump();
  EXPECT_TRUE(find::byKey(ValueKey("feedback")).exists());
  tester.pumpWidget(DragLayer({.child = SizedBox({})}));
  tester.pump();
  EXPECT_FALSE(find::byKey(ValueKey("feedback")).exists());
  g.up();
  tester.pump();
  for (const auto& e : log.events) EXPECT_TRUE(e != "completed" && e.rfind("accept", 0) != 0) << e;
}

}  // namespace
}  // namespace ui
