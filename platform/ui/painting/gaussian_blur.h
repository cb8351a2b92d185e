// Gaussian blur of pixel buffers (A8 coverage masks and premultiplied ARGB32), separable, in place.
// Large sigmas use three box blurs (the usual approximation, within a few percent); small ones a true kernel.
#pragma once

#include <cstdint>

namespace ui {

enum class BlurEdge {
  transparent,  // pixels outside the buffer count as transparent (shadows, mask blurs)
  clamp,        // outside pixels repeat the edge (backdrop blurs)
};

// How far a blur of this sigma reaches, in pixels: pad buffers by this much so nothing is cut off.
int blurExtent(double sigma);

// channels is 1 (A8) or 4 (ARGB32); stride in bytes. A sigma of 0 leaves that axis alone.
void gaussianBlur(uint8_t* data, int width, int height, int stride, int channels, double sigmaX, double sigmaY,
                  BlurEdge edge = BlurEdge::transparent);

}  // namespace ui
