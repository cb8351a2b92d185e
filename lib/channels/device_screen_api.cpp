#include "lib/channels/device_screen_api.h"

#include "lib/channels/host_api_types.h"

namespace direra {

DeviceScreenApi::DeviceScreenApi(std::string suffix, std::shared_ptr<host::BinaryMessenger> messenger)
    : _channel(host_api::kDeviceScreen, std::move(suffix), std::move(messenger)) {}

rt::Future<double> DeviceScreenApi::getDeviceShortestSide() {
  return _channel.callNonNull("getDeviceShortestSide").then([](const EncodableValue& v) {
    auto d = v.getIf<double>();
    if (!d) throw PlatformException("invalid-reply", "The host sent a shortest side that is not a number");
    return *d;
  });
}

void DeviceScreenEventsApi::setUp(std::shared_ptr<DeviceScreenEventsApi> api, std::string suffix,
                                  std::shared_ptr<host::BinaryMessenger> messenger) {
  auto channel = host::hostApiChannelName(host_api::kDeviceScreenEvents, "onDeviceShortestSideChanged", suffix);
  HostCallHandler handle;
  if (api) {
    handle = [api](const std::optional<host::Bytes>& message) {
      if (!message) throw PlatformException("invalid-arguments", "The call has no arguments");
      auto args = host::decodeMessage(*message);
      auto list = args.getIf<EncodableList>();
      auto side = list && !list->empty() ? (*list)[0].getIf<double>() : nullptr;
      if (!side) throw PlatformException("invalid-arguments", "Argument 0 is not a number");
      api->onDeviceShortestSideChanged(*side);
    };
  }
  setHostCallHandler(channel, std::move(handle), std::move(messenger));
}

}  // namespace direra
