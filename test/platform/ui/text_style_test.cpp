// Text styles: inheritance through merge, copyWith, apply and interpolation.
#include <gtest/gtest.h>

#include "platform/ui/painting/text/text_style.h"

namespace ui {
namespace {

const TextStyle kBody{.color = Color(0xFF000000), .fontFamily = "Rubik", .fontSize = 16, .fontWeight = FontWeight::w400,
                      .letterSpacing = 0, .height = 1.2};

TEST(TextStyle, MergeTakesTheFieldsTheOtherSets) {
  TextStyle merged = kBody.merge(TextStyle{.fontWeight = FontWeight::w800, .fontStyle = FontStyle::italic});
  EXPECT_EQ(merged.fontWeight, FontWeight::w800);
  EXPECT_EQ(merged.fontStyle, FontStyle::italic);
  EXPECT_EQ(merged.fontSize, 16);
  EXPECT_EQ(merged.fontFamily, "Rubik");
  EXPECT_EQ(merged.height, 1.2);
  EXPECT_EQ(kBody.merge(std::nullopt), kBody);
  // A style that does not inherit replaces the whole style.
  TextStyle alone{.inherit = false, .fontSize = 10};
  EXPECT_EQ(kBody.merge(alone), alone);
}

TEST(TextStyle, CopyWithReplacesOnlyWhatIsGiven) {
  TextStyle bold = kBody.copyWith({.fontWeight = FontWeight::w700});
  EXPECT_EQ(bold.fontWeight, FontWeight::w700);
  EXPECT_EQ(bold.color, kBody.color);
  EXPECT_EQ(kBody.fontWeight, FontWeight::w400);  // the original is untouched
  // A colour and a foreground paint exclude each other: the newer one wins.
  Paint outline{.color = Color(0xFF0A1B28), .style = PaintingStyle::stroke, .strokeWidth = 6};
  TextStyle stroked = kBody.copyWith({.foreground = outline});
  EXPECT_FALSE(stroked.color.has_value());
  EXPECT_EQ(stroked.foreground, outline);
  EXPECT_FALSE(stroked.copyWith({.color = Color(0xFFFFFFFF)}).foreground.has_value());
}

TEST(TextStyle, ResolvedDefaultsAreTheToolkits) {
  auto r = ResolvedTextStyle::resolve({});
  EXPECT_EQ(r.fontSize, 14);
  EXPECT_EQ(r.fontWeight, FontWeight::w400);
  EXPECT_EQ(r.color, Color(0xFFFFFFFF));
  EXPECT_FALSE(r.height.has_value());
  auto body = ResolvedTextStyle::resolve(kBody);
  EXPECT_EQ(body.color, Color(0xFF000000));
  EXPECT_EQ(body.height, 1.2);
}

TEST(TextStyle, ApplyScalesAndShifts) {
  TextStyle applied = kBody.apply({.fontSizeFactor = 1.5, .fontSizeDelta = 1, .fontWeightDelta = 2, .heightFactor = 2});
  EXPECT_EQ(applied.fontSize, 25);
  EXPECT_EQ(applied.fontWeight, FontWeight::w600);
  EXPECT_EQ(applied.height, 2.4);
  EXPECT_EQ(kBody.apply({.fontWeightDelta = 9}).fontWeight, FontWeight::w900);
}

TEST(TextStyle, LerpInterpolatesNumbersAndSwitchesTheRest) {
  TextStyle a = kBody.copyWith({.shadows = std::vector{Shadow{.color = Color(0xFF000000), .offset = {0, 2}}}});
  TextStyle b{.color = Color(0xFFFFFFFF), .fontFamily = "VidUzer", .fontSize = 32, .fontWeight = FontWeight::w800};
  TextStyle mid = TextStyle::lerp(a, b, 0.5);
  EXPECT_EQ(mid.fontSize, 24);
  EXPECT_EQ(mid.fontWeight, FontWeight::w600);
  EXPECT_EQ(mid.fontFamily, "VidUzer");
  EXPECT_EQ(mid.color, Color::lerp(Color(0xFF000000), Color(0xFFFFFFFF), 0.5));
  ASSERT_TRUE(mid.shadows.has_value());
  EXPECT_EQ(mid.shadows->at(0).offset, Offset(0, 2));
  EXPECT_EQ(mid.shadows->at(0).color.alpha(), 127);  // fading out towards b, which has none
  EXPECT_EQ(TextStyle::lerp(a, b, 0.2).fontFamily, "Rubik");
  EXPECT_EQ(lerpFontWeight(FontWeight::w100, FontWeight::w900, 1.0), FontWeight::w900);
}

TEST(TextStyle, DecorationsCombine) {
  auto both = TextDecoration::combine({TextDecoration::underline(), TextDecoration::lineThrough()});
  EXPECT_TRUE(both.contains(TextDecoration::underline()));
  EXPECT_FALSE(both.contains(TextDecoration::overline()));
  EXPECT_TRUE(both.contains(TextDecoration::none()));
  EXPECT_TRUE(TextDecoration::none().isNone());
}

TEST(TextStyle, ShadowBlurRadiusToSigma) {
  EXPECT_NEAR(Shadow{.blurRadius = 2}.blurSigma(), 2 * 0.57735 + 0.5, 1e-9);
  EXPECT_EQ(Shadow{}.blurSigma(), 0);
}

}  // namespace
}  // namespace ui
