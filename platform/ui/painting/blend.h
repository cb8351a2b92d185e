// Software compositing of single colours: every blend mode as the toolkit defines it, plus the conversions
// between straight colours and cairo's premultiplied ARGB32 pixels. Used by colour filters and pixel probes.
#pragma once

#include <cstdint>

#include "platform/ui/painting/color.h"
#include "platform/ui/painting/paint.h"

namespace ui {

// The result of drawing `src` over `dst` with the blend mode (straight alpha in, straight alpha out).
Color blendColors(BlendMode mode, Color src, Color dst);

// Cairo's ARGB32 pixel (premultiplied, native endian) to a straight colour, and back.
Color unpremultiply(uint32_t pixel);
uint32_t premultiply(Color color);

}  // namespace ui
