#include "lib/widget/common/screenshot_logger_host.h"

#include <optional>

#include "lib/server/neighbours/analytics.h"
#include "lib/server/neighbours/feature_flags.h"
#include "lib/util/ui/screenshot_watcher.h"
#include "platform/runtime/clock.h"
#include "platform/ui/widgets/routes.h"

namespace direra {
namespace {

// Several hosts may be on screen at once (a screen and the sheet above it); only the one on the current
// route logs, and one screenshot gesture that the host reports twice logs once.
constexpr int64_t kMinGapMicros = 1'000'000;

}  // namespace

class ScreenshotLoggerHostState final : public ui::StateOf<ScreenshotLoggerHost> {
 public:
  void initState() override {
    if (!isFeatureFlagOn("screenshot_logger")) return;
    _listener = ScreenshotWatcher::instance().addListener(guard([this] { onScreenshot(); }));
  }

  void dispose() override {
    if (_listener) ScreenshotWatcher::instance().removeListener(*_listener);
  }

  // Kept from the last dependency change: the screenshot arrives outside any build.
  void didChangeDependencies() override {
    ui::ModalRoute* route = ui::ModalRoute::of(context());
    _hasRoute = route != nullptr;
    _route = route ? route->weak_from_this() : std::weak_ptr<ui::Route>();
  }

  ui::WidgetRef build(ui::BuildContext&) override { return widget().args.child; }

 private:
  void onScreenshot() {
    if (_hasRoute) {
      auto route = _route.lock();
      if (!route || !route->isCurrent()) return;
    }
    const int64_t now = rt::clock().monotonicMicros();
    if (_lastLogMicros && now - *_lastLogMicros <= kMinGapMicros) return;
    _lastLogMicros = now;
    nlohmann::ordered_json properties = nlohmann::ordered_json::object();
    properties["screen_name"] = widget().args.screenName;
    for (const auto& [key, value] : widget().args.eventProperties.items()) properties[key] = value;
    logUserAction("screenshot_taken", widget().args.screenName, std::move(properties));
  }

  std::optional<foundation::ListenerId> _listener;
  bool _hasRoute = false;
  std::weak_ptr<ui::Route> _route;
  std::optional<int64_t> _lastLogMicros;
};

UI_CREATE_STATE(ScreenshotLoggerHost)

}  // namespace direra
