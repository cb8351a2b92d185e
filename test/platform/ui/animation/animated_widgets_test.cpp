// Widgets driven by animations: the animated builder rebuilding only its builder, fade and rotation
// transitions, and implicit animations (opacity, container) retargeting from the value on screen.
#include <gtest/gtest.h>

#include "platform/ui/animation/animation_controller.h"
#include "platform/ui/testing/widget_tester.h"
#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/animated_switcher.h"
#include "platform/ui/widgets/implicit_animations.h"
#include "platform/ui/widgets/transitions.h"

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
    return Center({.child = AnimatedContainer({.padding = EdgeInsets::all(pad),
                                               .color = color,
                                               .width = width,
                                               .height = 50,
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
