// The device's shortest screen side: asked of the host, and told by the host when it changes.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "lib/channels/host_api_channel.h"

namespace direra {

class DeviceScreenApi {
 public:
  explicit DeviceScreenApi(std::string suffix = "", std::shared_ptr<host::BinaryMessenger> messenger = nullptr);
  rt::Future<double> getDeviceShortestSide();

 private:
  HostApiChannel _channel;
};

// The app's handler of the host's calls (host to app).
class DeviceScreenEventsApi {
 public:
  virtual ~DeviceScreenEventsApi() = default;
  virtual void onDeviceShortestSideChanged(double shortestSide) = 0;

  // Answers the host's calls with `api` (null removes the handler). Each reply is built by wrapResponse:
  // [] on success, [code, message, details] when the arguments cannot be read or the handler throws.
  static void setUp(std::shared_ptr<DeviceScreenEventsApi> api, std::string suffix = "",
                    std::shared_ptr<host::BinaryMessenger> messenger = nullptr);
};

}  // namespace direra
