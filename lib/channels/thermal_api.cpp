#include "lib/channels/thermal_api.h"

#include <array>

#include "lib/channels/host_api_types.h"
#include "lib/channels/host_enum.h"

namespace direra {
namespace {

constexpr std::array<std::string_view, 11> kNames = {"nominal",  "fair",   "serious",   "critical", "none",   "light",
                                                     "moderate", "severe", "emergency", "shutdown", "unknown"};

}  // namespace

std::string_view toString(DeviceThermalState state) { return kNames.at(static_cast<size_t>(state)); }

ThermalApi::ThermalApi(std::string suffix, std::shared_ptr<host::BinaryMessenger> messenger)
    : _channel(host_api::kThermal, std::move(suffix), std::move(messenger)) {}

rt::Future<DeviceThermalState> ThermalApi::getThermalState() {
  return _channel.callNonNull("getThermalState").then([](const EncodableValue& v) {
    auto state = decodeHostEnum<DeviceThermalState>(v, host_tag::kDeviceThermalState, kNames.size(), "thermal state");
    if (!state) throw PlatformException("null-error", kNullErrorMessage);
    return *state;
  });
}

rt::Future<std::optional<DeviceThermalState>> getDeviceThermalState() {
  return orOnPlatformError(
      ThermalApi().getThermalState().then([](const DeviceThermalState& s) { return std::optional<DeviceThermalState>(s); }),
      std::optional<DeviceThermalState>());
}

}  // namespace direra
