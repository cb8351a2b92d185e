// Logs "screenshot_taken" for the screen the user is looking at when they take a screenshot. Only while the
// "screenshot_logger" feature flag is on.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/ui/widgets/framework.h"

namespace direra {

UI_STATEFUL_WIDGET(ScreenshotLoggerHost, {
  ui::Key key;
  std::string screenName;
  nlohmann::ordered_json eventProperties = nlohmann::ordered_json::object();
  ui::WidgetRef child;
});

inline ui::WidgetRef screenshotLoggerHost(ScreenshotLoggerHost::Args args) {
  return std::make_shared<ScreenshotLoggerHost>(std::move(args));
}

}  // namespace direra
