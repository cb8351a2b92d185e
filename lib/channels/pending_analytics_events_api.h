// The analytics events the native side queued while the app library was not running.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lib/channels/host_api_channel.h"

namespace direra {

struct PendingAnalyticsEvent {
  std::string eventId;
  std::string eventName;
  int64_t timestampMs = 0;
  std::string propertiesJson;
  EncodableValue encode() const;
  static PendingAnalyticsEvent decode(const EncodableValue& value);
  bool operator==(const PendingAnalyticsEvent&) const = default;
};

class PendingAnalyticsEventsApi {
 public:
  explicit PendingAnalyticsEventsApi(std::string suffix = "", std::shared_ptr<host::BinaryMessenger> messenger = nullptr);
  // None when the host has no queue to give.
  rt::Future<std::optional<std::vector<PendingAnalyticsEvent>>> getPendingEvents();
  rt::Future<bool> acknowledgeEvents(std::vector<std::string> eventIds);

 private:
  HostApiChannel _channel;
};

}  // namespace direra
