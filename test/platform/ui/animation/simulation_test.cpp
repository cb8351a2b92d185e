// Physics simulations and the controller runs they drive: springs of each damping settle on their end,
// friction passes through the points it was fitted to, a fling ends on a bound with the right status.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/animation/animation_controller.h"
#include "platform/ui/animation/simulation.h"
#include "platform/ui/testing/widget_tester.h"

namespace ui {
namespace {

using testing::WidgetTester;

TEST(SpringSimulation, EachDampingStartsWhereAskedAndSettlesOnTheEnd) {
  struct Case {
    SpringDescription spring;
    SpringType type;
  } cases[] = {
      {SpringDescription::withDampingRatio(1, 100, 1.0), SpringType::criticallyDamped},
      {SpringDescription::withDampingRatio(1, 100, 0.3), SpringType::underDamped},
      {SpringDescription::withDampingRatio(1, 100, 2.0), SpringType::overDamped},
  };
  for (const auto& c : cases) {
    SpringSimulation s(c.spring, 10, 110, 50);
    EXPECT_EQ(s.type(), c.type);
    EXPECT_NEAR(s.x(0), 10, 1e-9);
    EXPECT_NEAR(s.dx(0), 50, 1e-9);
    EXPECT_FALSE(s.isDone(0));
    EXPECT_NEAR(s.x(10), 110, 1e-3);
    EXPECT_TRUE(s.isDone(10));
    // The derivative agrees with the position.
    EXPECT_NEAR((s.x(0.1001) - s.x(0.0999)) / 0.0002, s.dx(0.1), 1e-3);
  }
  SpringSimulation under(SpringDescription::withDampingRatio(1, 100, 0.3), 0, 100, 0);
  double peak = 0;
  for (double t = 0; t < 2; t += 0.01) peak = std::max(peak, under.x(t));
  EXPECT_GT(peak, 100) << "an under-damped spring overshoots";
  EXPECT_THROW(SpringSimulation(SpringDescription{.mass = 0}, 0, 1, 0), std::invalid_argument);
}

TEST(FrictionSimulation, ThroughPassesItsPointsAndStops) {
  auto f = FrictionSimulation::through(100, 500, 1000, 10);
  double t = f.timeAtX(500);
  ASSERT_TRUE(std::isfinite(t));
  EXPECT_NEAR(f.x(t), 500, 1e-6);
  EXPECT_NEAR(f.dx(t), 10, 1e-6);
  EXPECT_NEAR(f.finalX(), 500 + 10.0 * 400 / 990, 1e-6);
  EXPECT_TRUE(std::isinf(f.timeAtX(600))) << "it never gets past where it stops";
  EXPECT_THROW(FrictionSimulation::through(0, 100, 10, 20), std::invalid_argument);
}

TEST(ScrollSimulations, ClampingStopsAtTheEdgeAndBouncingComesBack) {
  ClampingScrollSimulation clamp(900, 5000, 0, 1000);
  EXPECT_EQ(clamp.x(5), 1000);
  EXPECT_TRUE(clamp.isDone(5));
  BouncingScrollSimulation bounce(900, 5000, 0, 1000, SpringDescription::withDampingRatio(0.5, 100, 1.1));
  double furthest = 0;
  for (double t = 0; t < 3; t += 0.01) furthest = std::max(furthest, bounce.x(t));
  EXPECT_GT(furthest, 1000);
  EXPECT_NEAR(bounce.x(10), 1000, 1e-3);
  BouncingScrollSimulation back(-50, 0, 0, 1000, SpringDescription::withDampingRatio(0.5, 100, 1.1));
  EXPECT_EQ(back.x(0), -50);
  EXPECT_NEAR(back.x(5), 0, 1e-3);
}

TEST(AnimationControllerPhysics, FlingAndAnimateWithEndOnTheirTargets) {
  WidgetTester tester;
  PlainTickerProvider vsync;
  auto c = AnimationController::create(vsync, {.value = 0.2});
  std::vector<AnimationStatus> statuses;
  c->addStatusListener([&](AnimationStatus s) { statuses.push_back(s); });
  auto done = c->fling(2.0);
  tester.pump();
  tester.pump(rt::Duration::milliseconds(16));
  EXPECT_GT(c->value(), 0.2);
  tester.pumpAndSettle(rt::Duration::milliseconds(16));
  EXPECT_EQ(c->value(), 1.0);
  EXPECT_TRUE(done.isCompleted());
  // It started between the bounds, already reading as forward.
  EXPECT_EQ(statuses, (std::vector{AnimationStatus::completed}));
  c->fling(-1.0);
  tester.pumpAndSettle(rt::Duration::milliseconds(16));
  EXPECT_EQ(c->value(), 0.0);
  EXPECT_EQ(c->status(), AnimationStatus::dismissed);

  auto spring = std::make_shared<SpringSimulation>(SpringDescription::withDampingRatio(1, 200, 1.0), 0.0, 0.5, 0.0);
  auto settled = c->animateWith(spring);
  tester.pump();
  tester.pump(rt::Duration::milliseconds(100));
  EXPECT_NEAR(c->value(), spring->x(0.1), 1e-9);
  tester.pumpAndSettle(rt::Duration::milliseconds(16));
  EXPECT_NEAR(c->value(), 0.5, 1e-3);
  EXPECT_TRUE(settled.isCompleted());
}

}  // namespace
}  // namespace ui
