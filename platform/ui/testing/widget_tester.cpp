#include "platform/ui/testing/widget_tester.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "platform/foundation/utf16.h"
#include "platform/ui/painting/cairo_canvas.h"
#include "platform/ui/services/text_input.h"
#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/scroll_view.h"

namespace ui::testing {

GoldenResult compareWithGolden(const Image& actual, const std::string& goldenPath, int tolerance) {
  namespace fs = std::filesystem;
  const char* update = std::getenv("DIRERA_UPDATE_GOLDENS");
  if (update && std::string(update) == "1") {
    fs::create_directories(fs::path(goldenPath).parent_path());
    actual.writePng(goldenPath);
    return {true, "golden written"};
  }
  std::string actualPath = fs::path(goldenPath).replace_extension("").string() + ".actual.png";
  auto fail = [&](const std::string& why) {
    try {
      actual.writePng(actualPath);
    } catch (...) {
    }
    return GoldenResult{false, why + " (actual image: " + actualPath + ")"};
  };
  Image golden;
  try {
    golden = Image::load(goldenPath);
  } catch (const std::exception& e) {
    return fail(std::string("cannot read golden ") + goldenPath + ": " + e.what());
  }
  if (golden.width() != actual.width() || golden.height() != actual.height()) {
    std::ostringstream s;
    s << "size " << actual.width() << "x" << actual.height() << " differs from golden " << golden.width() << "x"
      << golden.height();
    return fail(s.str());
  }
  auto a = actual.toRgba(), g = golden.toRgba();
  size_t bad = 0, firstBad = 0;
  int worst = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    int d = std::abs(int(a[i]) - int(g[i]));
    if (d > tolerance) {
      if (bad == 0) firstBad = i / 4;
      ++bad;
      worst = std::max(worst, d);
    }
  }
  if (bad == 0) return {true, ""};
  std::ostringstream s;
  s << bad << " channel values differ by more than " << tolerance << " (worst " << worst << "), first at pixel ("
    << firstBad % actual.width() << ", " << firstBad / actual.width() << ")";
  return fail(s.str());
}

void TestGesture::moveTo(Offset position) {
  PointerEvent e;
  e.type = PointerEventType::move;
  e.pointer = _pointer;
  e.delta = position - _position;
  e.position = position;
  _position = position;
  _tester->sendEvent(e);
}

void TestGesture::up() {
  PointerEvent e;
  e.type = PointerEventType::up;
  e.pointer = _pointer;
  e.position = _position;
  _tester->sendEvent(e);
}

void TestGesture::cancel() {
  PointerEvent e;
  e.type = PointerEventType::cancel;
  e.pointer = _pointer;
  e.position = _position;
  _tester->sendEvent(e);
}

WidgetTester::WidgetTester() : WidgetTester(Options{}) {}

WidgetTester::WidgetTester(Options options)
    : _options(options),
      _clock(std::make_shared<rt::FakeClock>(options.startMicrosSinceEpoch)),
      _loop(std::make_unique<rt::EventLoop>(_clock)),
      _errors(std::make_shared<std::vector<std::exception_ptr>>()) {
  _startMonotonic = _clock->monotonicMicros();
  MediaQueryData platform;
  platform.size = options.size;
  platform.devicePixelRatio = options.devicePixelRatio;
  _binding = std::make_unique<WidgetsBinding>(WidgetsBinding::Options{
      .platform = platform, .automaticFrames = false, .composite = options.composite, .fullRepaint = options.fullRepaint});
  auto errors = _errors;
  _previousHandler = setFrameworkErrorHandler([errors](std::exception_ptr e, const std::string&) { errors->push_back(e); });
}

WidgetTester::~WidgetTester() {
  _binding.reset();
  // Futures completed by the teardown (a navigator completes its routes' futures) resume their awaiting
  // coroutines here, rather than leaving their frames behind with the loop.
  try {
    _loop->flushMicrotasks();
  } catch (...) {
  }
  setFrameworkErrorHandler(std::move(_previousHandler));
  _loop.reset();
}

rt::Duration WidgetTester::now() const { return rt::Duration::microseconds(_clock->monotonicMicros() - _startMonotonic); }

void WidgetTester::drawFrame() {
  _loop->flushMicrotasks();
  _binding->scheduler().handleFrame();
  _loop->flushMicrotasks();
}

void WidgetTester::pumpWidget(WidgetRef widget, rt::Duration duration) {
  _binding->runApp(std::move(widget));
  pump(duration);
}

void WidgetTester::elapse(rt::Duration duration) {
  if (duration > rt::Duration::zero()) _loop->elapse(duration);
  else _loop->runUntilIdle();
}

void WidgetTester::pump(rt::Duration duration) {
  elapse(duration);
  drawFrame();
}

int WidgetTester::pumpAndSettle(rt::Duration step, rt::Duration timeout) {
  int count = 0;
  rt::Duration spent;
  do {
    if (spent > timeout) throw std::runtime_error("pumpAndSettle timed out");
    pump(step);
    spent = spent + step;
    ++count;
  } while (_binding->scheduler().hasScheduledFrame());
  return count;
}

void WidgetTester::sendEvent(PointerEvent event) {
  event.timeStamp = now();
  deliver([&] { _binding->handlePointerEvent(event); });
}

void WidgetTester::scrollWheelAt(Offset position, Offset delta) {
  PointerEvent e;
  e.type = PointerEventType::scroll;
  e.kind = PointerDeviceKind::mouse;
  e.pointer = 0;
  e.buttons = 0;
  e.position = position;
  e.scrollDelta = delta;
  sendEvent(e);
}

void WidgetTester::scrollWheel(const Finder& finder, Offset delta) { scrollWheelAt(reachableCenter(finder, "scroll"), delta); }

bool WidgetTester::sendKeyEvent(const std::string& logicalKey, KeyModifiers modifiers) {
  bool handled = false;
  KeyEvent e{.type = KeyEventType::down, .logicalKey = logicalKey, .modifiers = modifiers};
  deliver([&] { handled = _binding->handleKeyEvent(e); });
  e.type = KeyEventType::up;
  deliver([&] { _binding->handleKeyEvent(e); });
  return handled;
}

void WidgetTester::commitText(const std::string& text) {
  deliver([&] { textInputService().commitText(foundation::toUtf16(text)); });
}

TestGesture WidgetTester::startGesture(Offset position) {
  int pointer = _nextPointer++;
  PointerEvent e;
  e.type = PointerEventType::down;
  e.pointer = pointer;
  e.position = position;
  sendEvent(e);
  return TestGesture(this, pointer, position);
}

void WidgetTester::tapAt(Offset position) {
  TestGesture g = startGesture(position);
  g.up();
}

void WidgetTester::tap(const Finder& finder) { tapAt(reachableCenter(finder, "tap")); }

void WidgetTester::longPressAt(Offset position) {
  TestGesture g = startGesture(position);
  pump(kLongPressTimeout + rt::Duration::milliseconds(100));
  g.up();
}

void WidgetTester::longPress(const Finder& finder) { longPressAt(reachableCenter(finder, "long press")); }

void WidgetTester::dragFrom(Offset start, Offset offset) {
  TestGesture g = startGesture(start);
  double distance = offset.distance();
  // Past the slop in one move, so the drag starts, then the rest.
  if (distance > kTouchSlop) {
    Offset slop = offset * ((kTouchSlop + 1) / distance);
    g.moveBy(slop);
    g.moveBy(offset - slop);
  } else {
    g.moveBy(offset);
  }
  g.up();
}

void WidgetTester::drag(const Finder& finder, Offset offset) { dragFrom(reachableCenter(finder, "drag"), offset); }

void WidgetTester::flingFrom(Offset start, Offset offset, double speed) {
  if (!(speed > 0)) throw std::invalid_argument("fling speed must be positive");
  constexpr int64_t stepMicros = 16000;
  double seconds = offset.distance() / speed;
  int steps = std::max(2, int(std::ceil(seconds * 1e6 / stepMicros)));
  auto step = rt::Duration::microseconds(int64_t(std::llround(seconds * 1e6 / steps)));
  TestGesture g = startGesture(start);
  for (int i = 1; i <= steps; ++i) {
    elapse(step);
    g.moveTo(start + offset * (double(i) / steps));
  }
  g.up();
}

void WidgetTester::fling(const Finder& finder, Offset offset, double speed) {
  flingFrom(reachableCenter(finder, "fling"), offset, speed);
}

namespace {

bool isAtOrBelow(const Element* e, const Element& ancestor) {
  for (; e; e = e->parent())
    if (e == &ancestor) return true;
  return false;
}

// The element a hit landed on, with the nearest enclosing element the app named (a value key or a semantics
// identifier), so a covering button reads as itself rather than as the icon inside it.
std::string describeHit(const Element& hit) {
  std::string out = describeElement(hit);
  for (const Element* a = hit.parent(); a; a = a->parent()) {
    if (a->widget().key().isValue()) return out + " in " + a->toStringShort();
    if (auto* s = dynamic_cast<const Semantics*>(&a->widget()); s && s->properties.identifier)
      return out + " in semantics \"" + *s->properties.identifier + "\"";
  }
  return out;
}

}  // namespace

std::optional<std::string> WidgetTester::hitTestMiss(const Finder& finder, std::optional<Offset> position) const {
  Element& target = finder.single();
  Offset at = position ? *position : getCenter(finder);
  HitTestResult result = _binding->gestures().hitTest(at);
  const Element* first = nullptr;
  for (const HitTestEntry& entry : result.path()) {
    auto* ro = dynamic_cast<RenderObject*>(entry.target());
    // The root's own box takes every point; it is no answer to what was hit.
    if (!ro || !ro->debugCreator || !ro->debugCreator->parent()) continue;
    if (isAtOrBelow(ro->debugCreator, target)) return std::nullopt;
    if (!first) first = ro->debugCreator;
  }
  return first ? "the hit test at " + at.toString() + " reaches " + describeHit(*first) + " first"
               : "nothing at " + at.toString() + " takes pointers";
}

Offset WidgetTester::reachableCenter(const Finder& finder, const char* action) const {
  Offset center = getCenter(finder);
  if (auto miss = hitTestMiss(finder, center))
    throw std::runtime_error(std::string(action) + " on " + finder.description() + " would not reach it: " + *miss);
  return center;
}

void WidgetTester::ensureVisible(const Finder& finder, double alignment) {
  rt::unawaited(Scrollable::ensureVisible(finder.single(), {.alignment = alignment}));
  pump();
}

void WidgetTester::scrollUntilVisible(const Finder& finder, double delta, std::optional<Finder> scrollable, int maxScrolls) {
  Finder scroller = scrollable ? *scrollable : find::byType<Scrollable>();
  for (int i = 0; !finder.exists(); ++i) {
    if (i >= maxScrolls) throw std::runtime_error("scrollUntilVisible: not found after " + std::to_string(maxScrolls) + " scrolls");
    auto& position = state<ScrollableState>(scroller).position();
    double before = position.pixels();
    double target = std::clamp(before + delta, position.minScrollExtent(), position.maxScrollExtent());
    if (target == before) throw std::runtime_error("scrollUntilVisible: reached the end of the scrollable");
    position.jumpTo(target);
    pump();
  }
  ensureVisible(finder);
}

namespace {

// The nodes from the root down to the one `owner` made; empty when it made none.
bool pathTo(const SemanticsNode& node, const RenderObject* owner, std::vector<const SemanticsNode*>& path) {
  path.push_back(&node);
  if (node.owner == owner) return true;
  for (const auto& c : node.children)
    if (pathTo(c, owner, path)) return true;
  path.pop_back();
  return false;
}

}  // namespace

void WidgetTester::semanticsAction(const Finder& finder, SemanticsAction action) {
  const char* name = action == SemanticsAction::tap ? "tap" : "long-press";
  Element& e = finder.single();
  SemanticsNode tree = semantics();
  std::vector<const SemanticsNode*> path;
  for (RenderObject* ro = e.findRenderObject(); ro && path.empty(); ro = ro->parent()) pathTo(tree, ro, path);
  if (path.empty()) path.push_back(&tree);
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    if (!(*it)->hasAction(action)) continue;
    if ((*it)->isEnabled == false) {
      throw std::runtime_error(std::string("The semantics node of ") + finder.description() + " is disabled for " + name);
    }
    try {
      (*it)->performAction(action);
    } catch (...) {
      _errors->push_back(std::current_exception());
    }
    _loop->flushMicrotasks();
    return;
  }
  throw std::runtime_error(std::string("No semantics ") + name + " action at or above " + finder.description());
}

Rect WidgetTester::getRect(const Finder& finder) const {
  Element& e = finder.single();
  auto* box = dynamic_cast<RenderBox*>(e.findRenderObject());
  if (!box || !box->hasSize()) throw std::runtime_error("No laid-out box for " + finder.description());
  return box->getTransformTo(nullptr).transformRect(Offset() & box->size());
}

std::optional<SemanticsNode> WidgetTester::getSemantics(const Finder& finder) const {
  Element& e = finder.single();
  std::optional<SemanticsNode> found;
  SemanticsNode tree = semantics();
  for (RenderObject* ro = e.findRenderObject(); ro && !found; ro = ro->parent()) {
    tree.visit([&](const SemanticsNode& n) {
      if (!found && n.owner == ro) found = n;
    });
  }
  return found;
}

int WidgetTester::repaintsSinceMark(const Finder& finder) const {
  RenderObject* r = finder.single().findRenderObject();
  while (r && !r->isRepaintBoundary()) r = r->parent();
  return r ? _binding->pipelineOwner().recordsSinceMark(*r) : 0;
}

Image WidgetTester::compositedImage() const {
  if (auto* c = _binding->compositor(); c && c->canvas()) return c->toImage();
  return renderToImage();
}

void WidgetTester::setCompositing(bool on) { _binding->setCompositing(on); }

RasterCache::Stats WidgetTester::rasterCacheStats() const {
  auto* c = _binding->compositor();
  return c ? c->rasterCache().stats() : RasterCache::Stats{};
}

Image WidgetTester::renderToImage() const {
  Size s = _binding->renderView().size();
  return displayList().toImage(int(std::ceil(s.width * _options.devicePixelRatio)),
                               int(std::ceil(s.height * _options.devicePixelRatio)), _options.devicePixelRatio);
}

Image WidgetTester::renderToImage(const Finder& finder) const {
  Rect r = getRect(finder);
  CairoCanvas canvas(r.size(), _options.devicePixelRatio);
  canvas.translate(-r.left, -r.top);
  displayList().playback(canvas);
  return canvas.toImage();
}

bool WidgetTester::pageBack() { return runAsync(Navigator::handleSystemBack()); }

namespace {
template <class S>
S* outermostState(Element* root) {
  for (Element* e : collectElements(root, false))
    if (auto* se = dynamic_cast<StatefulElement*>(e))
      if (auto* s = dynamic_cast<S*>(&se->state())) return s;
  return nullptr;
}
}  // namespace

NavigatorState* WidgetTester::navigator() const { return outermostState<NavigatorState>(_binding->rootElement()); }

std::vector<RouteRef> WidgetTester::routeStack() const {
  NavigatorState* n = navigator();
  return n ? n->routes() : std::vector<RouteRef>{};
}

std::vector<std::string> WidgetTester::routeNames() const {
  std::vector<std::string> out;
  for (auto& r : routeStack()) out.push_back(r->settings().name.value_or(""));
  return out;
}

std::vector<OverlayEntryRef> WidgetTester::overlayEntries() const {
  // Under the app shell the outermost overlay is the root one around the navigator; the routes are in the
  // navigator's.
  NavigatorState* n = navigator();
  OverlayState* o = n && n->overlay() ? n->overlay() : outermostState<OverlayState>(_binding->rootElement());
  return o ? o->entries() : std::vector<OverlayEntryRef>{};
}

std::vector<std::exception_ptr> WidgetTester::takeExceptions() {
  auto out = std::move(*_errors);
  _errors->clear();
  return out;
}

std::exception_ptr WidgetTester::takeException() {
  if (_errors->empty()) return nullptr;
  auto e = _errors->front();
  _errors->erase(_errors->begin());
  return e;
}

}  // namespace ui::testing
