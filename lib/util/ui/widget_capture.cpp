#include "lib/util/ui/widget_capture.h"

#include <memory>
#include <string_view>

#include "lib/util/base64.h"
#include "platform/runtime/clock.h"
#include "platform/ui/widgets/binding.h"
#include "platform/ui/widgets/offscreen_view.h"

namespace direra {

namespace {

// The phone's screen when no binding is up (a capture from a background task or a test without a window).
ui::MediaQueryData screenData() {
  if (auto* binding = ui::WidgetsBinding::instance()) return binding->platformData();
  return ui::MediaQueryData{};
}

int64_t nowMicros() { return rt::clock().monotonicMicros(); }

// Waits for the tree's loads, drawing again when they finished (a rebuild may start more). Returns whether
// they all finished in time; a load that failed counts as finished (its widget shows its fallback).
rt::Future<bool> waitForLoads(std::shared_ptr<ui::OffscreenView> view, int64_t deadlineMicros) {
  for (;;) {
    auto pending = view->loads().pending();
    if (pending.empty()) co_return true;
    int64_t left = deadlineMicros - nowMicros();
    if (left <= 0) co_return false;
    auto all = rt::wait(std::move(pending));
    auto timed = all.timeout(rt::Duration::microseconds(left));
    try {
      co_await timed;
    } catch (const rt::TimeoutException&) {
      co_return false;
    } catch (...) {
    }
    if (view->needsFrame()) view->drawFrame();
  }
}

}  // namespace

bool canRasterizeOffscreen() { return true; }

rt::Future<WidgetCapture> convertWidgetIntoCapture(ui::WidgetRef picture, bool flag, rt::Duration delay,
                                                   std::optional<ui::Size> targetLogicalSize,
                                                   std::optional<double> pixelRatioOverride) {
  ui::OffscreenView::Options options;
  options.logicalSize = targetLogicalSize.value_or(screenData().size);
  options.devicePixelRatio = pixelRatioOverride.value_or(flag ? 1.0 : 3.0);
  if (!(options.devicePixelRatio > 0) || !(options.logicalSize.width > 0) || !(options.logicalSize.height > 0))
    throw std::invalid_argument("an off-screen capture needs a positive size and pixel ratio");
  auto view = std::make_shared<ui::OffscreenView>(std::move(picture), options);
  WidgetCapture capture;
  view->drawFrame();

  auto loads = waitForLoads(view, nowMicros() + kCaptureLoadTimeout.inMicroseconds());
  bool loaded = co_await loads;
  if (!loaded) capture.isComplete = false;

  if (delay > rt::Duration::zero()) {
    auto waited = rt::delayed(delay);
    co_await waited;
  }
  // Something that changed during the wait (an animation, a late setState) is drawn, and what that frame
  // changes in turn, up to the round limit.
  int rounds = 0;
  while (view->needsFrame()) {
    if (rounds == kCaptureMaxRounds) {
      capture.isComplete = false;
      break;
    }
    view->drawFrame();
    ++rounds;
    // Lets microtasks queued by the frame (post-build callbacks, completed loads) run before checking again.
    auto yield = rt::Future<void>::value();
    co_await yield;
  }
  capture.png = view->toPng();
  co_return capture;
}

rt::Future<std::vector<uint8_t>> convertWidgetIntoBytes(ui::WidgetRef widget, WidgetCaptureOptions options) {
  double ratio = options.pixelRatioOverride.value_or(screenData().devicePixelRatio);
  auto f = convertWidgetIntoCapture(std::move(widget), false, options.delay.value_or(rt::Duration::zero()),
                                    options.targetLogicalSize, ratio);
  WidgetCapture capture = co_await f;
  co_return std::move(capture.png);
}

rt::Future<std::vector<uint8_t>> convertWidgetIntoBytes(ui::WidgetRef picture, bool flag, rt::Duration delay,
                                                        std::optional<ui::Size> targetLogicalSize) {
  auto f = convertWidgetIntoCapture(std::move(picture), flag, delay, targetLogicalSize);
  WidgetCapture capture = co_await f;
  co_return std::move(capture.png);
}

rt::Future<std::string> convertWidgetIntoBase64(ui::WidgetRef widget) {
  auto f = convertWidgetIntoBytes(std::move(widget), WidgetCaptureOptions{.delay = rt::Duration::milliseconds(200)});
  std::vector<uint8_t> png = co_await f;
  co_return base64Encode(std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
}

}  // namespace direra
