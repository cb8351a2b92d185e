#include "lib/channels/screenshot_detection_api.h"

#include "platform/host/host_api_types.h"

namespace direra {

ScreenshotDetectionHostApi::ScreenshotDetectionHostApi(std::string suffix, std::shared_ptr<host::BinaryMessenger> messenger)
    : _channel(host::api::kScreenshotDetectionHost, std::move(suffix), std::move(messenger)) {}

rt::Future<void> ScreenshotDetectionHostApi::startDetection() {
  return _channel.call("startDetection").then([](const EncodableValue&) {});
}

rt::Future<void> ScreenshotDetectionHostApi::stopDetection() {
  return _channel.call("stopDetection").then([](const EncodableValue&) {});
}

void ScreenshotDetectionEventsApi::setUp(std::shared_ptr<ScreenshotDetectionEventsApi> api, std::string suffix,
                                         std::shared_ptr<host::BinaryMessenger> messenger) {
  if (!messenger) messenger = host::defaultMessenger();
  auto channel = host::hostApiChannelName(host::api::kScreenshotDetectionEvents, "onScreenshotTaken", suffix);
  if (!api) {
    messenger->setMessageHandler(channel, nullptr);
    return;
  }
  messenger->setMessageHandler(channel, [api](const std::optional<host::Bytes>&, host::BinaryReply reply) {
    EncodableValue envelope;
    try {
      api->onScreenshotTaken();
      envelope = wrapResponse({.empty = true});
    } catch (const PlatformException& e) {
      envelope = wrapResponse({.error = host::ResponseError{e.code(), e.message(), e.details()}});
    } catch (const std::exception& e) {
      envelope = wrapResponse({.error = host::ResponseError{"error", e.what(), EncodableValue()}});
    }
    reply(host::encodeMessage(envelope));
  });
}

}  // namespace direra
