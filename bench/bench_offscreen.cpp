// Off-screen work of the share and export paths: training a GIF palette on a captured strip, and capturing a
// small widget to PNG.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "lib/util/gif_palette.h"
#include "lib/util/ui/widget_capture.h"
#include "platform/runtime/event_loop.h"
#include "platform/ui/widgets/basic.h"

namespace {

// A smooth gradient strip of `pixels` RGBA pixels: many distinct colours, as a captured scene has.
std::vector<uint8_t> gradientStrip(int pixels) {
  std::vector<uint8_t> out;
  out.reserve(size_t(pixels) * 4);
  for (int i = 0; i < pixels; ++i) {
    out.push_back(uint8_t(i * 7));
    out.push_back(uint8_t((i / 3) * 5));
    out.push_back(uint8_t(255 - (i / 11)));
    out.push_back(255);
  }
  return out;
}

void BM_TrainGifPalette(benchmark::State& state) {
  direra::GifPaletteRequest request{.pixels = gradientStrip(int(state.range(0)))};
  for (auto _ : state) benchmark::DoNotOptimize(direra::trainGifPalette(request));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
// One 375 × 812 frame, and four of them side by side.
BENCHMARK(BM_TrainGifPalette)->Arg(375 * 812)->Arg(4 * 375 * 812)->Unit(benchmark::kMillisecond);

void BM_CaptureSmallWidget(benchmark::State& state) {
  rt::EventLoop loop;
  for (auto _ : state) {
    auto f = direra::convertWidgetIntoBytes(
        ui::Padding({.padding = ui::EdgeInsets::all(8),
                     .child = ui::ColoredBox({.color = ui::Color(0xFF3366CC)})}),
        {.targetLogicalSize = ui::Size(100, 60), .pixelRatioOverride = 3.0});
    benchmark::DoNotOptimize(loop.runUntil(f));
  }
}
BENCHMARK(BM_CaptureSmallWidget)->Unit(benchmark::kMillisecond);

}  // namespace
