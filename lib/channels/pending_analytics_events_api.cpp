#include "lib/channels/pending_analytics_events_api.h"

#include "lib/channels/host_api_types.h"

namespace direra {

EncodableValue PendingAnalyticsEvent::encode() const {
  return CustomValue(host_tag::kPendingAnalyticsEvent, EncodableList{eventId, eventName, timestampMs, propertiesJson});
}

PendingAnalyticsEvent PendingAnalyticsEvent::decode(const EncodableValue& v) {
  auto& f = replyRecord(v, host_tag::kPendingAnalyticsEvent, 4, "pending analytics event");
  return {replyString(f[0], "event id"), replyString(f[1], "event name"), replyInt(f[2], "event time"),
          replyString(f[3], "event properties")};
}

PendingAnalyticsEventsApi::PendingAnalyticsEventsApi(std::string suffix, std::shared_ptr<host::BinaryMessenger> messenger)
    : _channel(host_api::kPendingAnalyticsEvents, std::move(suffix), std::move(messenger)) {}

rt::Future<std::optional<std::vector<PendingAnalyticsEvent>>> PendingAnalyticsEventsApi::getPendingEvents() {
  return _channel.call("getPendingEvents").then([](const EncodableValue& v) -> std::optional<std::vector<PendingAnalyticsEvent>> {
    if (v.isNull()) return std::nullopt;
    std::vector<PendingAnalyticsEvent> out;
    for (auto& e : replyList(v, "pending event list")) out.push_back(PendingAnalyticsEvent::decode(e));
    return out;
  });
}

rt::Future<bool> PendingAnalyticsEventsApi::acknowledgeEvents(std::vector<std::string> eventIds) {
  return _channel.callNonNull("acknowledgeEvents", EncodableList{EncodableValue(stringList(eventIds))})
      .then([](const EncodableValue& v) { return replyBool(v, "result"); });
}

}  // namespace direra
