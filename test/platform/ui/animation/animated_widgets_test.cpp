// Widgets driven by animations: the animated builder rebuilding only its builder, fade and rotation
// transitions, and implicit animations (opacity, container) retargeting from the value on screen.
#include <gtest/gtest.h>

#include "platform/ui/animation/animation_controller.h"
#include "platform/ui/testing/widget_tester.h"
#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/animated_switcher.h"
#include "platform/ui/widgets/implicit_animations.h"
#include "platform/ui/widgets/transitions.h"
#include "test/platform/ui/painting/pixel_probe.h"

namespace ui {
namespace {

using testing::WidgetTester;
namespace find = testing::find;

rt::Duration millis(int64_t v) { return rt::Duration::milliseconds(v); }

class CountingLeaf : public StatelessWidget {
 public:
  explicit CountingLeaf(int* builds) : builds(builds) {}
  int* builds;
  WidgetRef build(BuildContext&) const override {
    ++*builds;
    return SizedBox({.width = 10, .height = 10});
  }
};

TEST(AnimatedBuilder, RebuildsTheBuilderPerTickButNotTheChild) {
  WidgetTester tester;
  PlainTickerProvider vsync;
  auto c = AnimationController::create(vsync, {.duration = millis(200)});
  int builderCalls = 0, childBuilds = 0;
  tester.pumpWidget(AnimatedBuilder({.animation = c,
                                     .builder = [&](BuildContext&, const WidgetRef& child) -> WidgetRef {
                                       ++builderCalls;
                                       return Opacity({.opacity = c->value(), .child = child});
                                     },
                                     .child = CountingLeaf(&childBuilds)}));
  c->forward();
  tester.pump();
  tester.pump(millis(50));
  EXPECT_DOUBLE_EQ(tester.widget<Opacity>(find::byType<Opacity>()).opacity, 0.25);
  tester.pump(millis(150));
  EXPECT_EQ(tester.widget<Opacity>(find::byType<Opacity>()).opacity, 1.0);
  EXPECT_EQ(builderCalls, 4);
  EXPECT_EQ(childBuilds, 1);
}

TEST(Transitions, FadeAndRotationFollowTheirAnimations) {
  WidgetTester tester;
  PlainTickerProvider vsync;
  auto c = AnimationController::create(vsync, {.duration = millis(100)});
  auto eased = CurvedAnimation::create({.parent = c, .curve = Curves::easeOut});
  tester.pumpWidget(FadeTransition({.opacity = eased,
                                    .child = RotationTransition({.turns = Tween<double>::create(0.25, 0)->animate(c),
                                                                 .child = Center({.child = SizedBox({.key = ValueKey("box"), .width = 20, .height = 40})})})}));
  EXPECT_EQ(tester.widget<Opacity>(find::byType<Opacity>()).opacity, 0.0);
  // A quarter turn: the 20 × 40 box lies on its side.
  Rect turned = tester.getRect(find::byKey(ValueKey("box")));
  EXPECT_NEAR(turned.width(), 40, 1e-6);
  EXPECT_NEAR(turned.height(), 20, 1e-6);
  c->forward();
  tester.pump();
  tester.pump(millis(40));
  EXPECT_NEAR(tester.widget<Opacity>(find::byType<Opacity>()).opacity, Curves::easeOut->transform(0.4), 1e-12);
  tester.pump(millis(60));
  Rect upright = tester.getRect(find::byKey(ValueKey("box")));
  EXPECT_NEAR(upright.width(), 20, 1e-6);
}

TEST(ImplicitAnimations, OpacityAnimatesToEachNewTargetFromWhereItIs) {
  WidgetTester tester;
  int ends = 0;
  auto opacity = [&](double o) {
    return AnimatedOpacity({.opacity = o, .duration = millis(200), .onEnd = [&] { ++ends; }, .child = SizedBox({.width = 5, .height = 5})});
  };
  auto shown = [&] { return tester.widget<Opacity>(find::byType<Opacity>()).opacity; };
  tester.pumpWidget(opacity(0));
  EXPECT_EQ(shown(), 0.0) << "the first target is shown at once";
  tester.pumpWidget(opacity(1));
  tester.pump(millis(100));
  EXPECT_DOUBLE_EQ(shown(), 0.5);
  // Retarget half way: from 0.5 down to 0 over a new full run.
  tester.pumpWidget(opacity(0));
  tester.pump(millis(100));
  EXPECT_DOUBLE_EQ(shown(), 0.25);
  tester.pump(millis(100));
  EXPECT_EQ(shown(), 0.0);
  EXPECT_EQ(ends, 1) << "the interrupted run did not end";
  tester.pumpWidget(opacity(0));
  EXPECT_FALSE(tester.binding().scheduler().hasScheduledFrame()) << "the same target starts nothing";
}

TEST(ImplicitAnimations, ContainerAnimatesColourSizeAndPadding) {
  WidgetTester tester;
  auto box = [&](Color color, double width, double pad) {
    return Center({.child = AnimatedContainer({.width = width,
                                               .height = 50,
                                               .padding = EdgeInsets::all(pad),
                                               .color = color,
                                               .duration = millis(100),
                                               .curve = Curves::linear,
                                               .child = SizedBox({.key = ValueKey("inner")})})});
  };
  tester.pumpWidget(box(Color(0xFF000000), 100, 0));
  tester.pumpWidget(box(Color(0xFFFFFFFF), 200, 20));
  tester.pump(millis(50));
  EXPECT_EQ(tester.getSize(find::byType<AnimatedContainer>()), Size(150, 50));
  EXPECT_EQ(tester.widget<ColoredBox>(find::byType<ColoredBox>()).color, Color::lerp(Color(0xFF000000), Color(0xFFFFFFFF), 0.5));
  EXPECT_EQ(tester.getSize(find::byKey(ValueKey("inner"))), Size(130, 30)) << "padding 10 on each side half way";
  tester.pump(millis(50));
  EXPECT_EQ(tester.getSize(find::byType<AnimatedContainer>()), Size(200, 50));
}

TEST(ImplicitAnimations, ContainerPaintsTheInterpolatedRadiusAndShadowHalfWay) {
  WidgetTester tester;
  const Color paper(0xFFFFFFFF), fill(0xFF2060A0), black(0xFF000000);
  // A 100 × 100 card at (20, 20) on a 140 × 160 sheet of paper; its corners round from 0 to 40 and a hard shadow
  // drops from nothing to 20 below it.
  auto card = [&](double radius, std::vector<BoxShadow> shadow) {
    return Align({.alignment = Alignment::topLeft(),
                  .child = Container({.key = ValueKey("paper"),
                                      .width = 140,
                                      .height = 160,
                                      .alignment = Alignment::topLeft(),
                                      .padding = {.left = 20, .top = 20},
                                      .color = paper,
                                      .child = AnimatedContainer({.width = 100,
                                                                  .height = 100,
                                                                  .decoration = {.color = fill,
                                                                                 .borderRadius = BorderRadius::circular(radius),
                                                                                 .boxShadow = shadow},
                                                                  .duration = millis(100)})})});
  };
  // Logical points of the paper, probed at the tester's 3 device pixels per point.
  auto at = [&](double x, double y) { return std::pair(int(x * 3), int(y * 3)); };
  auto probe = [&](std::pair<int, int> p, Color expected) {
    return testing::pixelNear(tester.renderToImage(find::byKey(ValueKey("paper"))), p.first, p.second, expected);
  };
  auto nearCorner = at(23, 23), innerCorner = at(28, 28);  // 3 and 8 points in from the card's top-left corner
  auto underCard = at(70, 125), furtherUnder = at(70, 135);  // 5 and 15 points below the card's bottom edge

  tester.pumpWidget(card(0, {}));
  EXPECT_TRUE(probe(nearCorner, fill));
  EXPECT_TRUE(probe(underCard, paper));
  tester.pumpWidget(card(40, {{.color = black, .offset = Offset(0, 20)}}));
  tester.pump(millis(50));
  // Radius 20: the corner cuts off the point 3 in, not the one 8 in (radius 40 would cut off both).
  EXPECT_TRUE(probe(nearCorner, paper));
  EXPECT_TRUE(probe(innerCorner, fill));
  // The shadow is 10 down: it shows 5 below the card, not yet 15.
  EXPECT_TRUE(probe(underCard, black));
  EXPECT_TRUE(probe(furtherUnder, paper));
  tester.pump(millis(50));
  EXPECT_TRUE(probe(innerCorner, paper));
  EXPECT_TRUE(probe(furtherUnder, black));
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

TEST(AnimatedSwitcher, FadesTheNewChildInAndTheOldOneOutThenDropsIt) {
  WidgetTester tester;
  auto switcher = [](const char* key) {
    return AnimatedSwitcher({.duration = millis(100), .child = SizedBox({.key = ValueKey(key), .width = 10, .height = 10})});
  };
  tester.pumpWidget(switcher("a"));
  EXPECT_EQ(tester.widget<Opacity>(find::byType<Opacity>()).opacity, 1.0) << "the first child shows at once";
  tester.pumpWidget(switcher("b"));
  tester.pump(millis(40));
  EXPECT_EQ(find::byType<Opacity>().count(), 2u);
  EXPECT_NEAR(tester.widget<Opacity>(find::ancestor({.of = find::byKey(ValueKey("a")), .matching = find::byType<Opacity>()})).opacity, 0.6, 1e-9);
  EXPECT_NEAR(tester.widget<Opacity>(find::ancestor({.of = find::byKey(ValueKey("b")), .matching = find::byType<Opacity>()})).opacity, 0.4, 1e-9);
  tester.pumpAndSettle();
  EXPECT_FALSE(find::byKey(ValueKey("a")).exists());
  EXPECT_TRUE(find::byKey(ValueKey("b")).exists());
  // The same key again is an update, not a switch.
  tester.pumpWidget(switcher("b"));
  EXPECT_FALSE(tester.binding().scheduler().hasScheduledFrame());
}

}  // namespace
}  // namespace ui
