// Screenshot detection: the app asks the host to start or stop watching for screenshots, and the host calls
// the app back when one was taken.
#pragma once

#include <memory>
#include <string>

#include "lib/channels/host_api_channel.h"

namespace direra {

class ScreenshotDetectionHostApi {
 public:
  explicit ScreenshotDetectionHostApi(std::string suffix = "", std::shared_ptr<host::BinaryMessenger> messenger = nullptr);
  rt::Future<void> startDetection();
  rt::Future<void> stopDetection();

 private:
  HostApiChannel _channel;
};

// The app's handler of the host's calls (host to app).
class ScreenshotDetectionEventsApi {
 public:
  virtual ~ScreenshotDetectionEventsApi() = default;
  virtual void onScreenshotTaken() = 0;

  // Answers the host's calls with `api` (null removes the handler); replies built by wrapResponse: [] on
  // success, [code, message, details] when the handler throws.
  static void setUp(std::shared_ptr<ScreenshotDetectionEventsApi> api, std::string suffix = "",
                    std::shared_ptr<host::BinaryMessenger> messenger = nullptr);
};

}  // namespace direra
