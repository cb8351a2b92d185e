// Colour questions the app's screens ask everywhere: is a colour light enough for dark text on it, and the
// same colour a little darker or lighter (HSL lightness) for edges, pressed states and shadows.
#pragma once

#include "platform/ui/painting/color.h"

namespace direra {

// True when the perceived brightness (299 R + 587 G + 114 B) / 1000, on channels 0..255, exceeds 195.
// Alpha is not considered.
bool isColorLight(ui::Color color);

// The colour with its HSL lightness lowered / raised by `amount`, clamped to 0..1; hue, saturation and
// alpha stay. Each channel is rounded to the nearest integer on the way back.
ui::Color darkenColor(ui::Color color, double amount = 0.1);
ui::Color lightenColor(ui::Color color, double amount = 0.1);

}  // namespace direra
