// Whole frames on a phone-sized surface (375 × 812 at pixel ratio 3): build, layout, paint, layer update and
// raster into the retained surface, on the incremental path (argument 0: boundaries re-record alone, only the
// damage is redrawn) and on the old path (argument 1: everything re-recorded and rasterised whole).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/ui/testing/widget_tester.h"
#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/list_view.h"
#include "platform/ui/widgets/scroll_controller.h"
#include "platform/ui/widgets/scroll_view.h"
#include "platform/ui/widgets/text.h"
#include "bench/card_layout.h"
#include "bench/goal_item.h"

namespace {

using namespace ui;

std::unique_ptr<testing::WidgetTester> makeTester(benchmark::State& state) {
  bool full = state.range(0) != 0;
  state.SetLabel(full ? "old path" : "incremental");
  return std::make_unique<testing::WidgetTester>(testing::WidgetTester::Options{.composite = true, .fullRepaint = full});
}

void setCounters(benchmark::State& state, testing::WidgetTester& tester) {
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  int64_t redrawn = tester.binding().compositor()->pixelsRedrawn();
  state.counters["Mpx redrawn/frame"] = double(redrawn) / 1e6 / double(state.iterations() + 1);
}

// ---- the widget benchmark's items ----

using Item = bench::GoalItem;
using ItemState = bench::GoalItemState;

Key itemKey(int i, GlobalKey<ItemState>& key, int keyed) { return i == keyed ? Key(key) : ValueKey(i); }

WidgetRef list(GlobalKey<ItemState>& key) {
  return ListView::builder({.itemCount = 1000, .itemBuilder = [&key](BuildContext&, int i) -> WidgetRef { return Item(itemKey(i, key, 5), i); }});
}

WidgetRef column(GlobalKey<ItemState>& key) {
  Widgets items;
  for (int i = 0; i < 1000; ++i) items.push_back(Item(itemKey(i, key, 5), i));
  return ClipRect({.child = OverflowBox({.maxHeight = kInfinity, .alignment = Alignment::topCenter(),
                                          .child = Column({.mainAxisSize = MainAxisSize::min, .children = items})})});
}

void leafSetState(benchmark::State& state, WidgetRef (*tree)(GlobalKey<ItemState>&)) {
  auto tester = makeTester(state);
  GlobalKey<ItemState> key;
  tester->pumpWidget(tree(key));
  for (auto _ : state) {
    key.currentState()->setState([&] { ++key.currentState()->done; });
    tester->pump();
  }
  setCounters(state, *tester);
}

void BM_LeafSetStateIn1000ItemListView(benchmark::State& state) { leafSetState(state, list); }
BENCHMARK(BM_LeafSetStateIn1000ItemListView)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_LeafSetStateIn1000ItemColumn(benchmark::State& state) { leafSetState(state, column); }
BENCHMARK(BM_LeafSetStateIn1000ItemColumn)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

// ---- the painting benchmark's 500 cards and 200 texts, as widgets ----

constexpr Size kScreen = bench::kCardScreen;

// One text that changes when asked (a counter, a clock): in its own boundary, as such content is.
class Label : public StatefulWidget {
 public:
  Label(Key key, std::string text, double fontSize) : StatefulWidget(std::move(key)), text(std::move(text)), fontSize(fontSize) {}
  std::string text;
  double fontSize;
  std::shared_ptr<State> createState() const override;
};

class LabelState : public StateOf<Label> {
 public:
  int ticks = 0;
  WidgetRef build(BuildContext&) override {
    return SizedBox({.width = 200, .child = Text(widget().text + (ticks ? " · " + std::to_string(ticks) : ""),
                                                 {.style = TextStyle{.color = Color(0xFF212121), .fontFamily = "Rubik", .fontSize = widget().fontSize},
                                                  .maxLines = 1})});
  }
};

std::shared_ptr<State> Label::createState() const { return std::make_shared<LabelState>(); }

struct CardScene {
  std::vector<GlobalKey<LabelState>> labels = std::vector<GlobalKey<LabelState>>(200);
};

WidgetRef cardScene(CardScene& scene) {
  const BoxShadow shadow{.color = Color(0x33000000), .offset = Offset(0, 4), .blurRadius = 12};
  std::vector<Rect> rects;
  Widgets children;
  for (const auto& card : bench::cardLayout()) {
    rects.push_back(card.rect);
    children.push_back(Positioned({.left = card.rect.left, .top = card.rect.top, .child = Container({.width = card.rect.width(), .height = card.rect.height(),
        .decoration = BoxDecoration{.color = card.color, .borderRadius = BorderRadius::circular(16), .boxShadow = {shadow}}})}));
  }
  for (int i = 0; i < 200; ++i) {
    Offset at = rects[size_t(i) * 5 % rects.size()].topLeft() + Offset(12, 10);
    // A fixed box: the text's relayout stays inside it.
    children.push_back(Positioned({.width = 200, .height = 24, .left = at.dx, .top = at.dy, .child = RepaintBoundary({.child = Label(
        Key(scene.labels[size_t(i)]), std::string(bench::kCardWords[i % 8]) + " " + std::to_string(i), i % 3 == 0 ? 16.0 : 14.0)})}));
  }
  return ColoredBox({.color = Color(0xFFF5F5F5), .child = Stack({.children = children})});
}

void BM_CardSceneOneTextChangingEachFrame(benchmark::State& state) {
  auto tester = makeTester(state);
  CardScene scene;
  tester->pumpWidget(cardScene(scene));
  tester->pump();
  int i = 0;
  for (auto _ : state) {
    auto* label = scene.labels[size_t(i++ % 200)].currentState();
    label->setState([&] { ++label->ticks; });
    tester->pump();
  }
  setCounters(state, *tester);
}
BENCHMARK(BM_CardSceneOneTextChangingEachFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CardSceneFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto tester = makeTester(state);
    CardScene scene;
    WidgetRef tree = cardScene(scene);
    state.ResumeTiming();
    tester->pumpWidget(tree);
    state.PauseTiming();
    tester.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CardSceneFirstFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The scene in a scroll view moved by 0.37 pixels a frame.
void BM_CardSceneScrolling(benchmark::State& state) {
  auto tester = makeTester(state);
  CardScene scene;
  auto controller = ScrollController::create();
  tester->pumpWidget(SingleChildScrollView({.controller = controller,
                                            .child = SizedBox({.width = kScreen.width, .height = kScreen.height * 2, .child = cardScene(scene)})}));
  double offset = 0;
  for (auto _ : state) {
    offset += 0.37;
    if (offset > kScreen.height) offset = 0;
    controller->jumpTo(offset);
    tester->pump();
  }
  setCounters(state, *tester);
}
BENCHMARK(BM_CardSceneScrolling)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
