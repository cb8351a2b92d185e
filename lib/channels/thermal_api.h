// The device's thermal state, asked of the host app.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "lib/channels/host_api_channel.h"

namespace direra {

// Wire order: the member's index travels under codec tag 129; never reorder.
enum class DeviceThermalState { nominal, fair, serious, critical, none, light, moderate, severe, emergency, shutdown, unknown };

std::string_view toString(DeviceThermalState state);

class ThermalApi {
 public:
  explicit ThermalApi(std::string suffix = "", std::shared_ptr<host::BinaryMessenger> messenger = nullptr);
  rt::Future<DeviceThermalState> getThermalState();

 private:
  HostApiChannel _channel;
};

// The host's answer; none when it reports a platform error (other failures pass through).
rt::Future<std::optional<DeviceThermalState>> getDeviceThermalState();

}  // namespace direra
