// The window's one raster path: each frame's layer tree is composited onto one retained ARGB32 surface of the
// window's device size, redrawing only what the frame damaged (the old path plays the whole frame's picture).
// Cairo's ARGB32 is a little-endian ARGB8888, so the surface uploads to a texture as it is.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <filesystem>

#include <memory>
#include <vector>

#include "platform/ui/painting/image.h"
#include "platform/ui/painting/picture.h"
#include "platform/ui/rendering/layer.h"

namespace desktop {

class FrameRaster {
 public:
  FrameRaster() = default;
  ~FrameRaster();
  FrameRaster(const FrameRaster&) = delete;
  FrameRaster& operator=(const FrameRaster&) = delete;

  // Clears the surface and plays `picture` (logical points) onto it at `devicePixelRatio`; the surface is
  // ceil(logicalSize × ratio) pixels, made again only when that size changes.
  void rasterize(const ui::Picture& picture, ui::Size logicalSize, double devicePixelRatio);
  // Composites a frame's layer tree (device pixels) onto the retained surface of width × height, redrawing only
  // `damage` (everything when the size changed).
  void composite(const ui::Layer& root, int width, int height, const std::vector<ui::PixelRect>& damage);
  // The rectangles the last rasterize or composite changed (the whole surface after rasterize); empty when the
  // frame changed nothing.
  const std::vector<ui::PixelRect>& damage() const { return _damage; }

  bool isEmpty() const { return surface() == nullptr; }
  int width() const { return _width; }
  int height() const { return _height; }
  // Premultiplied ARGB32 rows, `stride` bytes apart.
  const uint8_t* pixels() const;
  int stride() const;
  // A copy of the current frame.
  ui::Image toImage() const;
  void writePng(const std::filesystem::path& path) const;

 private:
  cairo_surface_t* surface() const;

  cairo_surface_t* _surface = nullptr;
  // The layered path draws on the compositor's own surface.
  std::unique_ptr<ui::LayerCompositor> _compositor;
  std::vector<ui::PixelRect> _damage;
  int _width = 0;
  int _height = 0;
};

}  // namespace desktop
