// Pixel probing for painting tests: compare a device pixel with an expected colour, ±tolerance per channel.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ui/painting/image.h"

namespace ui::testing {

inline ::testing::AssertionResult pixelNear(const Image& image, int x, int y, Color expected, int tolerance = 2) {
  Color got = image.pixelAt(x, y);
  auto near = [tolerance](int a, int b) { return std::abs(a - b) <= tolerance; };
  if (near(got.alpha(), expected.alpha()) && near(got.red(), expected.red()) &&
      near(got.green(), expected.green()) && near(got.blue(), expected.blue())) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << got.toString() << ", expected "
                                       << expected.toString() << " ±" << tolerance;
}

// Whether two images have exactly the same pixels.
inline bool samePixels(const Image& a, const Image& b) {
  if (a.width() != b.width() || a.height() != b.height()) return false;
  return a.toRgba() == b.toRgba();
}

// The largest per-channel difference between two images (256 when their sizes differ).
inline int maxChannelDifference(const Image& a, const Image& b) {
  if (a.width() != b.width() || a.height() != b.height()) return 256;
  std::vector<uint8_t> x = a.toRgba(), y = b.toRgba();
  int most = 0;
  for (size_t i = 0; i < x.size(); ++i) most = std::max(most, std::abs(int(x[i]) - int(y[i])));
  return most;
}

}  // namespace ui::testing
