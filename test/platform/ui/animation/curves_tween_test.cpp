// Curves (named values at known points, exact ends, flips, intervals) and tweens of each value type, integer
// rounding, chains and sequences, and a tween driven by a controller.
#include <gtest/gtest.h>

#include "platform/ui/animation/animation_controller.h"
#include "platform/ui/animation/tween.h"

namespace ui {
namespace {

TEST(Curves, KnownValuesAndExactEnds) {
  struct Case {
    const char* name;
    CurveRef curve;
    double t, expected;
  };
  const Case cases[] = {
      {"linear", Curves::linear, 0.3, 0.3},
      {"decelerate", Curves::decelerate, 0.5, 0.75},
      {"ease", Curves::ease, 0.5, 0.8024033877399112},
      {"easeInOut symmetric", Curves::easeInOut, 0.5, 0.5},
      {"bounceOut", Curves::bounceOut, 0.5, 0.765625},
      {"bounceIn", Curves::bounceIn, 0.5, 0.234375},
      {"bounceInOut", Curves::bounceInOut, 0.25, 0.1171875},
      {"elasticOut", Curves::elasticOut, 0.1, 1.0 + std::pow(2.0, -1.0) * std::sin((0.1 - 0.1) * 5 * M_PI)},
      {"elasticOut overshoots", Curves::elasticOut, 0.2, 1.0 + 0.25},
      {"interval", std::make_shared<Interval>(0.25, 0.75), 0.5, 0.5},
      {"interval before", std::make_shared<Interval>(0.25, 0.75), 0.1, 0.0},
      {"interval after", std::make_shared<Interval>(0.25, 0.75, Curves::easeIn), 0.9, 1.0},
      {"threshold", std::make_shared<Threshold>(0.4), 0.39, 0.0},
      {"sawtooth", std::make_shared<SawTooth>(2), 0.75, 0.5},
  };
  for (const auto& c : cases) EXPECT_NEAR(c.curve->transform(c.t), c.expected, 1e-9) << c.name;

  for (const auto& curve : {Curves::ease, Curves::easeIn, Curves::easeOut, Curves::easeInOut, Curves::fastOutSlowIn,
                            Curves::decelerate, Curves::bounceIn, Curves::bounceOut, Curves::elasticIn,
                            Curves::elasticOut, Curves::elasticInOut, Curves::easeInBack, Curves::easeOutBack,
                            Curves::easeInOutCubic}) {
    EXPECT_EQ(curve->transform(0.0), 0.0);
    EXPECT_EQ(curve->transform(1.0), 1.0);
  }
  EXPECT_LT(Curves::easeInBack->transform(0.2), 0.0) << "back curves dip below the start";
  EXPECT_GT(Curves::easeOutBack->transform(0.8), 1.0);
  auto flipped = Curves::easeIn->flipped(Curves::easeIn);
  for (double t : {0.1, 0.5, 0.8}) {
    EXPECT_NEAR(flipped->transform(t), 1.0 - Curves::easeIn->transform(1.0 - t), 1e-12);
    EXPECT_NEAR(flipped->transform(t), Curves::easeOut->transform(t), 0.05) << "easeIn flipped is close to easeOut";
  }
}

TEST(Tweens, EachTypeLerpsAndHitsItsEndsExactly) {
  EXPECT_DOUBLE_EQ(Tween<double>(10, 20).transform(0.25), 12.5);
  EXPECT_EQ(Tween<double>(0.1, 0.7).transform(1.0), 0.7);
  EXPECT_EQ(ColorTween(Color(0xFF000000), Color(0xFFFFFFFF)).transform(0.5), Color::lerp(Color(0xFF000000), Color(0xFFFFFFFF), 0.5));
  EXPECT_EQ(OffsetTween(Offset(0, 0), Offset(10, -20)).transform(0.5), Offset(5, -10));
  EXPECT_EQ(SizeTween(Size(10, 10), Size(20, 30)).transform(0.5), Size(15, 20));
  EXPECT_EQ(RectTween(Rect::fromLTWH(0, 0, 10, 10), Rect::fromLTWH(10, 10, 30, 30)).transform(0.5),
            Rect::fromLTWH(5, 5, 20, 20));
  EXPECT_EQ(AlignmentTween(Alignment::topLeft(), Alignment::bottomRight()).transform(0.5), Alignment::center());
  EXPECT_EQ(IntTween(998, 1002).transform(0.6), 1000);
  EXPECT_EQ(ConstantTween<double>(3).transform(0.4), 3);
  // Overshooting progress extrapolates.
  EXPECT_DOUBLE_EQ(Tween<double>(0, 10).transform(1.2), 12);
}

TEST(Tweens, ChainsSequencesAndDrivenAnimations) {
  auto eased = Tween<double>::create(100, 200)->chain(CurveTween::create(Curves::decelerate));
  EXPECT_DOUBLE_EQ(eased->transform(0.5), 175);

  TweenSequence<double> seq({{Tween<double>::create(0, 1), 1}, {ConstantTween<double>::create(1, 1), 2}, {Tween<double>::create(1, 0), 1}});
  EXPECT_DOUBLE_EQ(seq.transform(0.125), 0.5);
  EXPECT_DOUBLE_EQ(seq.transform(0.5), 1.0);
  EXPECT_DOUBLE_EQ(seq.transform(0.875), 0.5);
  EXPECT_DOUBLE_EQ(seq.transform(1.0), 0.0);
  EXPECT_THROW(TweenSequence<double>({}), std::invalid_argument);

  PlainTickerProvider vsync;
  auto c = AnimationController::create(vsync, {.value = 0.5});
  auto offset = OffsetTween::create(Offset(0, 0), Offset(100, 0))->animate(c);
  EXPECT_EQ(offset->value(), Offset(50, 0));
  int heard = 0;
  offset->addListener([&] { ++heard; });
  c->setValue(1.0);
  EXPECT_EQ(offset->value(), Offset(100, 0));
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(offset->status(), AnimationStatus::completed);
  auto reversed = std::make_shared<ReverseAnimation>(c);
  EXPECT_EQ(reversed->value(), 0.0);
  EXPECT_EQ(reversed->status(), AnimationStatus::dismissed);
}

}  // namespace
}  // namespace ui
