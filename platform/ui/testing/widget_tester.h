// The widget-test harness: a binding on fake time that pumps a widget at a phone's logical size and pixel
// ratio (375 × 812 at 3 by default), pumps frames and durations, sends taps and long presses, reads rectangles,
// the semantics tree and the painted display list, and renders to PNG for golden comparisons.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/clock.h"
#include "platform/runtime/event_loop.h"
#include "platform/runtime/future.h"
#include "platform/ui/painting/image.h"
#include "platform/ui/rendering/layer.h"
#include "platform/ui/testing/finders.h"
#include "platform/ui/widgets/app.h"
#include "platform/ui/widgets/binding.h"
#include "platform/ui/widgets/navigator.h"
#include "platform/ui/widgets/overlay.h"

namespace ui::testing {

struct GoldenResult {
  bool matches = false;
  std::string message;  // why not, and where the actual image was written
  explicit operator bool() const { return matches; }
};

// Compares with a golden PNG, each channel of each pixel within `tolerance`. On a mismatch the actual image is
// written beside the golden as NAME.actual.png. With DIRERA_UPDATE_GOLDENS=1 the golden is (re)written instead.
GoldenResult compareWithGolden(const Image& actual, const std::string& goldenPath, int tolerance = 2);

class WidgetTester;

// How pumpApp sets up the shell around a screen.
struct AppOptions {
  // The screen, where it differs from the tester's.
  std::optional<Size> size;
  std::optional<Brightness> platformBrightness;
  // The shell's arguments: the light theme unless given, routes, navigator key, observers, builder. Its `home`
  // is the pumped widget.
  App::Args app;
};

// A pointer held down by a test.
class TestGesture {
 public:
  void moveTo(Offset position);
  void moveBy(Offset delta) { moveTo(_position + delta); }
  void up();
  void cancel();

 private:
  friend class WidgetTester;
  TestGesture(WidgetTester* tester, int pointer, Offset position) : _tester(tester), _pointer(pointer), _position(position) {}
  WidgetTester* _tester;
  int _pointer;
  Offset _position;
};

class WidgetTester {
 public:
  struct Options {
    Size size = Size(375, 812);
    double devicePixelRatio = 3.0;
    // 2024-01-15 12:00:00 UTC.
    int64_t startMicrosSinceEpoch = 1705320000000000LL;
    // Composite each frame into a retained device surface (compositedImage()), redrawing only the damage.
    bool composite = false;
    // The old path: every frame re-recorded and rasterised whole (unset: DIRERA_FULL_REPAINT=1 decides).
    std::optional<bool> fullRepaint;
  };
  WidgetTester();
  explicit WidgetTester(Options options);
  ~WidgetTester();

  // Shows the widget and draws a frame.
  void pumpWidget(WidgetRef widget, rt::Duration duration = rt::Duration::zero());
  // Shows `home` as the first page of the app shell (theme, default text style, navigator, messenger, root
  // overlay) and draws a frame; a null home leaves the first page to options.app's routes.
  void pumpApp(WidgetRef home, AppOptions options = {});
  // Moves fake time forward (firing timers on the way), then draws a frame.
  void pump(rt::Duration duration = rt::Duration::zero());
  // Pumps frames `step` apart until none is scheduled; returns how many. Throws when still busy at the timeout.
  int pumpAndSettle(rt::Duration step = rt::Duration::milliseconds(100), rt::Duration timeout = rt::Duration::minutes(10));
  // Moves fake time without drawing a frame.
  void elapse(rt::Duration duration);
  // Drives the loop until the future completes (work on background workers included).
  template <class T>
  T runAsync(const rt::Future<T>& f) {
    return _loop->runUntil(f);
  }

  // ---- input ----
  // tap, longPress, drag and fling on a finder press at the found element's centre, and throw
  // std::runtime_error (sending nothing) when a pointer there would not reach that element or one below it:
  // something covers it, or nothing there takes pointers. The ...At forms press where they are told, unchecked.
  void tap(const Finder& finder);
  void tapAt(Offset position);
  void longPress(const Finder& finder);
  void longPressAt(Offset position);
  // Down at the finder's centre, a move by `offset` (in steps, past the touch slop first), up.
  void drag(const Finder& finder, Offset offset);
  void dragFrom(Offset start, Offset offset);
  // A quick drag by `offset` at `speed` logical pixels a second (moves every 16 ms of fake time), so the
  // gesture ends as a fling.
  void fling(const Finder& finder, Offset offset, double speed);
  void flingFrom(Offset start, Offset offset, double speed);
  TestGesture startGesture(Offset position);
  // Why a pointer at `position` (default: the found element's centre) would miss the found element: what the hit
  // test reaches first instead. Nothing when it reaches the element or one below it.
  std::optional<std::string> hitTestMiss(const Finder& finder, std::optional<Offset> position = std::nullopt) const;
  // Scrolls every scrollable around the found element until it is in view (at its start by default), then
  // pumps a frame.
  void ensureVisible(const Finder& finder, double alignment = 0.0);
  // Scrolls the scrollable found by `scrollable` (the only one by default) by `delta` pixels at a time until
  // `finder` finds something, then brings it into view. Throws std::runtime_error after `maxScrolls` moves or
  // when the scrollable reaches its end first.
  void scrollUntilVisible(const Finder& finder, double delta, std::optional<Finder> scrollable = std::nullopt, int maxScrolls = 50);
  // Invokes the tap (or long-press) action a screen reader would: that of the found element's semantics node, or
  // of the nearest node above it that has one. Throws std::runtime_error when none has it or it is disabled.
  void semanticsTap(const Finder& finder) { semanticsAction(finder, SemanticsAction::tap); }
  void semanticsLongPress(const Finder& finder) { semanticsAction(finder, SemanticsAction::longPress); }
  void semanticsAction(const Finder& finder, SemanticsAction action);
  // A mouse wheel or trackpad scroll signal of `delta` (positive dy: further down) at the found element's
  // centre (hit-checked like tap); the innermost scrollable there that can move takes it. Pump to see it.
  void scrollWheel(const Finder& finder, Offset delta);
  void scrollWheelAt(Offset position, Offset delta);
  void sendEvent(PointerEvent event);
  // A key pressed and released (down, then up) through the binding, as the window sends it: the keyboard's
  // handlers first, then system back for Escape or Alt+Left. True when the key down was handled.
  bool sendKeyEvent(const std::string& logicalKey, KeyModifiers modifiers = {});
  // Text an input method commits (UTF-8), through the text-input service: its client, if any, takes it.
  void commitText(const std::string& text);
  // System back (the phone's back gesture): the app's navigator pops its top route unless a pop guard refuses.
  // True when handled (popped or refused), false when it would leave the app. Pump to see the exit.
  bool pageBack();

  // ---- reading ----
  Element& element(const Finder& finder) const { return finder.single(); }
  template <class W>
  const W& widget(const Finder& finder) const {
    return dynamic_cast<const W&>(finder.single().widget());
  }
  template <class S>
  S& state(const Finder& finder) const {
    return dynamic_cast<S&>(dynamic_cast<StatefulElement&>(finder.single()).state());
  }
  template <class R>
  R& renderObject(const Finder& finder) const {
    return dynamic_cast<R&>(*finder.single().findRenderObject());
  }
  // The found element's box in global logical pixels.
  Rect getRect(const Finder& finder) const;
  Size getSize(const Finder& finder) const { return getRect(finder).size(); }
  Offset getCenter(const Finder& finder) const { return getRect(finder).center(); }
  Offset getTopLeft(const Finder& finder) const { return getRect(finder).topLeft(); }
  SemanticsNode semantics() const { return _binding->semanticsTree(); }
  // The semantics node the found element's render object made (the nearest one above it otherwise).
  std::optional<SemanticsNode> getSemantics(const Finder& finder) const;
  const Picture& displayList() const { return _binding->lastFrame(); }
  // Starts counting boundary recordings afresh.
  void markRepaints() { _binding->pipelineOwner().markRecords(); }
  // How often the repaint boundary at or above the found element's render object recorded since markRepaints.
  int repaintsSinceMark(const Finder& finder) const;
  // How many boundary recordings happened since markRepaints, all boundaries together.
  int allRepaintsSinceMark() const { return int(_binding->pipelineOwner().recordedSinceMark().size()); }
  // The device rectangles the last frame changed (empty: it presented nothing).
  const std::vector<PixelRect>& lastDamage() const { return _binding->pipelineOwner().lastDamage(); }
  // The retained surface the frames were composited onto (Options::composite); rendered in full when off.
  Image compositedImage() const;
  // The outermost navigator (null when none is mounted) and its routes, bottom to top (leaving ones left out).
  NavigatorState* navigator() const;
  std::vector<RouteRef> routeStack() const;
  // The route names of routeStack ("" for a route without one).
  std::vector<std::string> routeNames() const;
  // The entries of the outermost navigator's overlay (of the outermost overlay when there is no navigator),
  // bottom to top: route pages and barriers, and what was inserted.
  std::vector<OverlayEntryRef> overlayEntries() const;

  // The last frame (or the found element's part of it) in device pixels.
  Image renderToImage() const;
  Image renderToImage(const Finder& finder) const;
  GoldenResult matchesGolden(const Finder& finder, const std::string& goldenPath, int tolerance = 2) const {
    return compareWithGolden(renderToImage(finder), goldenPath, tolerance);
  }

  // Turns compositing (Options::composite) on or off for the frames that follow.
  void setCompositing(bool on);
  // The compositor's raster cache (null while compositing is off) and its hits, misses and bytes.
  RasterCache* rasterCache() const { return _binding->compositor() ? &_binding->compositor()->rasterCache() : nullptr; }
  RasterCache::Stats rasterCacheStats() const;

  // Exceptions reported by the framework (a throwing build, layout or callback), oldest first; clears them.
  std::vector<std::exception_ptr> takeExceptions();
  std::exception_ptr takeException();

  WidgetsBinding& binding() { return *_binding; }
  rt::EventLoop& loop() { return *_loop; }
  rt::FakeClock& clock() { return *_clock; }
  rt::Duration now() const;

 private:
  void drawFrame();
  // Runs `f` as the framework would an input handler: what it throws is reported, then microtasks run.
  template <class F>
  void deliver(F&& f) {
    try {
      f();
    } catch (...) {
      _errors->push_back(std::current_exception());
    }
    _loop->flushMicrotasks();
  }
  // The found element's centre, once a pointer there is known to reach it.
  Offset reachableCenter(const Finder& finder, const char* action) const;

  Options _options;
  std::shared_ptr<rt::FakeClock> _clock;
  std::unique_ptr<rt::EventLoop> _loop;
  std::unique_ptr<WidgetsBinding> _binding;
  std::shared_ptr<std::vector<std::exception_ptr>> _errors;
  FrameworkErrorHandler _previousHandler;
  int64_t _startMonotonic = 0;
  int _nextPointer = 1;
};

}  // namespace ui::testing
