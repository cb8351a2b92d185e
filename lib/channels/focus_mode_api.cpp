#include "lib/channels/focus_mode_api.h"

#include "lib/channels/host_api_types.h"

namespace direra {
FocusModeApi::FocusModeApi(std::string suffix, std::shared_ptr<host::BinaryMessenger> messenger)
    : _channel(host_api::kFocusMode, std::move(suffix), std::move(messenger)) {}

rt::Future<void> FocusModeApi::startLiveActivity(FocusLiveActivityRequest request) {
  return _channel.callVoid("startLiveActivity", EncodableList{request.encode()});
}

rt::Future<void> FocusModeApi::stopLiveActivity(bool completed) {
  return _channel.callVoid("stopLiveActivity", EncodableList{completed});
}

rt::Future<void> FocusModeApi::dismissCompletedLiveActivities() {
  return _channel.callVoid("dismissCompletedLiveActivities");
}

rt::Future<void> FocusModeApi::saveBirdName(std::string name) {
  return _channel.callVoid("saveBirdName", EncodableList{std::move(name)});
}

rt::Future<bool> FocusModeApi::previewFocusCompletionNotification(std::string petName, std::string phrase,
                                                                  int64_t delaySeconds) {
  return _channel.callNonNull("previewFocusCompletionNotification", EncodableList{std::move(petName), std::move(phrase), delaySeconds})
      .then([](const EncodableValue& v) { return replyBool(v, "scheduled flag"); });
}

FocusModePlatform::FocusModePlatform(std::shared_ptr<FocusModeApi> api) : _api(std::move(api)) {}

rt::Future<void> FocusModePlatform::startFocusLiveStatus(std::string finishedPhrase, rt::DateTime end,
                                                         rt::DateTime start, std::string status) {
  FocusLiveActivityRequest request{start.millisecondsSinceEpoch(), end.millisecondsSinceEpoch(), std::move(status),
                                   std::move(finishedPhrase)};
  return ignoringPlatformErrors(_api->startLiveActivity(std::move(request)));
}

rt::Future<void> FocusModePlatform::endFocusLiveStatus(bool completed) {
  return ignoringPlatformErrors(_api->stopLiveActivity(completed));
}

rt::Future<void> FocusModePlatform::dismissCompletedFocusLiveActivities() {
  return ignoringPlatformErrors(_api->dismissCompletedLiveActivities());
}

rt::Future<void> FocusModePlatform::saveFocusBirdName(std::string name) {
  return ignoringPlatformErrors(_api->saveBirdName(std::move(name)));
}

rt::Future<bool> FocusModePlatform::previewFocusCompletionNotification(std::string petName) {
  return orOnPlatformError(
      _api->previewFocusCompletionNotification(std::move(petName), kFinishedPhrase, kPreviewDelaySeconds), false);
}

FocusModePlatform& focusModePlatform() {
  static FocusModePlatform platform;
  return platform;
}

}  // namespace direra
