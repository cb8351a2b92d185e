// The widget framework's hot paths on a phone-sized view (375 × 812 at 3): the first build, layout and paint
// of a 1,000-item column, and one leaf's setState followed by the next frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/ui/testing/widget_tester.h"
#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/text.h"
#include "bench/goal_item.h"

namespace {

using namespace ui;

using Item = bench::GoalItem;
using ItemState = bench::GoalItemState;

WidgetRef column(GlobalKey<ItemState>* key) {
  Widgets items;
  for (int i = 0; i < 1000; ++i) items.push_back(Item(i == 500 && key ? Key(*key) : ValueKey(i), i));
  // Unbounded height, as a list's content would be; clipped to the screen.
  return ClipRect({.child = OverflowBox({.maxHeight = kInfinity, .alignment = Alignment::topCenter(),
                                          .child = Column({.mainAxisSize = MainAxisSize::min, .children = items})})});
}

void BM_FirstBuildLayoutPaint1000ItemColumn(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto tester = std::make_unique<testing::WidgetTester>();
    WidgetRef tree = column(nullptr);
    state.ResumeTiming();
    tester->pumpWidget(tree);
    benchmark::DoNotOptimize(tester->displayList().ops().size());
    state.PauseTiming();
    tester.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstBuildLayoutPaint1000ItemColumn)->Unit(benchmark::kMillisecond);

void BM_OneLeafSetStateAndNextFrame(benchmark::State& state) {
  testing::WidgetTester tester;
  GlobalKey<ItemState> key;
  tester.pumpWidget(column(&key));
  for (auto _ : state) {
    key.currentState()->setState([&] { ++key.currentState()->done; });
    tester.pump();
  }
  state.counters["rebuilds/frame"] = benchmark::Counter(double(tester.binding().buildOwner().rebuildCount()) / (state.iterations() + 1));
}
BENCHMARK(BM_OneLeafSetStateAndNextFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
