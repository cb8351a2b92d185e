// Decoration interpolation: what an animated container paints between two decorations.
#include "platform/ui/rendering/decoration.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

const Color kInk(0xFF204080), kRed(0xFFFF0000);

TEST(DecorationLerp, EveryPartMovesHalfWay) {
  BoxDecoration from{.color = kInk,
                     .border = Border::all({.color = kInk, .width = 2}),
                     .borderRadius = BorderRadius::circular(4),
                     .gradient = LinearGradient{.colors = {kInk, kRed}}};
  BoxDecoration to{.color = kRed,
                   .border = Border::all({.color = kRed, .width = 6}),
                   .borderRadius = BorderRadius::circular(12),
                   .boxShadow = {{.color = kInk, .offset = Offset(0, 8), .blurRadius = 10}},
                   .gradient = LinearGradient{.begin = Alignment::topCenter(), .colors = {kRed, kInk}},
                   .shape = BoxShape::circle};
  BoxDecoration mid = BoxDecoration::lerp(from, to, 0.5);
  EXPECT_EQ(mid.color, Color::lerp(kInk, kRed, 0.5));
  EXPECT_EQ(mid.border, Border::all({.color = Color::lerp(kInk, kRed, 0.5), .width = 4}));
  EXPECT_EQ(mid.borderRadius, BorderRadius::circular(8));
  ASSERT_EQ(mid.boxShadow.size(), 1u) << "a shadow that appears grows from nothing";
  EXPECT_EQ(mid.boxShadow[0].offset, Offset(0, 4));
  EXPECT_EQ(mid.boxShadow[0].blurRadius, 5);
  const auto& g = std::get<LinearGradient>(*mid.gradient);
  EXPECT_EQ(g.begin, Alignment::lerp(Alignment::centerLeft(), Alignment::topCenter(), 0.5));
  EXPECT_EQ(g.colors[0], Color::lerp(kInk, kRed, 0.5));
  EXPECT_EQ(mid.shape, BoxShape::circle) << "the shape switches half way";
  EXPECT_EQ(BoxDecoration::lerp(from, to, 0.0), from);
  EXPECT_EQ(BoxDecoration::lerp(from, to, 1.0), to);
}

TEST(DecorationLerp, MissingPartsFadeInAndOut) {
  BoxDecoration plain;
  BoxDecoration styled{.color = kRed,
                       .border = Border{.bottom = {.color = kRed, .width = 4}},
                       .gradient = RadialGradient{.colors = {kRed, kInk}}};
  BoxDecoration in = BoxDecoration::lerp(plain, styled, 0.25);
  EXPECT_EQ(in.color, kRed.withAlpha(64)) << "no colour is that colour fully transparent";
  EXPECT_EQ(in.border.bottom.width, 1);
  EXPECT_EQ(in.border.bottom.color.alpha(), 63);
  EXPECT_EQ(in.border.top, BorderSide::none()) << "sides with no style on both ends stay none";
  EXPECT_EQ(std::get<RadialGradient>(*in.gradient).colors[0].alpha(), 64);
  BoxDecoration out = BoxDecoration::lerp(styled, plain, 0.75);
  EXPECT_EQ(std::get<RadialGradient>(*out.gradient).colors[0].alpha(), 64);
  // Gradients of different kinds cannot meet half way: they switch.
  BoxDecoration sweep{.gradient = SweepGradient{.colors = {kInk, kRed}}};
  EXPECT_TRUE(std::holds_alternative<RadialGradient>(*BoxDecoration::lerp(styled, sweep, 0.4).gradient));
  EXPECT_TRUE(std::holds_alternative<SweepGradient>(*BoxDecoration::lerp(styled, sweep, 0.6).gradient));
  EXPECT_TRUE(BoxDecoration{}.isEmpty());
  EXPECT_FALSE(BoxDecoration{.shape = BoxShape::circle}.isEmpty());
}

}  // namespace
}  // namespace ui
