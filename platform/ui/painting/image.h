// A decoded raster image: a cheap, shareable handle to immutable premultiplied ARGB32 pixels (a cairo image
// surface). Decodes PNG and JPEG (scaled down on request), encodes both.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/painting/color.h"
#include "platform/ui/painting/geometry.h"

namespace ui {

// Bytes that are not a PNG or JPEG, or a corrupt or oversized one.
class ImageDecodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// How large to decode: at most `width` and at most `height` pixels (either may be left out), keeping the aspect
// ratio. An image already within them keeps its size: decoding never scales up.
struct DecodeSize {
  std::optional<int> width, height;
  bool isFull() const { return !width && !height; }
  bool operator==(const DecodeSize&) const = default;
  auto operator<=>(const DecodeSize&) const = default;
  // The size an image of width × height pixels decodes to.
  std::pair<int, int> applyTo(int width, int height) const;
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

  // Detects the format from the first bytes. Throws ImageDecodeError. A JPEG is decoded at a reduced scale
  // by the codec itself when the decode size allows, so a thumbnail of a large photo costs a fraction of it.
  static Image decode(std::span<const uint8_t> bytes, DecodeSize size = {});
  static Image decodePng(std::span<const uint8_t> bytes, DecodeSize size = {});
  static Image decodeJpeg(std::span<const uint8_t> bytes, DecodeSize size = {});
  // Reads and decodes a file; throws ImageDecodeError when it cannot be read or decoded.
  static Image load(const std::string& path);

  bool isNull() const { return !_surface; }
  int width() const;
  int height() const;
  Size size() const { return Size(width(), height()); }

  // This image scaled to width × height pixels (smoothly; itself when the size is the same).
  Image scaled(int width, int height) const;
  // The pixel memory the image holds.
  size_t byteSize() const;

  // The straight colour of one pixel; transparent outside the image.
  Color pixelAt(int x, int y) const;
  std::vector<uint8_t> toRgba() const;
  std::vector<uint8_t> encodePng() const;
  // Baseline JPEG of the colours over black (JPEG has no alpha); quality 1..100.
  std::vector<uint8_t> encodeJpeg(int quality = 90) const;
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
