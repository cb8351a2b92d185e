// A decoded raster image: a cheap, shareable handle to immutable premultiplied ARGB32 pixels (a cairo image
// surface). Decodes PNG and JPEG, encodes PNG.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/painting/color.h"
#include "platform/ui/painting/geometry.h"

namespace ui {

// Bytes that are not a PNG or JPEG, or a corrupt or oversized one.
class ImageDecodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Image {
 public:
  // The null image: zero size, draws nothing.
  Image() = default;

  // Takes over one reference to an ARGB32 image surface; the pixels must not be changed afterwards.
  static Image adoptSurface(cairo_surface_t* surface);
  // Straight (non-premultiplied) RGBA bytes, row by row, width * height * 4 of them.
  static Image fromRgba(int width, int height, std::span<const uint8_t> rgba);
  // A solid image, handy for fixtures.
  static Image filled(int width, int height, Color color);

  // Detects the format from the first bytes. Throws ImageDecodeError.
  static Image decode(std::span<const uint8_t> bytes);
  static Image decodePng(std::span<const uint8_t> bytes);
  static Image decodeJpeg(std::span<const uint8_t> bytes);
  // Reads and decodes a file; throws ImageDecodeError when it cannot be read or decoded.
  static Image load(const std::string& path);

  bool isNull() const { return !_surface; }
  int width() const;
  int height() const;
  Size size() const { return Size(width(), height()); }

  // The straight colour of one pixel; transparent outside the image.
  Color pixelAt(int x, int y) const;
  std::vector<uint8_t> toRgba() const;
  std::vector<uint8_t> encodePng() const;
  void writePng(const std::string& path) const;

  // For the cairo backend; never null for a non-null image. Do not draw into it.
  cairo_surface_t* surface() const { return _surface.get(); }

  // Same pixels (identity is what the toolkit's image handles compare).
  bool operator==(const Image& o) const { return _surface == o._surface; }
  bool isCloneOf(const Image& o) const { return _surface == o._surface; }

 private:
  std::shared_ptr<cairo_surface_t> _surface;
};

}  // namespace ui
