// The focus session's surfaces in the host app: its live activity, the pet's name for the native focus
// screens, and a test completion notification. FocusModePlatform swallows the host's platform errors.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "lib/channels/focus_live_activity_request.h"
#include "lib/channels/host_api_channel.h"
#include "platform/runtime/date_time.h"

namespace direra {

class FocusModeApi {
 public:
  explicit FocusModeApi(std::string suffix = "", std::shared_ptr<host::BinaryMessenger> messenger = nullptr);
  rt::Future<void> startLiveActivity(FocusLiveActivityRequest request);
  rt::Future<void> stopLiveActivity(bool completed);
  rt::Future<void> dismissCompletedLiveActivities();
  rt::Future<void> saveBirdName(std::string name);
  rt::Future<bool> previewFocusCompletionNotification(std::string petName, std::string phrase, int64_t delaySeconds);

 private:
  HostApiChannel _channel;
};

class FocusModePlatform {
 public:
  // The phrase and delay the test notification is sent with.
  static constexpr const char* kFinishedPhrase = "finished focusing!";
  static constexpr int64_t kPreviewDelaySeconds = 5;

  explicit FocusModePlatform(std::shared_ptr<FocusModeApi> api = std::make_shared<FocusModeApi>());

  rt::Future<void> startFocusLiveStatus(std::string finishedPhrase, rt::DateTime end, rt::DateTime start,
                                        std::string status);
  rt::Future<void> endFocusLiveStatus(bool completed);
  rt::Future<void> dismissCompletedFocusLiveActivities();
  rt::Future<void> saveFocusBirdName(std::string name);
  // False on a host error.
  rt::Future<bool> previewFocusCompletionNotification(std::string petName);

 private:
  std::shared_ptr<FocusModeApi> _api;
};

// The process-wide wrapper over the default messenger.
FocusModePlatform& focusModePlatform();

}  // namespace direra
