// The 500-card scene of bench_ui_paint built as widgets (positioned decorated boxes with the same shadows and
// 200 texts) in a scroll view on a 375 × 812 screen at ratio 3, scrolled by 0.37 pixels a frame. Each frame is
// build, layout, paint, layer update and raster through a retained surface: the full path (everything
// re-recorded and redrawn), the retained layers without the raster cache, and with it. Reports frames a second,
// the raster cache's bytes at steady state and the blurred masks built per frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/painting/cairo_canvas.h"
#include "platform/ui/testing/widget_tester.h"
#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/scroll_view.h"
#include "platform/ui/widgets/text.h"

namespace {

using namespace ui;

constexpr double kStep = 0.37;
constexpr double kTravel = 400;  // the scroll wraps after this many pixels

WidgetRef scene(std::shared_ptr<ScrollController> controller) {
  const Size sizes[] = {{343, 72}, {160, 96}, {104, 104}, {72, 40}, {240, 56}};
  const Color colors[] = {Color(0xFFFFFFFF), Color(0xFFFFF3E0), Color(0xFFE3F2FD), Color(0xFFE8F5E9)};
  const char* words[] = {"Drink a glass of water", "Stretch for 5 minutes", "Journal", "Energy +12",
                         "Take a walk outside", "Breathe", "Streak: 14 days", "Call a friend"};
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) / double(1u << 24);
  };
  std::vector<Rect> rects;
  Widgets children;
  for (int i = 0; i < 500; ++i) {
    Size sz = sizes[i % 5];
    Rect r = Rect::fromLTWH(std::round(16 + next() * (375 - 32 - sz.width)), std::round(next() * (812 - sz.height)),
                            sz.width, sz.height);
    rects.push_back(r);
    children.push_back(Positioned({.width = r.width(), .height = r.height(), .left = r.left, .top = r.top,
                                   .child = DecoratedBox({.decoration = {.color = colors[i % 4],
                                                                         .borderRadius = BorderRadius::circular(16),
                                                                         .boxShadow = {{.color = Color(0x33000000),
                                                                                        .offset = Offset(0, 4),
                                                                                        .blurRadius = 12}}}})}));
  }
  for (int i = 0; i < 200; ++i) {
    const Rect& host = rects[size_t(i) * 5 % rects.size()];
    children.push_back(Positioned({.width = 200, .left = host.left + 12, .top = host.top + 10,
                                   .child = Text(std::string(words[i % 8]) + " " + std::to_string(i),
                                                 {.style = TextStyle{.color = Color(0xFF212121), .fontSize = i % 3 == 0 ? 16.0 : 14.0},
                                                  .maxLines = 1})}));
  }
  return Directionality(
      {.textDirection = TextDirection::ltr,
       .child = ColoredBox({.color = Color(0xFFF5F5F5),
                            .child = SingleChildScrollView(
                                {.controller = controller,
                                 .child = RepaintBoundary({.child = SizedBox({.height = 812 + kTravel,
                                                                             .child = Stack({.children = children})})})})})});
}

enum class Path { full, layers, layersAndRasterCache };

void scroll(benchmark::State& state, Path path) {
  testing::WidgetTester tester;
  tester.binding().pipelineOwner().fullRepaint = path == Path::full;
  tester.setCompositing(true);
  if (path == Path::layers) tester.rasterCache()->setByteCap(0);
  auto controller = ScrollController::create();
  tester.pumpWidget(scene(controller));
  double offset = 0;
  auto frame = [&] {
    offset += kStep;
    if (offset > kTravel) offset -= kTravel;
    controller->jumpTo(offset);
    tester.pump();
  };
  for (int i = 0; i < 16; ++i) frame();  // past the quarter phases and the cache's entry rule
  auto masksBefore = CairoCanvas::blurMaskStats().builds;
  for (auto _ : state) frame();
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["cache_MiB"] = double(tester.rasterCacheStats().bytes) / (1 << 20);
  state.counters["cache_hits/frame"] = double(tester.rasterCacheStats().hits) / double(state.iterations() + 16);
  // The composited frame against a full render of the same frame: the cache must not change the pixels.
  std::vector<uint8_t> a = tester.compositedImage().toRgba(), b = tester.renderToImage().toRgba();
  int diff = a.size() == b.size() ? 0 : 256;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) diff = std::max(diff, std::abs(int(a[i]) - int(b[i])));
  state.counters["max_pixel_diff"] = diff;
  state.counters["masks_built/frame"] =
      double(CairoCanvas::blurMaskStats().builds - masksBefore) / double(state.iterations());
}

void BM_ScrollCardsFullPath(benchmark::State& state) { scroll(state, Path::full); }
void BM_ScrollCardsLayers(benchmark::State& state) { scroll(state, Path::layers); }
void BM_ScrollCardsLayersAndRasterCache(benchmark::State& state) { scroll(state, Path::layersAndRasterCache); }
BENCHMARK(BM_ScrollCardsFullPath)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScrollCardsLayers)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScrollCardsLayersAndRasterCache)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
