#include "lib/util/color_helpers.h"

#include <algorithm>

namespace direra {

namespace {

ui::Color shiftLightness(ui::Color color, double delta) {
  ui::HSLColor hsl = ui::HSLColor::fromColor(color);
  return hsl.withLightness(std::clamp(hsl.lightness() + delta, 0.0, 1.0)).toColor();
}

}  // namespace

bool isColorLight(ui::Color color) {
  // A real division, not an integer one: 195.1 is light.
  double brightness = (color.red() * 299 + color.green() * 587 + color.blue() * 114) / 1000.0;
  return brightness > 195.0;
}

ui::Color darkenColor(ui::Color color, double amount) { return shiftLightness(color, -amount); }

ui::Color lightenColor(ui::Color color, double amount) { return shiftLightness(color, amount); }

}  // namespace direra
