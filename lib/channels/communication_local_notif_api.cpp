#include "lib/channels/communication_local_notif_api.h"

#include "lib/channels/host_api_types.h"

namespace direra {

CommunicationLocalNotifApi::CommunicationLocalNotifApi(std::string suffix,
                                                       std::shared_ptr<host::BinaryMessenger> messenger)
    : _channel(host_api::kCommunicationLocalNotif, std::move(suffix), std::move(messenger)) {}

rt::Future<bool> CommunicationLocalNotifApi::schedule(CommunicationNotifRequest r) {
  EncodableList args{r.id,
                     r.title,
                     r.body,
                     r.avatarPngPath,
                     r.deliveryMs,
                     r.payloadJson,
                     r.attachmentPngPath ? EncodableValue(*r.attachmentPngPath) : EncodableValue(),
                     r.channelId,
                     r.channelName};
  return _channel.callNonNull("schedule", std::move(args)).then([](const EncodableValue& v) {
    return replyBool(v, "scheduled flag");
  });
}

rt::Future<void> CommunicationLocalNotifApi::cancel(int64_t id) {
  return _channel.callVoid("cancel", EncodableList{id});
}

rt::Future<void> CommunicationLocalNotifApi::cancelAll() {
  return _channel.callVoid("cancelAll");
}

rt::Future<bool> CommunicationLocalNotifApi::removeMalformedPendingNotifications() {
  return _channel.callNonNull("removeMalformedPendingNotifications").then([](const EncodableValue& v) {
    return replyBool(v, "removed flag");
  });
}

}  // namespace direra
