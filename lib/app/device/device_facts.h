// What every feature asks about the platform, the device and the build, with fixed fallbacks: the platform is
// the phone's, the device's model and system version come from the host, the thermal state from the host app.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "lib/channels/thermal_api.h"
#include "platform/runtime/future.h"

namespace ui {
class BuildContext;
}

namespace direra {

// ---- Platform ----

inline bool isIOS() { return true; }
inline bool isAndroid() { return false; }
// The device gate that could ask for the older rendering backend applies only on other platforms.
inline bool impellerDeviceGateRequestedSkia() { return false; }

// ---- Device ----

struct DeviceInfo {
  std::string model;      // the device's marketing name
  std::string platform;   // "iOS"
  std::string osVersion;  // the system version
  std::string appVersion; // "<version> (<build>)", "n/a" for either when unknown

  nlohmann::ordered_json toJson() const;
};

// The machine identifier as the system reports it ("iPhone15,2").
std::string getDeviceModelName();
// The same, or "" when reading fails.
std::string getDeviceModelNameSafely();
// "iOS (<system version>)".
std::string getOSVersionName();
// Whether the system version's major part is at least `major` (a minor part below zero fails the check).
// Throws rt::FormatException when a part is not a whole number.
bool meetsMinIOSVersion(int major);
// The shorter side of the screen of `context`'s media information.
double getPortraitScreenWidth(ui::BuildContext& context);
DeviceInfo getCurrentDeviceInfo();
// The system's identifier for the vendor, or "unknown_ios" when it gives none.
std::string pullDeviceIdFromDevice();
// For a staff account only: reports the device id ("employee_device_check") to the server's event log.
rt::Future<void> maybeLogEmployeeDeviceId();

// ---- Folders ----

// The app's documents folder; throws os::NoAppDirectoryError when the platform gives none.
std::filesystem::path getApplicationDocumentsDirectoryIfMobileApp();

}  // namespace direra
