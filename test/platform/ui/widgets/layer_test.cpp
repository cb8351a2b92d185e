// Incremental frames: repaint boundaries re-record alone, layer properties change without re-recording what is
// below, each frame damages only what changed, and the retained surface composited from the damage equals a
// frame re-recorded and rasterised whole (the old path) after every step.
#include <gtest/gtest.h>

#include <random>

#include "platform/ui/animation/animation_controller.h"
#include "platform/ui/painting/picture.h"
#include "platform/ui/rendering/layer.h"
#include "platform/ui/testing/widget_tester.h"
#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/list_view.h"
#include "platform/ui/widgets/provider.h"
#include "platform/ui/widgets/routes.h"
#include "platform/ui/widgets/scroll_view.h"
#include "platform/ui/widgets/text.h"
#include "platform/ui/widgets/transitions.h"

namespace ui {
namespace {

using testing::Finder;
using testing::WidgetTester;
namespace find = testing::find;

// The largest difference of any channel of any pixel (-1: the sizes differ).
int maxDifference(const Image& a, const Image& b) {
  if (a.width() != b.width() || a.height() != b.height()) return -1;
  auto pa = a.toRgba(), pb = b.toRgba();
  int worst = 0;
  for (size_t i = 0; i < pa.size(); ++i) worst = std::max(worst, std::abs(int(pa[i]) - int(pb[i])));
  return worst;
}

WidgetTester::Options small(bool fullRepaint) {
  return {.size = Size(200, 300), .devicePixelRatio = 2.0, .composite = true, .fullRepaint = fullRepaint};
}

// ---- a stateful list item ----

class Item : public StatefulWidget {
 public:
  Item(Key key, int index) : StatefulWidget(std::move(key)), index(index) {}
  int index;
  std::shared_ptr<State> createState() const override;
};

class ItemState : public StateOf<Item> {
 public:
  int done = 0;
  WidgetRef build(BuildContext&) override {
    return Container({.height = 40,
                      .color = done % 2 ? Color(0xFFE0F2E9) : Color(0xFFFFFFFF),
                      .child = Text("Goal " + std::to_string(widget().index) + (done ? " done" : ""),
                                    {.style = TextStyle{.color = Color(0xFF23292D), .fontSize = 12}})});
  }
};

std::shared_ptr<State> Item::createState() const { return std::make_shared<ItemState>(); }

WidgetRef itemList(GlobalKey<ItemState>* key, int count = 1000) {
  return ListView::builder({.itemCount = count, .itemBuilder = [key](BuildContext&, int i) -> WidgetRef {
                              return Item(i == 3 && key ? Key(*key) : ValueKey(i), i);
                            }});
}

TEST(RepaintBoundaries, OneItemsSetStateReRecordsThatItemAloneAndDamagesItsRectangle) {
  // Finders search the binding made last.
  WidgetTester reference(small(true));
  WidgetTester tester(small(false));
  GlobalKey<ItemState> key, refKey;
  tester.pumpWidget(itemList(&key));
  reference.pumpWidget(itemList(&refKey));

  tester.markRepaints();
  key.currentState()->setState([&] { ++key.currentState()->done; });
  refKey.currentState()->setState([&] { ++refKey.currentState()->done; });
  tester.pump();
  reference.pump();

  Finder item = find::byWidgetPredicate([](const Widget& w) { return dynamic_cast<const Item*>(&w) && static_cast<const Item&>(w).index == 3; });
  EXPECT_EQ(tester.repaintsSinceMark(item), 1);
  EXPECT_EQ(tester.allRepaintsSinceMark(), 1);
  Rect r = tester.getRect(item);
  ASSERT_EQ(tester.lastDamage().size(), 1u);
  PixelRect d = tester.lastDamage()[0];
  EXPECT_EQ(d, (PixelRect{int(r.left * 2), int(r.top * 2), int(r.right * 2), int(r.bottom * 2)}));
  EXPECT_LE(maxDifference(tester.compositedImage(), reference.compositedImage()), 1);
  EXPECT_LE(maxDifference(tester.compositedImage(), tester.renderToImage()), 1);

  // Nothing changed: nothing is damaged and nothing redrawn.
  int64_t redrawn = tester.binding().compositor()->pixelsRedrawn();
  tester.pump();
  EXPECT_TRUE(tester.lastDamage().empty());
  EXPECT_EQ(tester.binding().compositor()->pixelsRedrawn(), redrawn);

  // With the switch off the list records as one.
  WidgetTester plain(small(false));
  plain.pumpWidget(ListView::builder({.itemCount = 100, .itemBuilder = [](BuildContext&, int i) -> WidgetRef { return Item(ValueKey(i), i); },
                                      .addRepaintBoundaries = false}));
  EXPECT_FALSE(find::byType<RepaintBoundary>().exists());
}

// ---- animations over a card ----

WidgetRef card() {
  return Container({.width = 120, .height = 80,
                    .decoration = BoxDecoration{.color = Color(0xFFFFFFFF), .borderRadius = BorderRadius::circular(12),
                                                .boxShadow = {BoxShadow{.color = Color(0x40000000), .offset = Offset(0, 2), .blurRadius = 8}}},
                    .child = Text("card")});
}

TEST(RepaintBoundaries, OpacityAndTransformAnimationsReRecordNothingBelowThem) {
  PlainTickerProvider vsync;
  for (bool fade : {true, false}) {
    SCOPED_TRACE(fade ? "fade" : "scale");
    WidgetTester reference(small(true));
    WidgetTester tester(small(false));
    auto c = AnimationController::create(vsync, {.value = 0.2});
    auto tree = [&] {
      WidgetRef t = fade ? WidgetRef(FadeTransition({.opacity = c, .child = card()}))
                         : WidgetRef(ScaleTransition({.scale = c, .child = card()}));
      return Center({.child = t});
    };
    tester.pumpWidget(tree());
    reference.pumpWidget(tree());
    tester.markRepaints();
    for (int i = 1; i <= 8; ++i) {
      c->setValue(0.2 + i * 0.1);
      tester.pump();
      reference.pump();
      EXPECT_EQ(tester.repaintsSinceMark(find::text("card")), 0);
      ASSERT_LE(maxDifference(tester.compositedImage(), reference.compositedImage()), 1) << "step " << i;
    }
  }
}

TEST(RepaintBoundaries, AFlingReRecordsOnlyRowsComingIntoViewAndEveryFrameMatchesAFullRender) {
  WidgetTester tester(small(false));
  auto controller = ScrollController::create();
  tester.pumpWidget(ListView::builder({.controller = controller, .itemCount = 10000,
                                       .itemBuilder = [](BuildContext&, int i) -> WidgetRef {
                                         return Container({.height = 30, .color = Color(i % 2 ? 0xFFEEEEEE : 0xFFFFFFFF),
                                                           .child = Text("row " + std::to_string(i))});
                                       }}));
  tester.markRepaints();
  tester.flingFrom(Offset(100, 250), Offset(0, -200), 3000);
  // Rows by index (a row's object is freed once it leaves, and its address may be reused).
  std::map<int, int> recorded;
  const RenderObject* root = &tester.binding().renderView();
  int frames = 0;
  for (; frames < 120 && tester.binding().scheduler().hasScheduledFrame(); ++frames) {
    tester.markRepaints();
    tester.pump(rt::Duration::milliseconds(16));
    for (const RenderObject* r : tester.binding().pipelineOwner().recordedSinceMark()) {
      // Besides the rows, only the root re-records (the viewport moved its rows' layers).
      if (r == root) continue;
      auto* data = dynamic_cast<ListParentData*>(r->parentData());
      ASSERT_NE(data, nullptr) << r->typeName();
      ++recorded[data->index];
    }
    ASSERT_LE(maxDifference(tester.compositedImage(), tester.renderToImage()), 1) << "frame " << frames;
  }
  EXPECT_GT(controller->offset(), 1000);
  for (auto& [index, n] : recorded) EXPECT_EQ(n, 1) << "row " << index;
  EXPECT_GT(recorded.size(), size_t(controller->offset() / 30) - 20);
}

// ---- a table of mutations, checked against the old path after each step ----

// Blurs what is below it within its clip (a backdrop filter made of one custom render object).
class RenderBackdropBlur final : public RenderProxyBox {
 public:
  bool alwaysNeedsCompositing() const override { return true; }
  void paint(PaintingContext& context, Offset offset) override {
    auto layer = std::make_shared<BackdropFilterLayer>();
    layer->filter = ImageFilter::blur(4, 4);
    context.pushLayer(layer, [this](PaintingContext& c, Offset o) { if (child()) c.paintChild(*child(), o); }, offset);
  }
};

class BackdropBlur final : public SingleChildRenderObjectWidget {
 public:
  explicit BackdropBlur(WidgetRef child) : SingleChildRenderObjectWidget({}, std::move(child)) {}
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override { return std::make_unique<RenderBackdropBlur>(); }
};

struct Scene {
  std::string text = "hello";
  double clipWidth = 120;
  Offset boxAt = Offset(20, 200);
  bool banner = true;
  Color underBlur = Color(0xFFE53935);
  int opacityAlpha = 255;
  bool operator==(const Scene&) const = default;
};

WidgetRef sceneTree(const Scene& s) {
  Widgets children;
  children.push_back(Positioned({.left = 10, .top = 10, .child = RepaintBoundary({.child = Text(s.text)})}));
  children.push_back(Positioned({.left = 10, .top = 40, .child = ClipRect({.clipper = nullptr,
      .child = SizedBox({.width = s.clipWidth, .height = 30, .child = ColoredBox({.color = Color(0xFF1E88E5)})})})}));
  children.push_back(Positioned({.left = s.boxAt.dx, .top = s.boxAt.dy,
                                 .child = RepaintBoundary({.child = Opacity({.opacity = s.opacityAlpha / 255.0, .child = card()})})}));
  if (s.banner) children.push_back(Positioned({.left = 0, .right = 0, .bottom = 0, .child = Container({.height = 30, .color = Color(0xFF43A047)})}));
  children.push_back(Positioned({.left = 100, .top = 100, .child = SizedBox({.width = 80, .height = 60, .child = Stack({.children = {
      RepaintBoundary({.child = Container({.width = 40, .height = 40, .color = s.underBlur})}),
      Positioned::fill(ClipRect({.child = BackdropBlur(SizedBox::shrink())}))}})})}));
  return Directionality({.textDirection = TextDirection::ltr, .child = Container({.color = Color(0xFFFAFAFA), .child = Stack({.children = children})})});
}

// Pumps the scene in a tester on the chosen path. Testers run one after the other: tickers and finders follow
// the binding made last.
struct SceneTester {
  explicit SceneTester(bool fullRepaint) : tester(small(fullRepaint)) {
    tester.pumpApp(ValueListenableBuilder<Scene>({.valueListenable = scene, .builder = [](BuildContext&, const Scene& s, const WidgetRef&) {
                                                    return sceneTree(s);
                                                  }}));
  }
  WidgetTester tester;
  std::shared_ptr<ValueNotifier<Scene>> scene = std::make_shared<ValueNotifier<Scene>>(Scene{});
};

void change(ValueNotifier<Scene>& n, const std::function<void(Scene&)>& f) {
  Scene s = n.value();
  f(s);
  n.setValue(s);
}

TEST(IncrementalFrames, EachMutationMatchesTheFullPath) {
  struct Step {
    const char* name;
    std::function<void(WidgetTester&, ValueNotifier<Scene>&)> run;
    bool changesPixels = true;
  };
  auto scene = [](std::function<void(Scene&)> f) {
    return [f](WidgetTester& t, ValueNotifier<Scene>& n) {
      change(n, f);
      t.pump();
    };
  };
  std::vector<Step> steps = {
      {"a text changing inside a boundary", scene([](Scene& s) { s.text = "changed text"; })},
      {"a clip changing", scene([](Scene& s) { s.clipWidth = 45; })},
      {"a boundary moving", scene([](Scene& s) { s.boxAt = Offset(60, 150); })},
      {"a widget removed", scene([](Scene& s) { s.banner = false; })},
      {"a child changing under a backdrop blur", scene([](Scene& s) { s.underBlur = Color(0xFF3949AB); })},
      {"a fading card", scene([](Scene& s) { s.opacityAlpha = 90; })},
      {"a route pushed with a fade",
       [](WidgetTester& t, ValueNotifier<Scene>&) {
         t.navigator()->push(PageRouteBuilder::fade([](BuildContext&) -> WidgetRef {
           return Center({.child = Container({.width = 100, .height = 60, .color = Color(0xFF8E24AA)})});
         }, {}, rt::Duration::milliseconds(100)));
         t.pump();
       },
       false},  // its first frame is fully transparent
      {"the fade halfway", [](WidgetTester& t, ValueNotifier<Scene>&) { t.pump(rt::Duration::milliseconds(50)); }},
      {"the fade done", [](WidgetTester& t, ValueNotifier<Scene>&) { t.pump(rt::Duration::milliseconds(60)); }},
      {"the route popped", [](WidgetTester& t, ValueNotifier<Scene>&) {
         t.navigator()->pop();
         t.pump();
         t.pump(rt::Duration::milliseconds(50));
       }},
      {"the pop done", [](WidgetTester& t, ValueNotifier<Scene>&) { t.pump(rt::Duration::milliseconds(200)); }},
      {"a change of device pixel ratio", [](WidgetTester& t, ValueNotifier<Scene>&) {
         MediaQueryData d = t.binding().platformData();
         d.devicePixelRatio = 3;
         t.binding().setPlatformData(d);
         t.pump();
       }},
  };
  // The frames of each step on both paths, and whether the incremental one damaged anything.
  std::vector<Image> frames[2];
  std::vector<bool> damaged;
  for (bool full : {false, true}) {
    SceneTester t(full);
    frames[full].push_back(t.tester.compositedImage());
    for (const Step& step : steps) {
      step.run(t.tester, *t.scene);
      frames[full].push_back(t.tester.compositedImage());
      if (!full) damaged.push_back(!t.tester.lastDamage().empty());
    }
    // The pixel ratio change redrew the whole (new) surface.
    if (!full) EXPECT_EQ(t.tester.lastDamage()[0], (PixelRect{0, 0, 600, 900}));
  }
  EXPECT_EQ(maxDifference(frames[0][0], frames[1][0]), 0);
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(steps[i].name);
    EXPECT_EQ(damaged[i], steps[i].changesPixels);
    EXPECT_LE(maxDifference(frames[0][i + 1], frames[1][i + 1]), 1);
  }
}

TEST(IncrementalFrames, ASeededRandomSequenceOfMutationsMatchesTheFullPathOnEveryFrame) {
  std::mt19937 rng(20261218);
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  // 50 widgets: five groups of boundaries, clips, fades and plain boxes the sequence changes at random.
  struct Cell {
    Color color;
    double x, y, w;
    bool shown = true, boundary = false, clipped = false;
    int alpha = 255;
    std::string label;
    bool operator==(const Cell&) const = default;
  };
  std::vector<Cell> cells(50);
  for (int i = 0; i < 50; ++i) {
    cells[i] = {Color(0xFF000000 | (rng() & 0xFFFFFF)), double(pick(170)), double(pick(280)), double(10 + pick(50)),
                true, i % 3 == 0, i % 5 == 1, i % 7 == 2 ? 128 : 255, i % 4 == 0 ? "w" + std::to_string(i) : ""};
  }
  auto tree = [](const std::vector<Cell>& cs) {
    Widgets children;
    for (size_t i = 0; i < cs.size(); ++i) {
      const Cell& c = cs[i];
      if (!c.shown) continue;
      WidgetRef w = Container({.width = c.w, .height = 20, .color = c.color, .child = c.label.empty() ? WidgetRef() : WidgetRef(Text(c.label))});
      if (c.clipped) w = ClipRect({.child = Align({.widthFactor = 0.6, .alignment = Alignment::topLeft(), .child = w})});
      if (c.alpha != 255) w = Opacity({.opacity = c.alpha / 255.0, .child = w});
      if (c.boundary) w = RepaintBoundary({.child = w});
      children.push_back(Positioned({.key = ValueKey(int(i)), .left = c.x, .top = c.y, .child = w}));
    }
    return Directionality({.textDirection = TextDirection::ltr, .child = ColoredBox({.color = Color(0xFFFFFFFF), .child = Stack({.children = children})})});
  };
  WidgetTester incremental(small(false)), full(small(true));
  incremental.pumpWidget(tree(cells));
  full.pumpWidget(tree(cells));
  for (int frame = 0; frame < 40; ++frame) {
    for (int k = 0, n = 1 + pick(3); k < n; ++k) {
      Cell& c = cells[size_t(pick(50))];
      switch (pick(6)) {
        case 0: c.color = Color(0xFF000000 | (rng() & 0xFFFFFF)); break;
        case 1: c.x = pick(170), c.y = pick(280); break;
        case 2: c.shown = !c.shown; break;
        case 3: c.w = 10 + pick(50); break;
        case 4: c.alpha = pick(2) ? 255 : 40 + pick(200); break;
        case 5: c.label = c.label.empty() ? "t" + std::to_string(frame) : std::string(); break;
      }
    }
    incremental.pumpWidget(tree(cells));
    full.pumpWidget(tree(cells));
    ASSERT_LE(maxDifference(incremental.compositedImage(), full.compositedImage()), 1) << "frame " << frame;
  }
}

// ---- picture bounds, culling and damage merging ----

TEST(PictureBounds, DrawsKnowTheirDeviceBoundsWidenedByStrokesBlursShadowsAndFilters) {
  PictureRecorder recorder;
  Canvas& c = recorder.beginRecording();
  c.scale(2);
  Paint stroke;
  stroke.style = PaintingStyle::stroke;
  stroke.strokeWidth = 4;
  stroke.strokeMiterLimit = 1;
  c.drawRect(Rect::fromLTWH(10, 10, 10, 10), stroke);
  Paint blur;
  blur.maskFilter = MaskFilter::blur(BlurStyle::normal, 2);
  c.drawRect(Rect::fromLTWH(50, 10, 10, 10), blur);
  Paint filtered;
  filtered.imageFilter = ImageFilter::blur(3, 3);
  c.saveLayer(std::nullopt, filtered);
  c.drawRect(Rect::fromLTWH(100, 10, 10, 10), Paint());
  c.restore();
  Picture p = recorder.endRecording();
  const auto& b = p.data()->opBounds;
  // Stroke: half its width either side; mask blur: three sigmas; an enclosing image filter: three sigmas,
  // all in device units (×2).
  EXPECT_EQ(b[1], Rect::fromLTRB(16, 16, 44, 44));
  EXPECT_EQ(b[2], Rect::fromLTRB(88, 8, 132, 52));
  EXPECT_EQ(b[4], Rect::fromLTRB(182, 2, 238, 58));
  EXPECT_EQ(p.cullRect(), Rect::fromLTRB(16, 2, 238, 58));
}

TEST(PictureBounds, ReplaySkipsDrawsOutsideTheClipButKeepsOnesABlurReachesIn) {
  PictureRecorder recorder;
  Canvas& c = recorder.beginRecording();
  c.drawRect(Rect::fromLTWH(0, 0, 10, 10), Paint());
  c.drawRect(Rect::fromLTWH(100, 0, 10, 10), Paint());
  Paint blur;
  blur.maskFilter = MaskFilter::blur(BlurStyle::normal, 4);
  c.drawRect(Rect::fromLTWH(25, 0, 10, 10), blur);  // reaches back to x = 13
  Picture p = recorder.endRecording();

  PictureRecorder target;
  Canvas& t = target.beginRecording(Rect::fromLTWH(0, 0, 20, 20));
  p.playback(t);
  Picture replayed = target.endRecording();
  EXPECT_EQ(replayed.opsNamed("drawRect").size(), 2u);
}

// A hand-made tree: a picture of a 10 × 10 square at (20, 20) under an opacity, a clip and a transform, and a
// second square at (100, 100); each property change damages what it changes and nothing else.
TEST(LayerDamage, APropertyChangeDamagesTheLeavesBelowItOldAndNew) {
  auto square = [](double x, double y) {
    PictureRecorder r;
    r.beginRecording().drawRect(Rect::fromLTWH(x, y, 10, 10), Paint());
    return std::make_shared<PictureLayer>(r.endRecording());
  };
  auto root = std::make_shared<ContainerLayer>();
  auto transform = std::make_shared<TransformLayer>();
  auto clip = std::make_shared<ClipRectLayer>();
  auto opacity = std::make_shared<OpacityLayer>();
  auto other = std::make_shared<OffsetLayer>();
  clip->clipRect = Rect::fromLTWH(0, 0, 50, 50);
  opacity->alpha = 200;
  opacity->append(square(20, 20));
  clip->append(opacity);
  transform->append(clip);
  root->append(transform);
  other->append(square(100, 100));
  root->append(other);

  PixelRect surface{0, 0, 200, 200};
  LayerDamage damage;
  EXPECT_EQ(damage.update(*root, surface, false).size(), 2u) << "first frame: everything";
  EXPECT_TRUE(damage.update(*root, surface, false).empty()) << "unchanged";

  struct Case {
    const char* name;
    std::function<void()> change;
    std::vector<PixelRect> expected;
  };
  std::vector<Case> cases = {
      {"opacity", [&] { opacity->alpha = 100; }, {{20, 20, 30, 30}}},
      {"clip cutting the square", [&] { clip->clipRect = Rect::fromLTWH(0, 0, 25, 50); }, {{20, 20, 30, 30}}},
      {"clip far away", [&] { clip->clipRect = Rect::fromLTWH(0, 0, 25, 51); }, {}},
      {"transform moving it", [&] { transform->offset = Offset(40, 0); }, {{20, 20, 25, 30}, {60, 20, 65, 30}}},
      {"moving the other one", [&] { other->offset = Offset(0, 50); }, {{100, 100, 110, 110}, {100, 150, 110, 160}}},
      {"removing it", [&] { root->removeAllChildren(); root->append(transform); }, {{100, 150, 110, 160}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change();
    auto got = damage.update(*root, surface, false);
    auto order = [](const PixelRect& a, const PixelRect& b) { return std::tie(a.top, a.left) < std::tie(b.top, b.left); };
    std::sort(got.begin(), got.end(), order);
    EXPECT_EQ(got, c.expected);
  }
}

TEST(LayerDamage, MergesNearbyRectanglesAndKeepsFarOnesApart) {
  PixelRect surface{0, 0, 1000, 1000};
  auto merged = LayerDamage::merge({Rect::fromLTWH(0, 0, 10, 10), Rect::fromLTWH(5, 5, 10, 10), Rect::fromLTWH(500, 500, 10.5, 10)}, surface);
  ASSERT_EQ(merged.size(), 2u);
  EXPECT_EQ(merged[0], (PixelRect{0, 0, 15, 15}));
  EXPECT_EQ(merged[1], (PixelRect{500, 500, 511, 510}));
  std::vector<Rect> many;
  for (int i = 0; i < 40; ++i) many.push_back(Rect::fromLTWH(i * 25, (i * 97) % 900, 5, 5));
  EXPECT_LE(LayerDamage::merge(many, surface).size(), 6u);
  // Clipped to the surface; nothing outside it.
  EXPECT_TRUE(LayerDamage::merge({Rect::fromLTWH(-50, -50, 20, 20)}, surface).empty());
}

}  // namespace
}  // namespace ui
