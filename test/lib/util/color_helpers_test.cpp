#include "lib/util/color_helpers.h"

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

}  // namespace
}  // namespace direra
