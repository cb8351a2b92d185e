// The test harness explains its failures: a tap on a covered widget names what covers it, the finder matchers
// print what is on screen, and the toolkit's values print readably.
#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/runtime/date_time.h"
#include "platform/ui/testing/matchers.h"
#include "platform/ui/testing/widget_tester.h"
#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/gesture_detector.h"
#include "platform/ui/widgets/text.h"

namespace ui {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;
using testing::findsAtLeast;
using testing::findsN;
using testing::findsNothing;
using testing::findsOne;
using testing::WidgetTester;
namespace find = testing::find;

// A card at the bottom of the screen with a floating button over its centre.
class CoveredCardTest : public ::testing::Test {
 protected:
  WidgetTester tester;
  int cardTaps = 0, buttonTaps = 0;

  void SetUp() override {
    auto onCard = [this] { ++cardTaps; };
    auto onButton = [this] { ++buttonTaps; };
    tester.pumpWidget(Stack({.children = {
                                 Positioned({.height = 80, .left = 0, .right = 0, .bottom = 0,
                                             .child = GestureDetector({.onTap = onCard, .onLongPress = onCard,
                                                                       .onVerticalDragEnd = [onCard](const DragEndDetails&) { onCard(); },
                                                                       .child = ColoredBox({.color = Color(0xFFFFFFFF),
                                                                                            .child = Center({.child = Text("Card 20")})})})}),
                                 Positioned({.width = 175, .height = 60, .right = 100, .bottom = 10,
                                             .child = GestureDetector({.key = ValueKey("add"), .onTap = onButton,
                                                                       .child = ColoredBox({.color = Color(0xFF2196F3),
                                                                                            .child = Center({.child = Text("+")})})})}),
                             }}));
  }
};

TEST_F(CoveredCardTest, ATapLongPressOrDragOnACoveredWidgetFailsNamingBothAndSendsNothing) {
  std::vector<std::pair<const char*, std::function<void()>>> actions = {
      {"tap", [this] { tester.tap(find::text("Card 20")); }},
      {"long press", [this] { tester.longPress(find::text("Card 20")); }},
      {"drag", [this] { tester.drag(find::text("Card 20"), Offset(0, -100)); }},
  };
  for (auto& [name, act] : actions) {
    SCOPED_TRACE(name);
    EXPECT_THAT(act, ThrowsMessage<std::runtime_error>(AllOf(HasSubstr(std::string(name) + " on text \"Card 20\""),
                                                             HasSubstr("reaches text \"+\" in GestureDetector-[<'add'>]"))));
  }
  tester.pump();
  EXPECT_EQ(cardTaps, 0);
  EXPECT_EQ(buttonTaps, 0);
}

TEST_F(CoveredCardTest, AWidgetReachedThroughItsOwnChildIsTapped) {
  tester.tap(find::byKey(ValueKey("add")));
  EXPECT_EQ(buttonTaps, 1) << "the hit lands on the text inside the button";
  EXPECT_EQ(tester.hitTestMiss(find::text("Card 20")), "the hit test at Offset(187.5, 772.0) reaches text \"+\" in GestureDetector-[<'add'>] first");
  EXPECT_EQ(tester.hitTestMiss(find::byType<ColoredBox>().first(), Offset(10, 780)), std::nullopt) << "the card's uncovered edge";
}

TEST(FinderMatchers, CountWhatTheyFindAndPrintTheScreenWhenTheyFail) {
  WidgetTester tester;
  tester.pumpWidget(Column({.children = {Text("Alpha"), Text("Beta"), Text("Beta"),
                                         Semantics({.identifier = "save_button", .child = Text("Save")})}}));
  EXPECT_THAT(find::text("Alpha"), findsOne());
  EXPECT_THAT(find::text("Gamma"), findsNothing());
  EXPECT_THAT(find::text("Beta"), findsN(2));
  EXPECT_THAT(find::textContaining("a"), findsAtLeast(3));
  EXPECT_THAT(find::text("Beta"), ::testing::Not(findsOne()));

  EXPECT_NONFATAL_FAILURE(EXPECT_THAT(find::text("Missing"), findsOne()),
                          "Expected: finds exactly one element\n  Actual: text \"Missing\" (of type ui::testing::Finder), found 0; "
                          "texts on screen: \"Alpha\", \"Beta\", \"Beta\", \"Save\"; semantics identifiers: \"save_button\"");
  EXPECT_NONFATAL_FAILURE(EXPECT_THAT(find::text("Beta"), findsNothing()), "found 2; texts on screen:");
}

TEST(Printers, ToolkitValuesPrintAsThemselves) {
  EXPECT_EQ(::testing::PrintToString(Color(0xFF2196F3)), "Color(0xff2196f3)");
  EXPECT_EQ(::testing::PrintToString(Offset(1, 2)), "Offset(1.0, 2.0)");
  EXPECT_EQ(::testing::PrintToString(Size(3, 4)), "Size(3.0, 4.0)");
  EXPECT_THAT(::testing::PrintToString(Rect::fromLTWH(1, 2, 3, 4)), HasSubstr("1.0, 2.0"));
  EXPECT_THAT(::testing::PrintToString(RRect::fromRectXY(Rect::fromLTWH(0, 0, 10, 10), 2, 2)), HasSubstr("RRect"));
  EXPECT_THAT(::testing::PrintToString(EdgeInsets::all(8)), HasSubstr("8.0"));
  EXPECT_EQ(::testing::PrintToString(rt::Duration::milliseconds(1500)), rt::Duration::milliseconds(1500).toString());
  auto t = rt::DateTime::utc(2024, 1, 15, 12);
  EXPECT_EQ(::testing::PrintToString(t), t.toString());
}

}  // namespace
}  // namespace ui
