#include "lib/util/ui/color_helpers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace direra {

namespace {

ui::Color shiftLightness(ui::Color color, double delta) {
  ui::HSLColor hsl = ui::HSLColor::fromColor(color);
  return hsl.withLightness(std::clamp(hsl.lightness() + delta, 0.0, 1.0)).toColor();
}

int toChannel(double fraction) { return std::clamp(static_cast<int>(std::lround(fraction * 255.0)), 0, 255); }

const char* familyName(ColorFamily family) {
  static constexpr std::array<const char*, 12> kNames = {"white", "black", "gray",  "brown", "red",    "orange",
                                                         "yellow", "green", "teal", "blue",  "purple", "pink"};
  return kNames[static_cast<size_t>(family)];
}

ColorFamily hueFamily(double hue) {
  if (hue < 15) return ColorFamily::red;
  if (hue < 36) return ColorFamily::orange;
  if (hue < 65) return ColorFamily::yellow;
  if (hue < 150) return ColorFamily::green;
  if (hue < 195) return ColorFamily::teal;
  if (hue < 255) return ColorFamily::blue;
  if (hue < 310) return ColorFamily::purple;
  if (hue < 335) return ColorFamily::pink;
  return ColorFamily::red;
}

}  // namespace

bool isColorLight(ui::Color color) {
  // A real division, not an integer one: 195.1 is light.
  double brightness = (color.red() * 299 + color.green() * 587 + color.blue() * 114) / 1000.0;
  return brightness > 195.0;
}

ui::Color darkenColor(ui::Color color, double amount) { return shiftLightness(color, -amount); }

ui::Color lightenColor(ui::Color color, double amount) { return shiftLightness(color, amount); }

ui::Color blendColor(ui::Color base, ui::Color overlay) {
  const double oa = overlay.opacity(), ba = base.opacity();
  const double alpha = oa + ba * (1 - oa);
  if (alpha <= 0) return ui::Color(0x00000000);
  auto channel = [&](int b8, int o8) {
    const double b = b8 / 255.0, o = o8 / 255.0;
    return toChannel((b * o * oa + b * ba * (1 - oa)) / alpha);
  };
  return ui::Color::fromARGB(toChannel(std::clamp(alpha, 0.0, 1.0)), channel(base.red(), overlay.red()),
                             channel(base.green(), overlay.green()), channel(base.blue(), overlay.blue()));
}

std::string getColorHexString(ui::Color color, ColorHexOptions options) {
  char buf[16];
  if (options.withOpacity) {
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", color.red(), color.green(), color.blue(), color.alpha());
  } else {
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", color.red(), color.green(), color.blue());
  }
  return buf;
}

std::string ColorCategory::label() const {
  switch (family) {
    case ColorFamily::white:
    case ColorFamily::black:
    case ColorFamily::gray:
    case ColorFamily::brown:
      return familyName(family);
    default:
      break;
  }
  if (shade == ColorShade::light) return std::string("light ") + familyName(family);
  if (shade == ColorShade::dark) return std::string("dark ") + familyName(family);
  return familyName(family);
}

ColorCategory categorizeColor(ui::Color color) {
  const ui::HSLColor hsl = ui::HSLColor::fromColor(color);
  const double l = hsl.lightness(), s = hsl.saturation(), h = hsl.hue();
  if (l >= 0.92) return {ColorFamily::white};
  if (l <= 0.1) return {ColorFamily::black};
  if (s <= 0.12) return {l >= 0.75 ? ColorFamily::white : l > 0.18 ? ColorFamily::gray : ColorFamily::black};
  if (h >= 15 && h < 65 && l < 0.35) return {ColorFamily::brown};
  const ColorShade shade = l >= 0.72 ? ColorShade::light : l <= 0.38 ? ColorShade::dark : ColorShade::normal;
  return {hueFamily(h), shade};
}

ui::ColorFilter getColorFilterTintMatrix(TintMatrixOptions options) {
  const double s = options.scale;
  const std::array<double, 3> tint = {options.tintColor.red() / 255.0, options.tintColor.green() / 255.0,
                                      options.tintColor.blue() / 255.0};
  std::array<double, 20> m{};
  for (size_t row = 0; row < 3; ++row) {
    m[row * 5 + 0] = s * 0.2126 * tint[row];
    m[row * 5 + 1] = s * 0.7152 * tint[row];
    m[row * 5 + 2] = s * 0.0722 * tint[row];
    m[row * 5 + row] += 1 - s;
  }
  m[18] = 1;  // alpha unchanged
  return ui::ColorFilter::matrix(m);
}

ui::Color getSoundscapePlayerPreviewBackgroundColor(ui::Color color) { return darkenColor(color, 0.15); }

}  // namespace direra
