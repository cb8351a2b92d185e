#include "lib/util/ui/color_helpers.h"

#include <gtest/gtest.h>

namespace direra {
namespace {

using ui::Color;

TEST(ColorHelpers, IsColorLightUsesPerceivedBrightnessAboveOneNinetyFive) {
  struct Case {
    uint32_t argb;
    bool light;
  };
  const Case cases[] = {
      {0xFFFFFFFF, true},
      {0xFF000000, false},
      {0xFFC3C3C3, false},  // 195 exactly is not above
      {0xFFC3C3C4, true},   // 195.114: a real division, not an integer one
      {0xFFC4C4C4, true},
      {0xFFFFFF00, true},   // yellow: 229.5
      {0xFF00FFFF, false},  // cyan: 178.5
      {0x00FFFFFF, true},   // alpha is not considered
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isColorLight(Color(c.argb)), c.light) << Color(c.argb).toString();
  }
}

TEST(ColorHelpers, DarkenAndLightenMoveHslLightnessAndRoundChannels) {
  struct Case {
    const char* what;
    Color result;
    uint32_t expected;
  };
  const Case cases[] = {
      {"lighten grey by 0.05", lightenColor(Color(0xFFCACACA), 0.05), 0xFFD7D7D7},
      {"darken white by the default 0.1", darkenColor(Color(0xFFFFFFFF)), 0xFFE6E6E6},
      {"lighten black by the default 0.1", lightenColor(Color(0xFF000000)), 0xFF1A1A1A},
      {"darken red keeps hue and saturation", darkenColor(Color(0xFFFF0000), 0.1), 0xFFCC0000},
      {"lighten keeps alpha", lightenColor(Color(0x80CACACA), 0.05), 0x80D7D7D7},
      {"lighten clamps at white", lightenColor(Color(0x80123456), 2.0), 0x80FFFFFF},
      {"darken clamps at black", darkenColor(Color(0xFF54B751), 1.5), 0xFF000000},
      {"zero amount changes nothing", darkenColor(Color(0xFF54B751), 0.0), 0xFF54B751},
      {"a negative amount goes the other way", darkenColor(Color(0xFFCACACA), -0.05), 0xFFD7D7D7},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.result, Color(c.expected)) << c.what << ": got " << c.result.toString();
  }
}

TEST(ColorHelpers, HexStringsKeepLeadingZeros) {
  struct Case {
    uint32_t argb;
    const char *plain, *withOpacity;
  };
  const Case cases[] = {
      {0xFF54B751, "#54b751", "#54b751ff"},
      {0x0F0000FF, "#0000ff", "#0000ff0f"},  // alpha below 0x10 keeps both digits
      {0x00000000, "#000000", "#00000000"},
      {0x80FFFFFF, "#ffffff", "#ffffff80"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(getColorHexString(Color(c.argb)), c.plain);
    EXPECT_EQ(getColorHexString(Color(c.argb), {.withOpacity = true}), c.withOpacity);
  }
}

TEST(ColorHelpers, BlendMultipliesAndComposites) {
  struct Case {
    const char* what;
    uint32_t base, overlay, expected;
  };
  const Case cases[] = {
      {"opaque white overlay keeps the base", 0xFF336699, 0xFFFFFFFF, 0xFF336699},
      {"opaque black overlay gives black", 0xFF336699, 0xFF000000, 0xFF000000},
      {"multiply: 0.4 x 0.6 = 0.24", 0xFF666666, 0xFF999999, 0xFF3D3D3D},
      {"half overlay: halfway to the product", 0xFF808080, 0x80000000, 0xFF404040},
      {"transparent overlay keeps the base", 0xFF336699, 0x00000000, 0xFF336699},
      {"both transparent", 0x00336699, 0x00FFFFFF, 0x00000000},
      {"transparent base takes the overlay's alpha", 0x00FFFFFF, 0x80FF0000, 0x80FF0000},
  };
  for (const auto& c : cases) {
    const Color got = blendColor(Color(c.base), Color(c.overlay));
    EXPECT_EQ(got, Color(c.expected)) << c.what << ": got " << got.toString();
  }
}

TEST(ColorHelpers, CategoriesAndSpokenNames) {
  struct Case {
    uint32_t argb;
    const char* label;
  };
  const Case cases[] = {
      {0xFFFFFFFF, "white"},      {0xFFF0F0F0, "white"},      {0xFF000000, "black"},  {0xFF1A1A1A, "black"},
      {0xFF808080, "gray"},       {0xFFC8C8C8, "white"},      {0xFF2A2A2A, "black"},  // grey ladder
      {0xFF7A4A12, "brown"},      {0xFFFF0000, "red"},        {0xFFFF8000, "orange"}, {0xFFFFFF00, "yellow"},
      {0xFF00E000, "green"},      {0xFF00CCCC, "teal"},       {0xFF0000FF, "blue"},   {0xFF8000FF, "purple"},
      {0xFFFF00AA, "pink"},       {0xFFFF0040, "red"},        {0xFF8080FF, "light blue"},
      {0xFF000080, "dark blue"},  {0xFF800000, "dark red"},   {0xFFFF9999, "light red"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(categorizeColor(Color(c.argb)).label(), c.label) << Color(c.argb).toString();
  }
  EXPECT_EQ(categorizeColor(Color(0xFF8080FF)), (ColorCategory{ColorFamily::blue, ColorShade::light}));
}

TEST(ColorHelpers, TintMatrixRedrawsByLuminance) {
  const ui::ColorFilter full = getColorFilterTintMatrix({.tintColor = Color(0xFFFF0000), .scale = 1});
  // White becomes the tint; black stays black; alpha is kept.
  EXPECT_EQ(full.apply(Color(0xFFFFFFFF)), Color(0xFFFF0000));
  EXPECT_EQ(full.apply(Color(0x80000000)), Color(0x80000000));
  // Pure green has luminance 0.7152: 182 of red.
  EXPECT_EQ(full.apply(Color(0xFF00FF00)), Color(0xFFB60000));
  const ui::ColorFilter none = getColorFilterTintMatrix({.scale = 0});
  EXPECT_EQ(none.apply(Color(0xFF123456)), Color(0xFF123456));
  EXPECT_EQ(getSoundscapePlayerPreviewBackgroundColor(Color(0xFFFFFFFF)), darkenColor(Color(0xFFFFFFFF), 0.15));
}

}  // namespace
}  // namespace direra
