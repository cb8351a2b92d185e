#include "lib/util/ui/screenshot_watcher.h"

#include <memory>

#include "lib/channels/screenshot_detection_api.h"
#include "lib/logging/log.h"
#include "platform/runtime/future.h"

namespace direra {
namespace {

class WatcherEvents final : public ScreenshotDetectionEventsApi {
 public:
  void onScreenshotTaken() override { ScreenshotWatcher::instance().screenshotTaken(); }
};

rt::Future<void> askHost(bool start) {
  try {
    ScreenshotDetectionHostApi api;
    auto call = start ? api.startDetection() : api.stopDetection();
    co_await call;
  } catch (...) {
    Logger::w(start ? "Could not start screenshot detection" : "Could not stop screenshot detection",
              "ScreenshotLogger");
  }
}

}  // namespace

ScreenshotWatcher& ScreenshotWatcher::instance() {
  static ScreenshotWatcher watcher;
  return watcher;
}

foundation::ListenerId ScreenshotWatcher::addListener(foundation::VoidCallback listener) {
  const bool first = !hasListeners();
  const foundation::ListenerId id = ChangeNotifier::addListener(std::move(listener));
  if (first) setWatching(true);
  return id;
}

void ScreenshotWatcher::removeListener(foundation::ListenerId id) {
  if (!hasListeners()) return;
  ChangeNotifier::removeListener(id);
  if (!hasListeners()) setWatching(false);
}

void ScreenshotWatcher::setWatching(bool watching) {
  ScreenshotDetectionEventsApi::setUp(watching ? std::make_shared<WatcherEvents>() : nullptr);
  rt::unawaited(askHost(watching));
}

}  // namespace direra
