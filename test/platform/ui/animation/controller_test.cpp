// Animation controllers on fake time: linear progress, curves through CurvedAnimation, statuses and the run's
// future, reverse with its own duration, animateTo scaling by distance, repeat (loop, swing, count), bounds,
// and the errors (no duration, use after dispose).
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/animation/animation_controller.h"
#include "platform/ui/testing/widget_tester.h"

namespace ui {
namespace {

using testing::WidgetTester;

rt::Duration millis(int64_t v) { return rt::Duration::milliseconds(v); }

struct Fixture {
  WidgetTester tester;
  PlainTickerProvider vsync;
  std::vector<AnimationStatus> statuses;
  std::shared_ptr<AnimationController> make(AnimationController::Args a) {
    auto c = AnimationController::create(vsync, std::move(a));
    c->addStatusListener([this](AnimationStatus s) { statuses.push_back(s); });
    return c;
  }
  // A run started outside a frame begins at the next one.
  void startFrame() { tester.pump(); }
};

TEST(AnimationController, LinearRunReachesHalfWayAtHalfTimeAndCompletes) {
  Fixture f;
  auto c = f.make({.duration = millis(300)});
  EXPECT_EQ(c->status(), AnimationStatus::dismissed);
  auto done = c->forward();
  f.startFrame();
  f.tester.pump(millis(150));
  EXPECT_DOUBLE_EQ(c->value(), 0.5);
  EXPECT_TRUE(c->isAnimating());
  EXPECT_FALSE(done.isCompleted());
  f.tester.pump(millis(150));
  EXPECT_EQ(c->value(), 1.0);
  EXPECT_TRUE(done.isCompleted());
  EXPECT_EQ(f.statuses, (std::vector<AnimationStatus>{AnimationStatus::forward, AnimationStatus::completed}));
  f.tester.pump(millis(100));
  EXPECT_EQ(f.tester.binding().scheduler().transientCallbackCount(), 0) << "a finished run stops ticking";
}

// The ease-in-out Bézier solved here independently of the curve code: find s with x(s) = t, return y(s).
double easeInOutByFormula(double t) {
  auto x = [](double s) { return 3 * 0.42 * (1 - s) * (1 - s) * s + 3 * 0.58 * (1 - s) * s * s + s * s * s; };
  auto y = [](double s) { return 3 * (1 - s) * s * s + s * s * s; };
  double s = t;
  for (int i = 0; i < 50; ++i) {
    double dx = (x(s + 1e-7) - x(s - 1e-7)) / 2e-7;
    s -= (x(s) - t) / dx;
  }
  return y(s);
}

TEST(AnimationController, CurvedAnimationFollowsTheEaseInOutFormula) {
  Fixture f;
  auto c = f.make({.duration = millis(300)});
  auto curved = CurvedAnimation::create({.parent = c, .curve = Curves::easeInOut});
  int ticks = 0;
  curved->addListener([&] { ++ticks; });
  c->forward();
  f.startFrame();
  for (int step = 1; step <= 5; ++step) {
    f.tester.pump(millis(50));
    double t = step * 50 / 300.0;
    EXPECT_NEAR(curved->value(), easeInOutByFormula(t), 1e-6) << "at t = " << t;
  }
  EXPECT_EQ(ticks, 6) << "listeners on a curved animation hear its parent";
  EXPECT_EQ(curved->status(), AnimationStatus::forward);
}

TEST(AnimationController, ReverseCurveHoldsUntilTheAnimationTurnsAround) {
  Fixture f;
  auto c = f.make({.duration = millis(100), .value = 1.0});
  auto curved = CurvedAnimation::create({.parent = c, .curve = Curves::easeIn, .reverseCurve = Curves::linear});
  c->reverse();
  f.startFrame();
  f.tester.pump(millis(30));
  EXPECT_NEAR(curved->value(), 0.7, 1e-9) << "the reverse curve (linear) while reversing";
  c->forward();
  f.tester.pump();
  EXPECT_NEAR(curved->value(), 0.7, 1e-9) << "still the reverse curve after turning, so there is no jump";
}

TEST(AnimationController, ReverseUsesItsOwnDurationAndAnimateToScalesByDistance) {
  Fixture f;
  auto c = f.make({.duration = millis(400), .reverseDuration = millis(100), .value = 1.0});
  EXPECT_EQ(c->status(), AnimationStatus::completed);
  c->reverse();
  f.startFrame();
  f.tester.pump(millis(50));
  EXPECT_DOUBLE_EQ(c->value(), 0.5);
  f.tester.pump(millis(50));
  EXPECT_EQ(c->status(), AnimationStatus::dismissed);

  // Half the range takes half the duration.
  auto done = c->animateTo(0.5);
  f.startFrame();
  f.tester.pump(millis(100));
  EXPECT_DOUBLE_EQ(c->value(), 0.25);
  f.tester.pump(millis(100));
  EXPECT_DOUBLE_EQ(c->value(), 0.5);
  EXPECT_TRUE(done.isCompleted());
  EXPECT_EQ(c->status(), AnimationStatus::completed) << "a finished forward run reports completed even short of the bound";

  // An explicit duration and curve; a zero duration jumps at once.
  c->animateTo(1.0, millis(100), Curves::easeIn);
  f.startFrame();
  f.tester.pump(millis(50));
  EXPECT_NEAR(c->value(), 0.5 + 0.5 * Curves::easeIn->transform(0.5), 1e-12);
  auto instant = c->animateBack(0.2, rt::Duration::zero());
  EXPECT_TRUE(instant.isCompleted());
  EXPECT_DOUBLE_EQ(c->value(), 0.2);
  EXPECT_EQ(c->status(), AnimationStatus::dismissed);
}

TEST(AnimationController, StopHoldsTheValueAndLeavesTheFuturePending) {
  Fixture f;
  auto c = f.make({.duration = millis(100)});
  auto run = c->forward();
  f.startFrame();
  f.tester.pump(millis(40));
  c->stop();
  f.tester.pump(millis(100));
  EXPECT_DOUBLE_EQ(c->value(), 0.4);
  EXPECT_EQ(c->status(), AnimationStatus::forward);
  EXPECT_FALSE(run.isCompleted());
  // A new run replaces the old one from where it stands.
  c->forward();
  f.startFrame();
  f.tester.pump(millis(30));
  EXPECT_DOUBLE_EQ(c->value(), 0.7);
}

TEST(AnimationController, RepeatLoopsSwingsAndCounts) {
  Fixture f;
  auto c = f.make({.duration = millis(100)});
  c->repeat();
  f.startFrame();
  f.tester.pump(millis(130));
  EXPECT_NEAR(c->value(), 0.3, 1e-9) << "restarts from the lower end";
  f.tester.pump(millis(100));
  EXPECT_NEAR(c->value(), 0.3, 1e-9);
  EXPECT_EQ(c->status(), AnimationStatus::forward);

  c->repeat({.min = 0.0, .max = 1.0, .reverse = true, .period = millis(100)});
  f.startFrame();
  f.tester.pump(millis(50));
  EXPECT_NEAR(c->value(), 0.8, 1e-9) << "started at 0.3, so half a period later it is at 0.8";
  f.tester.pump(millis(50));
  EXPECT_NEAR(c->value(), 0.7, 1e-9) << "and on the way back";
  EXPECT_EQ(c->status(), AnimationStatus::reverse);

  c->setValue(0);
  auto counted = c->repeat({.count = 2});
  f.startFrame();
  f.tester.pump(millis(150));
  EXPECT_FALSE(counted.isCompleted());
  f.tester.pump(millis(60));
  EXPECT_TRUE(counted.isCompleted());
  EXPECT_EQ(c->value(), 1.0);
}

TEST(AnimationController, BoundsClampAndErrorsAreClear) {
  Fixture f;
  auto c = f.make({.duration = millis(100), .lowerBound = -1.0, .upperBound = 2.0});
  EXPECT_EQ(c->value(), -1.0);
  c->setValue(5);
  EXPECT_EQ(c->value(), 2.0);
  EXPECT_EQ(c->status(), AnimationStatus::completed);
  c->setValue(0.5);
  EXPECT_EQ(c->status(), AnimationStatus::forward);
  c->reverse();
  f.startFrame();
  f.tester.pump(millis(50));  // 1.5 of a range of 3 takes 50 ms
  EXPECT_DOUBLE_EQ(c->value(), -1.0);

  auto noDuration = f.make({});
  EXPECT_THROW(noDuration->forward(), std::logic_error);
  EXPECT_THROW(f.make({.lowerBound = 1, .upperBound = 0}), std::invalid_argument);
  c->dispose();
  EXPECT_THROW(c->forward(), std::logic_error);
  EXPECT_THROW(c->setValue(0), std::logic_error);
}

}  // namespace
}  // namespace ui
