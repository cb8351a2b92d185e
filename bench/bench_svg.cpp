// Vector images: parsing and recording a 200-element document, and drawing it from the picture cache into an
// icon (48 × 48) and a full-width picture (375 × 375), both at pixel ratio 3. librsvg parses and renders the
// same text at the same pixel sizes in the same run, as the yardstick.
#include <benchmark/benchmark.h>

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <string>

#include "platform/ui/painting/cairo_canvas.h"
#include "platform/ui/svg/svg_picture_cache.h"
#include "platform/ui/widgets/svg_image.h"

namespace {

using namespace ui;

constexpr double kRatio = 3.0;

// 200 elements on a 375 × 375 view box: rectangles, circles and curved paths in a fixed sequence of sizes
// and colours (no RNG), some in translated and rotated groups.
const std::string& document() {
  static const std::string text = [] {
    std::string s = R"(<svg xmlns="http://www.w3.org/2000/svg" width="375" height="375" viewBox="0 0 375 375">)";
    uint32_t seed = 2024;
    auto next = [&seed](int range) {
      seed = seed * 1664525u + 1013904223u;
      return int((seed >> 8) % uint32_t(range));
    };
    const char* colours[] = {"#e53935", "#1e88e5", "#43a047", "#fdd835", "#8e24aa", "#00acc1", "#fb8c00", "#6d4c41"};
    int elements = 0;
    while (elements < 200) {
      bool group = elements % 40 == 0 && elements + 11 <= 200;
      if (group) {
        s += "<g transform=\"translate(" + std::to_string(next(40)) + " " + std::to_string(next(40)) + ") rotate(" +
             std::to_string(next(30)) + ")\">";
        ++elements;
      }
      for (int i = 0; i < (group ? 10 : 1) && elements < 200; ++i, ++elements) {
        std::string fill = colours[next(8)];
        switch (elements % 3) {
          case 0:
            s += "<rect x=\"" + std::to_string(next(330)) + "\" y=\"" + std::to_string(next(330)) + "\" width=\"" +
                 std::to_string(8 + next(40)) + "\" height=\"" + std::to_string(8 + next(40)) + "\" rx=\"4\" fill=\"" + fill +
                 "\"/>";
            break;
          case 1:
            s += "<circle cx=\"" + std::to_string(20 + next(335)) + "\" cy=\"" + std::to_string(20 + next(335)) + "\" r=\"" +
                 std::to_string(4 + next(20)) + "\" fill=\"" + fill + "\" stroke=\"#212121\" stroke-width=\"1.5\"/>";
            break;
          default: {
            int x = next(300), y = next(300);
            s += "<path d=\"M" + std::to_string(x) + " " + std::to_string(y) + " C" + std::to_string(x + 20) + " " +
                 std::to_string(y - 15) + " " + std::to_string(x + 50) + " " + std::to_string(y + 30) + " " +
                 std::to_string(x + 70) + " " + std::to_string(y + 10) + " L" + std::to_string(x + 60) + " " +
                 std::to_string(y + 60) + " Q" + std::to_string(x + 30) + " " + std::to_string(y + 80) + " " +
                 std::to_string(x) + " " + std::to_string(y + 50) + " Z\" fill=\"" + fill + "\"/>";
          }
        }
      }
      if (group) s += "</g>";
    }
    return s + "</svg>";
  }();
  return text;
}

void BM_ParseAndRecord(benchmark::State& state) {
  for (auto _ : state) {
    auto doc = svg::SvgDocument::parse(document());
    Picture picture = doc->toPicture();
    benchmark::DoNotOptimize(picture);
  }
  state.SetLabel(std::to_string(document().size()) + " bytes");
}
BENCHMARK(BM_ParseAndRecord)->Unit(benchmark::kMicrosecond);

// What a widget does each frame: find the picture in the cache and draw it fitted into its box, from the raster
// cache (second argument 1, as SvgImage does) or by filling its paths again (0).
void BM_CachedDraw(benchmark::State& state) {
  double side = double(state.range(0));
  double ratio = state.range(1) ? kRatio : 0;
  svg::SvgPictureCache cache;
  auto source = svg::SvgSource::string(document());
  cache.getNow(source)->picture();  // warm: parsed and recorded once
  for (auto _ : state) {
    auto entry = cache.getNow(source);
    CairoCanvas canvas(Size(side, side), kRatio);
    paintSvgPicture(canvas, Rect::fromLTWH(0, 0, side, side), entry->picture(), *entry->naturalSize(), BoxFit::contain,
                    Alignment::center(), std::nullopt, ratio);
    cairo_surface_flush(cairo_get_target(canvas.context()));
    benchmark::DoNotOptimize(canvas.context());
  }
}
BENCHMARK(BM_CachedDraw)->Args({48, 1})->Args({375, 1})->Args({48, 0})->Args({375, 0})->Unit(benchmark::kMicrosecond);

void BM_LibrsvgParseAndRender(benchmark::State& state) {
  int pixels = int(state.range(0) * kRatio);
  const std::string& text = document();
  for (auto _ : state) {
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.data()), text.size(), &error);
    if (!handle) {
      state.SkipWithError("librsvg could not parse the document");
      if (error) g_error_free(error);
      return;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels, pixels);
    cairo_t* cr = cairo_create(surface);
    RsvgRectangle viewport{0, 0, double(pixels), double(pixels)};
    rsvg_handle_render_document(handle, cr, &viewport, &error);
    cairo_surface_flush(surface);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    g_object_unref(handle);
  }
}
BENCHMARK(BM_LibrsvgParseAndRender)->Arg(48)->Arg(375)->Unit(benchmark::kMicrosecond);

// librsvg's parse alone, beside ours.
void BM_LibrsvgParse(benchmark::State& state) {
  const std::string& text = document();
  for (auto _ : state) {
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.data()), text.size(), nullptr);
    benchmark::DoNotOptimize(handle);
    g_object_unref(handle);
  }
}
BENCHMARK(BM_LibrsvgParse)->Unit(benchmark::kMicrosecond);

}  // namespace
