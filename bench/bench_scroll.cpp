// A long list under a fling: 10,000 text rows on a phone-sized view (375 × 812 at 3), flung hard, then 120
// frames 16 ms apart, each building the rows that come into view, laying out and painting. Reports frames per
// second of that work (fake time: the ballistic run is the same every time). Run in a Release build:
//   cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release && cmake --build build-rel --target bench_scroll
//   ./build-rel/bench/bench_scroll
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/ui/testing/widget_tester.h"
#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/list_view.h"
#include "platform/ui/widgets/text.h"

namespace {

using namespace ui;

constexpr int kRows = 10000;
constexpr int kFrames = 120;

WidgetRef list() {
  return ListView::builder({.itemCount = kRows,
                            .itemBuilder = [](BuildContext&, int i) -> WidgetRef {
                              return Container({.padding = EdgeInsets::symmetric({.vertical = 10, .horizontal = 16}),
                                                .color = i % 2 ? Color(0xFFF4F6F7) : Color(0xFFFFFFFF),
                                                .child = Text("Row " + std::to_string(i) + " of the list",
                                                              {.style = TextStyle{.color = Color(0xFF23292D), .fontSize = 14}})});
                            }});
}

void BM_FlingList120Frames(benchmark::State& state) {
  int64_t built = 0;
  double scrolled = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto tester = std::make_unique<testing::WidgetTester>();
    tester->pumpWidget(list());
    int64_t before = tester->binding().buildOwner().rebuildCount();
    tester->flingFrom(Offset(187, 600), Offset(0, -400), 6000);
    state.ResumeTiming();
    for (int f = 0; f < kFrames; ++f) tester->pump(rt::Duration::milliseconds(16));
    state.PauseTiming();
    benchmark::DoNotOptimize(tester->displayList().ops().size());
    scrolled += tester->state<ScrollableState>(testing::find::byType<Scrollable>()).position().pixels();
    built += tester->binding().buildOwner().rebuildCount() - before;
    tester.reset();
    state.ResumeTiming();
  }
  state.counters["frames/s"] = benchmark::Counter(double(kFrames) * double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["px scrolled"] = scrolled / double(state.iterations());
  state.counters["rebuilds/frame"] = double(built) / (double(kFrames) * double(state.iterations()));
}
BENCHMARK(BM_FlingList120Frames)->Unit(benchmark::kMillisecond);

}  // namespace
