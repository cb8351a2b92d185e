// Pointer input through widgets: taps at a detector's centre, absorbing and ignoring, the innermost of nested
// detectors winning, long presses on fake time, raw listeners, and semantics lookups.
#include <gtest/gtest.h>

#include "platform/ui/testing/widget_tester.h"
#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/gesture_detector.h"
#include "platform/ui/widgets/text.h"

namespace ui {
namespace {

using testing::WidgetTester;
namespace find = testing::find;

// A box that can be hit (an empty sized box cannot: nothing in it paints).
WidgetRef filled(const char* key, double w, double h) {
  return SizedBox({.key = ValueKey(key), .width = w, .height = h, .child = ColoredBox({.color = Color(0xFF9E9E9E)})});
}

WidgetRef tappable(int* taps, bool absorb) {
  WidgetRef detector = Padding({.padding = EdgeInsets::all(20),
                                .child = GestureDetector({.onTap = [taps] { ++*taps; },
                                                          .child = SizedBox({.key = ValueKey("target"), .width = 60, .height = 40,
                                                                             .child = ColoredBox({.color = Color(0xFF2196F3)})})})});
  return Center({.child = AbsorbPointer({.absorbing = absorb, .child = detector})});
}

TEST(Taps, TapAtTheCentreOfADetectorInsidePaddingCallsItOnce) {
  WidgetTester tester;
  int taps = 0;
  tester.pumpWidget(tappable(&taps, false));
  tester.tap(find::byKey(ValueKey("target")));
  EXPECT_EQ(taps, 1);
  // The padding around it is not part of the detector.
  Rect r = tester.getRect(find::byKey(ValueKey("target")));
  tester.tapAt(r.topLeft() - Offset(10, 10));
  EXPECT_EQ(taps, 1);
}

TEST(Taps, AbsorbPointerAndIgnorePointerStopTheTap) {
  WidgetTester tester;
  int taps = 0;
  tester.pumpWidget(tappable(&taps, true));
  // At the target's centre without the tester's reachability check: the point is that nothing reaches it.
  tester.tapAt(tester.getCenter(find::byKey(ValueKey("target"))));
  EXPECT_EQ(taps, 0);

  int behind = 0, front = 0;
  tester.pumpWidget(Stack({.children = {
                               GestureDetector({.behavior = HitTestBehavior::opaque, .onTap = [&] { ++behind; }, .child = SizedBox::expand()}),
                               IgnorePointer({.child = GestureDetector({.onTap = [&] { ++front; }, .child = SizedBox::expand(ColoredBox({.color = Color(0xFF000000)}))})}),
                           }}));
  tester.tapAt(Offset(100, 100));
  EXPECT_EQ(front, 0);
  EXPECT_EQ(behind, 1) << "ignored pointers fall through to what is behind";
}

TEST(Taps, InnermostDetectorWinsAndMovingTooFarCancels) {
  WidgetTester tester;
  int outer = 0, inner = 0, cancels = 0;
  tester.pumpWidget(GestureDetector({.behavior = HitTestBehavior::opaque,
                                     .onTap = [&] { ++outer; },
                                     .child = Center({.child = GestureDetector({.onTap = [&] { ++inner; },
                                                                                .onTapCancel = [&] { ++cancels; },
                                                                                .child = filled("in", 50, 50)})})}));
  (void)cancels;
  tester.tap(find::byKey(ValueKey("in")));
  EXPECT_EQ(inner, 1);
  EXPECT_EQ(outer, 0);
  tester.tapAt(Offset(5, 5));
  EXPECT_EQ(outer, 1);

  auto g = tester.startGesture(tester.getCenter(find::byKey(ValueKey("in"))));
  g.moveBy(Offset(30, 0));
  g.up();
  EXPECT_EQ(inner, 1);
  EXPECT_EQ(outer, 1);
}

TEST(LongPress, FiresAfterTheTimeoutAndSuppressesTheTap) {
  WidgetTester tester;
  int taps = 0, longPresses = 0;
  tester.pumpWidget(Center({.child = GestureDetector({.onTap = [&] { ++taps; },
                                                      .onLongPress = [&] { ++longPresses; },
                                                      .child = filled("b", 80, 80)})}));
  Offset c = tester.getCenter(find::byKey(ValueKey("b")));
  auto g = tester.startGesture(c);
  tester.pump(rt::Duration::milliseconds(300));
  EXPECT_EQ(longPresses, 0);
  tester.pump(rt::Duration::milliseconds(250));
  EXPECT_EQ(longPresses, 1);
  g.up();
  EXPECT_EQ(taps, 0);

  tester.tap(find::byKey(ValueKey("b")));
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(longPresses, 1);
}

TEST(Listener, ReceivesRawEventsInLocalCoordinates) {
  WidgetTester tester;
  std::vector<std::pair<PointerEventType, Offset>> events;
  auto record = [&](const PointerEvent& e) { events.emplace_back(e.type, e.localPosition); };
  tester.pumpWidget(Padding({.padding = EdgeInsets::fromLTRB(30, 40, 0, 0),
                             .child = Align({.alignment = Alignment::topLeft(),
                                             .child = Listener({.onPointerDown = record, .onPointerMove = record, .onPointerUp = record,
                                                                .child = filled("l", 100, 100)})})}));
  auto g = tester.startGesture(Offset(35, 45));
  g.moveTo(Offset(50, 60));
  g.up();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].second, Offset(5, 5));
  EXPECT_EQ(events[1].second, Offset(20, 20));
  EXPECT_EQ(events[2].first, PointerEventType::up);
}

TEST(SemanticsTree, IdentifiersLabelsAndExclusion) {
  WidgetTester tester;
  int taps = 0;
  tester.pumpWidget(Column({.children = {
                                Semantics({.identifier = "save", .label = "Save", .button = true,
                                           .child = GestureDetector({.onTap = [&] { ++taps; }, .child = Text("Save now")})}),
                                Semantics({.identifier = "status", .liveRegion = true, .child = Text("3 goals left")}),
                                ExcludeSemantics({.child = Text("decoration")}),
                                Offstage({.child = Text("hidden")}),
                            }}));
  std::string dump = tester.semantics().toString();
  EXPECT_NE(dump.find("identifier \"save\" label \"Save\" button tap"), std::string::npos) << dump;
  EXPECT_NE(dump.find("label \"3 goals left\""), std::string::npos) << dump;
  EXPECT_EQ(dump.find("decoration"), std::string::npos) << dump;
  EXPECT_EQ(dump.find("hidden"), std::string::npos) << dump;
  EXPECT_EQ(find::bySemanticsIdentifier("status").count(), 1u);
  EXPECT_EQ(find::bySemanticsLabel("3 goals left").count(), 1u);
  EXPECT_FALSE(find::text("hidden").exists()) << "offstage is skipped by finders";
  EXPECT_TRUE(find::text("hidden", false).exists());
  tester.tap(find::bySemanticsIdentifier("save"));
  EXPECT_EQ(taps, 1);
  auto node = tester.getSemantics(find::bySemanticsIdentifier("status"));
  ASSERT_TRUE(node);
  EXPECT_TRUE(node->isLiveRegion);
}

TEST(Finders, RichTextSpansAndAncestorChains) {
  WidgetTester tester;
  tester.pumpWidget(Column({.key = ValueKey("col"),
                            .children = {Text::rich(TextSpan({.text = "Hello ", .children = {TextSpan({.text = "bird"})}}), {}),
                                         RichText({.text = TextSpan({.text = "plain rich"})})}}));
  EXPECT_EQ(find::text("Hello bird").count(), 1u);
  EXPECT_EQ(find::text("plain rich").count(), 1u);
  EXPECT_EQ(find::textContaining("bird").count(), 1u);
  EXPECT_EQ(find::ancestor({.of = find::text("Hello bird"), .matching = find::byKey(ValueKey("col"))}).count(), 1u);
  EXPECT_EQ(find::byType<Text>().count(), 1u);
}

}  // namespace
}  // namespace ui
