// The host app's communication-style local notifications (a sender's avatar, an optional picture), which the
// plain local-notification facility cannot show.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "lib/channels/host_api_channel.h"

namespace direra {

struct CommunicationNotifRequest {
  int64_t id = 0;  // already reduced to [0, 1e9)
  std::string title;
  std::string body;
  std::string avatarPngPath;
  int64_t deliveryMs = 0;  // ms since the epoch
  std::string payloadJson;
  std::optional<std::string> attachmentPngPath;
  std::string channelId;
  std::string channelName;
};

class CommunicationLocalNotifApi {
 public:
  explicit CommunicationLocalNotifApi(std::string suffix = "",
                                      std::shared_ptr<host::BinaryMessenger> messenger = nullptr);
  // Whether the host scheduled it.
  rt::Future<bool> schedule(CommunicationNotifRequest request);
  rt::Future<void> cancel(int64_t id);
  rt::Future<void> cancelAll();
  // Whether a pending notification the platform could not read was removed.
  rt::Future<bool> removeMalformedPendingNotifications();

 private:
  HostApiChannel _channel;
};

}  // namespace direra
