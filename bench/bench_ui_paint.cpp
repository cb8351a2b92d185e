// Painting a phone-sized frame (375 × 812 logical pixels at pixel ratio 3): 500 rounded cards with drop
// shadows and 200 text runs, drawn directly, replayed from a recorded picture, and while scrolling (every
// frame moves by a fraction of a pixel; shadows reuse masks kept by shape and quarter-pixel phase).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/painting/box_shadow.h"
#include "platform/ui/painting/cairo_canvas.h"
#include "platform/ui/painting/picture.h"
#include "platform/ui/painting/text/paragraph.h"
#include "bench/card_layout.h"

namespace {

using namespace ui;

constexpr Size kScreen(375, 812);
constexpr double kRatio = 3.0;

struct Card {
  Rect rect;
  Color color;
};

struct Scene {
  std::vector<Card> cards;
  std::vector<std::pair<std::shared_ptr<Paragraph>, Offset>> texts;
};

// A fixed, varied layout: cards of a few sizes scattered over the screen (a deterministic sequence, no RNG).
const Scene& scene() {
  static const Scene s = [] {
    Scene sc;
    for (const auto& card : bench::cardLayout()) sc.cards.push_back({card.rect, card.color});
    for (int i = 0; i < 200; ++i) {
      ParagraphBuilder b(ParagraphStyle{.maxLines = 1, .ellipsis = "…"});
      b.pushStyle(TextStyle{.color = Color(0xFF212121), .fontFamily = "Rubik", .fontSize = i % 3 == 0 ? 16.0 : 14.0,
                            .fontWeight = i % 4 == 0 ? FontWeight::w500 : FontWeight::w400});
      b.addText(std::string(bench::kCardWords[i % 8]) + " " + std::to_string(i));
      auto p = b.build();
      p->layout({200});
      const Card& host = sc.cards[size_t(i) * 5 % sc.cards.size()];
      sc.texts.emplace_back(p, host.rect.topLeft() + Offset(12, 10));
    }
    return sc;
  }();
  return s;
}

void drawFrame(Canvas& c, double scroll) {
  const Scene& s = scene();
  c.drawColor(Color(0xFFF5F5F5));
  c.save();
  c.translate(0, scroll);
  const BoxShadow shadow{.color = Color(0x33000000), .offset = Offset(0, 4), .blurRadius = 12};
  const BorderRadius radius = BorderRadius::circular(16);
  for (const Card& card : s.cards) {
    shadow.paint(c, card.rect, radius);
    c.drawRRect(radius.toRRect(card.rect), Paint{.color = card.color});
  }
  for (const auto& [paragraph, offset] : s.texts) c.drawParagraph(*paragraph, offset);
  c.restore();
}

void setFps(benchmark::State& state) {
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_FrameDirect(benchmark::State& state) {
  scene();
  for (auto _ : state) {
    CairoCanvas canvas(kScreen, kRatio);
    drawFrame(canvas, 0);
    benchmark::DoNotOptimize(canvas.context());
  }
  setFps(state);
}
BENCHMARK(BM_FrameDirect)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference shadow path: masks at their exact sub-pixel position, rounded rectangles blurred whole.
void BM_FrameDirectExactMasks(benchmark::State& state) {
  scene();
  CairoCanvas::setBlurMasksByShape(false);
  for (auto _ : state) {
    CairoCanvas canvas(kScreen, kRatio);
    drawFrame(canvas, 0);
    benchmark::DoNotOptimize(canvas.context());
  }
  CairoCanvas::setBlurMasksByShape(true);
  setFps(state);
}
BENCHMARK(BM_FrameDirectExactMasks)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FrameFromPicture(benchmark::State& state) {
  PictureRecorder recorder;
  drawFrame(recorder.beginRecording(), 0);
  Picture picture = recorder.endRecording();
  for (auto _ : state) {
    CairoCanvas canvas(kScreen, kRatio);
    picture.playback(canvas);
    benchmark::DoNotOptimize(canvas.context());
  }
  setFps(state);
}
BENCHMARK(BM_FrameFromPicture)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every frame at a new sub-pixel scroll position: after the first few frames every shadow mask is reused.
void BM_FrameDirectScrolling(benchmark::State& state) {
  scene();
  double scroll = 0;
  for (auto _ : state) {
    CairoCanvas canvas(kScreen, kRatio);
    scroll -= 0.37;
    drawFrame(canvas, scroll);
    benchmark::DoNotOptimize(canvas.context());
  }
  setFps(state);
}
BENCHMARK(BM_FrameDirectScrolling)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RecordFrame(benchmark::State& state) {
  scene();
  for (auto _ : state) {
    PictureRecorder recorder;
    drawFrame(recorder.beginRecording(), 0);
    Picture picture = recorder.endRecording();
    benchmark::DoNotOptimize(picture.ops().size());
  }
}
BENCHMARK(BM_RecordFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
