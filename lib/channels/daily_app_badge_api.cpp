#include "lib/channels/daily_app_badge_api.h"

#include "lib/channels/host_api_types.h"

namespace direra {

DailyAppBadgeApi::DailyAppBadgeApi(std::string suffix, std::shared_ptr<host::BinaryMessenger> messenger)
    : _channel(host_api::kDailyAppBadge, std::move(suffix), std::move(messenger)) {}

rt::Future<bool> DailyAppBadgeApi::isAvailable() {
  return _channel.callNonNull("isAvailable").then([](const EncodableValue& v) { return replyBool(v, "availability"); });
}

rt::Future<void> DailyAppBadgeApi::configure(bool enabled, int64_t hour, int64_t minute, std::string petName) {
  return _channel.callVoid("configure", EncodableList{enabled, hour, minute, std::move(petName)});
}

}  // namespace direra
