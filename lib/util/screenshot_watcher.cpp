#include "lib/util/screenshot_watcher.h"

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

ui::ListenerId ScreenshotWatcher::addListener(ui::VoidCallback listener) {
  const ui::ListenerId id = ChangeNotifier::addListener(std::move(listener));
  _ids.insert(id);
  if (_ids.size() == 1) setWatching(true);
  return id;
}

void ScreenshotWatcher::removeListener(ui::ListenerId id) {
  ChangeNotifier::removeListener(id);
  if (_ids.erase(id) == 1 && _ids.empty()) setWatching(false);
}

void ScreenshotWatcher::setWatching(bool watching) {
  ScreenshotDetectionEventsApi::setUp(watching ? std::make_shared<WatcherEvents>() : nullptr);
  rt::unawaited(askHost(watching));
}

}  // namespace direra
