// Implicit animations of layout (padding, alignment, stack position) halfway through and at the end, and the
// cross-fade: both children painted mid-way, only the shown one hit and read afterwards.
#include <gtest/gtest.h>

#include "platform/ui/testing/widget_tester.h"
#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/gesture_detector.h"
#include "platform/ui/widgets/implicit_animations.h"
#include "platform/ui/widgets/text.h"

namespace ui {
namespace {

using testing::WidgetTester;
namespace find = testing::find;

rt::Duration millis(int64_t v) { return rt::Duration::milliseconds(v); }

WidgetRef box() { return SizedBox({.key = ValueKey("box"), .width = 20, .height = 20}); }

TEST(ImplicitLayoutAnimations, PaddingAlignAndPositionedMoveTheirChildHalfWay) {
  struct Case {
    const char* name;
    std::function<WidgetRef(bool)> make;
    Offset half;
    Offset end;
  };
  auto duration = millis(200);
  std::vector<Case> cases = {
      {"padding",
       [&](bool on) {
         return Align({.alignment = Alignment::topLeft(),
                       .child = AnimatedPadding({.padding = EdgeInsets::only({.left = on ? 100.0 : 0.0, .top = on ? 40.0 : 0.0}),
                                                 .duration = duration,
                                                 .child = box()})});
       },
       Offset(50, 20), Offset(100, 40)},
      {"align",
       [&](bool on) {
         return AnimatedAlign({.alignment = on ? Alignment::bottomRight() : Alignment::topLeft(), .duration = duration, .child = box()});
       },
       Offset((375 - 20) / 2.0, (812 - 20) / 2.0), Offset(355, 792)},
      {"positioned",
       [&](bool on) {
         return Stack({.children = {AnimatedPositioned({.width = on ? 40.0 : 20.0, .height = 20, .left = on ? 200.0 : 0.0, .top = 10,
                                                        .duration = duration, .child = box()})}});
       },
       Offset(100, 10), Offset(200, 10)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WidgetTester tester;
    tester.pumpWidget(c.make(false));
    EXPECT_EQ(tester.getTopLeft(find::byKey(ValueKey("box"))), Offset(0, 0).translate(0, c.name == std::string("positioned") ? 10 : 0));
    tester.pumpWidget(c.make(true));
    tester.pump(millis(100));
    EXPECT_EQ(tester.getTopLeft(find::byKey(ValueKey("box"))), c.half);
    tester.pumpAndSettle();
    EXPECT_EQ(tester.getTopLeft(find::byKey(ValueKey("box"))), c.end);
  }
}

TEST(AnimatedCrossFade, FadesBetweenChildrenAndOnlyTheShownOneTakesTaps) {
  WidgetTester tester;
  int firstTaps = 0, secondTaps = 0;
  auto fade = [&](CrossFadeState s) {
    return Align({.alignment = Alignment::topLeft(),
                  .child = AnimatedCrossFade({.crossFadeState = s,
                                              .duration = millis(200),
                                              .firstChild = GestureDetector({.onTap = [&] { ++firstTaps; },
                                                                             .child = SizedBox({.width = 100, .height = 40, .child = Text("first")})}),
                                              .secondChild = GestureDetector({.onTap = [&] { ++secondTaps; },
                                                                              .child = SizedBox({.width = 100, .height = 80, .child = Text("second")})})})});
  };
  tester.pumpWidget(fade(CrossFadeState::showFirst));
  EXPECT_EQ(tester.getSize(find::byType<AnimatedCrossFade>()).height, 40) << "sized by the child shown";
  tester.tapAt(Offset(10, 10));
  EXPECT_EQ(firstTaps, 1);
  tester.pumpWidget(fade(CrossFadeState::showSecond));
  tester.pump(millis(100));
  auto opacities = find::byType<Opacity>().evaluate();
  ASSERT_EQ(opacities.size(), 2u);
  for (Element* e : opacities) EXPECT_DOUBLE_EQ(static_cast<const Opacity&>(e->widget()).opacity, 0.5);
  tester.pumpAndSettle();
  EXPECT_EQ(tester.getSize(find::byType<AnimatedCrossFade>()).height, 80);
  tester.tapAt(Offset(10, 10));
  EXPECT_EQ(secondTaps, 1);
  EXPECT_EQ(firstTaps, 1) << "the faded-out child lies on top of nothing it can take";
}

}  // namespace
}  // namespace ui
