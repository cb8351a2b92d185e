// Colours: channel access, opacity rounding, lerp, luminance, HSL/HSV round trips, blend formulas.
#include "platform/ui/painting/color.h"

#include <gtest/gtest.h>

#include "platform/ui/painting/blend.h"

namespace ui {
namespace {

TEST(Color, ChannelsAndOpacity) {
  Color c(0x80FF6633);
  EXPECT_EQ(c.alpha(), 0x80);
  EXPECT_EQ(c.red(), 0xFF);
  EXPECT_EQ(c.green(), 0x66);
  EXPECT_EQ(c.blue(), 0x33);
  EXPECT_NEAR(c.opacity(), 128 / 255.0, 1e-12);
  EXPECT_EQ(Color::fromARGB(255, 1, 2, 3).value(), 0xFF010203u);
  EXPECT_EQ(Color::fromRGBO(1, 2, 3, 0.5).alpha(), 128);  // 127.5 rounds up
  EXPECT_EQ(c.withOpacity(0.26).alpha(), 66);              // the app's 0x42 shadow
  EXPECT_EQ(c.withOpacity(2.0).alpha(), 255);              // clamped
  EXPECT_EQ(c.withRed(0).withGreen(0).withBlue(0x11), Color(0x80000011));
}

TEST(Color, LerpTruncatesLikeTheToolkit) {
  EXPECT_EQ(Color::lerp(Color(0xFF000000), Color(0xFFFFFFFF), 0.5), Color(0xFF7F7F7F));
  EXPECT_EQ(Color::lerp(Color(0xFF000000), Color(0xFF0000FF), 2.0), Color(0xFF0000FF));  // clamped channels
  EXPECT_EQ(*Color::lerp(std::nullopt, Color(0xFF102030), 0.5), Color(0x80102030));
  EXPECT_FALSE(Color::lerp(std::optional<Color>(), std::optional<Color>(), 0.3).has_value());
}

TEST(Color, Luminance) {
  EXPECT_NEAR(Color(0xFFFFFFFF).computeLuminance(), 1.0, 1e-9);
  EXPECT_NEAR(Color(0xFF000000).computeLuminance(), 0.0, 1e-9);
  EXPECT_NEAR(Color(0xFF808080).computeLuminance(), 0.2159, 1e-3);
}

TEST(Color, HslRoundTripsAndAdjusts) {
  for (uint32_t v : {0xFFF49300u, 0xFF2196F3u, 0x80FF00FFu, 0xFF000000u, 0xFFFFFFFFu, 0xFF7F7F7Fu, 0xFF00FF80u}) {
    EXPECT_EQ(HSLColor::fromColor(Color(v)).toColor(), Color(v)) << std::hex << v;
    EXPECT_EQ(HSVColor::fromColor(Color(v)).toColor(), Color(v)) << std::hex << v;
  }
  HSLColor orange = HSLColor::fromColor(Color(0xFFF49300));
  EXPECT_NEAR(orange.hue(), 36.1, 0.1);
  EXPECT_NEAR(orange.saturation(), 1.0, 1e-9);
  EXPECT_EQ(orange.withLightness(1.0).toColor(), Color(0xFFFFFFFF));
  EXPECT_EQ(orange.withLightness(0.0).toColor(), Color(0xFF000000));
  EXPECT_EQ(HSLColor::fromAHSL(1, 0, 1, 0.5).toColor(), Color(0xFFFF0000));
  EXPECT_EQ(HSLColor::fromAHSL(1, 400, 2, -1).lightness(), 0.0);  // out-of-range values are clamped
  EXPECT_EQ(HSLColor::fromColor(Color(0xFF808080)).saturation(), 0.0);
}

TEST(Color, BlendFormulas) {
  Color red(0xFFFF0000), halfBlue(0x800000FF);
  EXPECT_EQ(blendColors(BlendMode::srcOver, halfBlue, red), Color::fromARGB(255, 127, 0, 128));
  EXPECT_EQ(blendColors(BlendMode::srcIn, halfBlue, red), halfBlue);
  EXPECT_EQ(blendColors(BlendMode::dstOut, Color(0xFF000000), red), Color(0));
  EXPECT_EQ(blendColors(BlendMode::multiply, Color(0xFF808080), Color(0xFFFFFFFF)), Color(0xFF808080));
  EXPECT_EQ(blendColors(BlendMode::screen, Color(0xFF000000), Color(0xFF336699)), Color(0xFF336699));
  EXPECT_EQ(blendColors(BlendMode::clear, red, red), Color(0));
  for (uint32_t v : {0xFF123456u, 0x80FF8000u, 0x01FFFFFFu, 0u}) {
    EXPECT_EQ(unpremultiply(premultiply(Color(v))).alpha(), Color(v).alpha());
  }
  EXPECT_EQ(unpremultiply(premultiply(Color(0x80FF8000))), Color(0x80FF8000));
}

}  // namespace
}  // namespace ui
