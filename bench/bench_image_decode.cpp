// Decoding a large photo: a full decode against a decode at a width of 100 pixels (the codec's block scaling
// first, a smooth scale for the rest), the thumbnail path of image lists.
#include <benchmark/benchmark.h>

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/ui/painting/image.h"

namespace {

// A 2000 × 1500 JPEG with gradients and circles, so it compresses like a photo rather than a flat fill.
const std::vector<uint8_t>& photoJpeg() {
  static const std::vector<uint8_t> bytes = [] {
    constexpr int w = 2000, h = 1500;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, w, h);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.2, 0.4, 0.8);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.9, 0.6, 0.3);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    for (int i = 0; i < 200; ++i) {
      cairo_set_source_rgba(cr, (i % 7) / 7.0, (i % 5) / 5.0, (i % 3) / 3.0, 0.6);
      cairo_arc(cr, (i * 397) % w, (i * 211) % h, 20 + (i % 13) * 9, 0, 2 * M_PI);
      cairo_fill(cr);
    }
    cairo_destroy(cr);
    return ui::Image::adoptSurface(surface).encodeJpeg(90);
  }();
  return bytes;
}

void BM_DecodeJpegFull(benchmark::State& state) {
  const auto& bytes = photoJpeg();
  for (auto _ : state) benchmark::DoNotOptimize(ui::Image::decode(bytes));
  state.SetBytesProcessed(state.iterations() * int64_t(bytes.size()));
}
BENCHMARK(BM_DecodeJpegFull)->Unit(benchmark::kMillisecond);

void BM_DecodeJpegWidth100(benchmark::State& state) {
  const auto& bytes = photoJpeg();
  for (auto _ : state) benchmark::DoNotOptimize(ui::Image::decode(bytes, {.width = 100}));
  state.SetBytesProcessed(state.iterations() * int64_t(bytes.size()));
}
BENCHMARK(BM_DecodeJpegWidth100)->Unit(benchmark::kMillisecond);

// The same photo as PNG has no block scaling: a full decode, then the smooth scale.
void BM_DecodePngWidth100(benchmark::State& state) {
  static const std::vector<uint8_t> png = ui::Image::decode(photoJpeg()).encodePng();
  for (auto _ : state) benchmark::DoNotOptimize(ui::Image::decode(png, {.width = 100}));
}
BENCHMARK(BM_DecodePngWidth100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
