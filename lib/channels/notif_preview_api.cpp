#include "lib/channels/notif_preview_api.h"

#include "lib/channels/host_api_types.h"

namespace direra {

NotifPreviewApi::NotifPreviewApi(std::string suffix, std::shared_ptr<host::BinaryMessenger> messenger)
    : _channel(host_api::kNotifPreview, std::move(suffix), std::move(messenger)) {}

rt::Future<bool> NotifPreviewApi::showStyledNotifPreview(std::string threadKey, std::string title, std::string body,
                                                         std::string avatarPath, int64_t delaySeconds) {
  EncodableList args{std::move(threadKey), std::move(title), std::move(body), std::move(avatarPath), delaySeconds};
  return _channel.callNonNull("showStyledNotifPreview", std::move(args)).then([](const EncodableValue& v) {
    return replyBool(v, "scheduled flag");
  });
}

rt::Future<bool> NotifPreviewApi::scheduleMissingNotificationIdRepro() {
  return _channel.callNonNull("scheduleMissingNotificationIdRepro").then([](const EncodableValue& v) {
    return replyBool(v, "created flag");
  });
}

}  // namespace direra
