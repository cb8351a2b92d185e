// Staff tools' notification previews: styled previews shown by the host after a delay, and a pending
// notification without its id, to exercise the repair of the pending list.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "lib/channels/host_api_channel.h"

namespace direra {

class NotifPreviewApi {
 public:
  explicit NotifPreviewApi(std::string suffix = "", std::shared_ptr<host::BinaryMessenger> messenger = nullptr);
  // `threadKey` names the preview's place: a later preview with the same key replaces it.
  rt::Future<bool> showStyledNotifPreview(std::string threadKey, std::string title, std::string body,
                                          std::string avatarPath, int64_t delaySeconds);
  // False where the host cannot make one.
  rt::Future<bool> scheduleMissingNotificationIdRepro();

 private:
  HostApiChannel _channel;
};

}  // namespace direra
