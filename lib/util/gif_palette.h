// The colour palette of an exported GIF: a self-organising network of colour neurons trained on a sample of
// the frames' pixels (a NeuQuant-style quantiser), so a few hundred colours follow where the image's colours
// actually are. Trained on a background worker.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/runtime/future.h"

namespace direra {

struct GifPaletteRequest {
  // The captured frames' pixels side by side, as RGBA (alpha ignored: the strip is opaque) or RGB bytes.
  std::vector<uint8_t> pixels;
  int channels = 4;
  // Palette entries (the GIF's 256th is left for transparency).
  int colors = 255;
  // Every n-th pixel trains the network: 1 looks at all of them, 30 is fastest; 8 is the export's choice.
  int samplingFactor = 8;
};

// `colors` entries of red, green, blue bytes. Throws std::invalid_argument for an empty strip, a length that
// is not whole pixels, fewer than 4 or more than 256 colours, or a sampling factor outside 1..30.
std::vector<uint8_t> trainGifPalette(const GifPaletteRequest& request);

// trainGifPalette on a background worker.
rt::Future<std::vector<uint8_t>> buildGifPalette(GifPaletteRequest request);

// The index of the palette entry nearest to the colour (sum of channel distances).
int nearestPaletteIndex(std::span<const uint8_t> palette, uint8_t r, uint8_t g, uint8_t b);

}  // namespace direra
