#include "desktop/window/frame_raster.h"

#include <cmath>
#include <stdexcept>

#include "platform/ui/painting/cairo_canvas.h"

namespace desktop {

FrameRaster::~FrameRaster() {
  if (_surface) cairo_surface_destroy(_surface);
}

void FrameRaster::rasterize(const ui::Picture& picture, ui::Size logicalSize, double devicePixelRatio) {
  // The same rounding as an off-screen view's image, so both give the same pixels.
  int width = std::max(1, int(std::ceil(logicalSize.width * devicePixelRatio - 1e-9)));
  int height = std::max(1, int(std::ceil(logicalSize.height * devicePixelRatio - 1e-9)));
  if (!_surface || width != _width || height != _height) {
    if (_surface) cairo_surface_destroy(_surface);
    _surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(_surface) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(_surface);
      _surface = nullptr;
      throw std::runtime_error("cannot make a frame surface of " + std::to_string(width) + " x " + std::to_string(height));
    }
    _width = width;
    _height = height;
  }
  cairo_t* cr = cairo_create(_surface);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_scale(cr, devicePixelRatio, devicePixelRatio);
  {
    ui::CairoCanvas canvas(cr, logicalSize);
    if (!picture.isNull()) picture.playback(canvas);
  }
  cairo_destroy(cr);
  cairo_surface_flush(_surface);
  _compositor.reset();
  _damage = {ui::PixelRect{0, 0, width, height}};
}

void FrameRaster::composite(const ui::Layer& root, int width, int height, const std::vector<ui::PixelRect>& damage) {
  if (_surface) {
    cairo_surface_destroy(_surface);
    _surface = nullptr;
  }
  if (!_compositor) _compositor = std::make_unique<ui::LayerCompositor>();
  _damage = _compositor->composite(root, width, height, damage);
  _width = width;
  _height = height;
  cairo_surface_flush(surface());
}

cairo_surface_t* FrameRaster::surface() const {
  if (_surface) return _surface;
  return _compositor && _compositor->canvas() ? cairo_get_target(_compositor->canvas()->context()) : nullptr;
}

const uint8_t* FrameRaster::pixels() const { return surface() ? cairo_image_surface_get_data(surface()) : nullptr; }

int FrameRaster::stride() const { return surface() ? cairo_image_surface_get_stride(surface()) : 0; }

ui::Image FrameRaster::toImage() const {
  if (!surface()) return ui::Image();
  // The canvas's copy of its target, through a canvas over this surface.
  cairo_t* cr = cairo_create(surface());
  ui::Image image = ui::CairoCanvas(cr, ui::Size(_width, _height)).toImage();
  cairo_destroy(cr);
  return image;
}

void FrameRaster::writePng(const std::filesystem::path& path) const {
  if (!surface()) throw std::runtime_error("no frame to write");
  toImage().writePng(path.string());
}

}  // namespace desktop
