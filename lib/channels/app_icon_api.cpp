#include "lib/channels/app_icon_api.h"

#include "lib/channels/host_api_types.h"

namespace direra {

AppIconApi::AppIconApi(std::string suffix, std::shared_ptr<host::BinaryMessenger> messenger)
    : _channel(host_api::kAppIcon, std::move(suffix), std::move(messenger)) {}

rt::Future<std::optional<std::string>> AppIconApi::getIcon() {
  return _channel.call("getIcon").then([](const EncodableValue& v) { return replyOptionalString(v, "icon name"); });
}

rt::Future<void> AppIconApi::setIcon(std::optional<std::string> name) {
  return _channel.callVoid("setIcon", EncodableList{name ? EncodableValue(*name) : EncodableValue()});
}

}  // namespace direra
