// Colour questions the app's screens ask everywhere: is a colour light enough for dark text on it, the same
// colour a little darker or lighter (HSL lightness) for edges, pressed states and shadows, blends, hex texts
// for SVG attributes, spoken colour names, and the tint filter of greyed-out pictures.
#pragma once

#include <string>

#include "platform/ui/painting/color.h"
#include "platform/ui/painting/paint.h"

namespace direra {

// True when the perceived brightness (299 R + 587 G + 114 B) / 1000, on channels 0..255, exceeds 195.
// Alpha is not considered.
bool isColorLight(ui::Color color);

// The colour with its HSL lightness lowered / raised by `amount`, clamped to 0..1; hue, saturation and
// alpha stay. Each channel is rounded to the nearest integer on the way back.
ui::Color darkenColor(ui::Color color, double amount = 0.1);
ui::Color lightenColor(ui::Color color, double amount = 0.1);

// The base multiplied channel by channel with the overlay, composited source-over with the overlay's alpha
// (fully transparent when the result's alpha is 0).
ui::Color blendColor(ui::Color base, ui::Color overlay);

struct ColorHexOptions {
  bool withOpacity = false;
};
// "#rrggbb" in lower case, leading zeros kept; with opacity "#rrggbbaa".
std::string getColorHexString(ui::Color color, ColorHexOptions options = {});

enum class ColorFamily { white, black, gray, brown, red, orange, yellow, green, teal, blue, purple, pink };
enum class ColorShade { light, normal, dark };

// What a person would call a colour, from its HSL values.
struct ColorCategory {
  ColorFamily family = ColorFamily::gray;
  ColorShade shade = ColorShade::normal;  // normal for white, black, gray and brown

  // The spoken name: "blue", "light blue", "dark red", "white", "brown".
  std::string label() const;
  bool operator==(const ColorCategory&) const = default;
};
ColorCategory categorizeColor(ui::Color color);

// A 4×5 colour matrix that redraws content in shades of `tintColor` by luminance (0.2126 R + 0.7152 G +
// 0.0722 B), blended with the original by `scale` (0: unchanged, 1: fully tinted). Alpha is kept.
struct TintMatrixOptions {
  ui::Color tintColor = ui::Color(0xFF9E9E9E);  // the toolkit's grey
  double scale = 1;
};
ui::ColorFilter getColorFilterTintMatrix(TintMatrixOptions options = {});

// The background behind a soundscape's preview: its colour darkened by 0.15.
ui::Color getSoundscapePlayerPreviewBackgroundColor(ui::Color color);

}  // namespace direra
