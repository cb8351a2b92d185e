#include "lib/channels/screenshot_detection_api.h"

#include "lib/channels/host_api_types.h"

namespace direra {

ScreenshotDetectionHostApi::ScreenshotDetectionHostApi(std::string suffix, std::shared_ptr<host::BinaryMessenger> messenger)
    : _channel(host_api::kScreenshotDetectionHost, std::move(suffix), std::move(messenger)) {}

rt::Future<void> ScreenshotDetectionHostApi::startDetection() { return _channel.callVoid("startDetection"); }

rt::Future<void> ScreenshotDetectionHostApi::stopDetection() { return _channel.callVoid("stopDetection"); }

void ScreenshotDetectionEventsApi::setUp(std::shared_ptr<ScreenshotDetectionEventsApi> api, std::string suffix,
                                         std::shared_ptr<host::BinaryMessenger> messenger) {
  auto channel = host::hostApiChannelName(host_api::kScreenshotDetectionEvents, "onScreenshotTaken", suffix);
  HostCallHandler handle;
  if (api) handle = [api](const std::optional<host::Bytes>&) { api->onScreenshotTaken(); };
  setHostCallHandler(channel, std::move(handle), std::move(messenger));
}

}  // namespace direra
