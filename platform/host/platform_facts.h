// What the phone's platform answered about the app and the device: the package information (version and build
// number of the build) and the device's facts (machine identifier, marketing name, system version, the
// identifier for the vendor). The desktop keeps the phone's answers; a test replaces them for a scope.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace host {

struct PackageInfo {
  std::optional<std::string> version;      // none when the build did not set one
  std::optional<std::string> buildNumber;  // none when the build did not set one
};

struct DeviceFacts {
  std::string machineIdentifier = "iPhone15,2";
  std::string marketingName = "iPhone 14 Pro";
  std::string systemVersion = "17.5";
  // A stable id per machine, shaped as the phone's: none when the machine has no id to derive it from.
  std::optional<std::string> identifierForVendor;
};

// The build's own package information (the DIRERA_APP_VERSION and DIRERA_BUILD_NUMBER build settings).
PackageInfo builtPackageInfo();
// The phone's answers on this machine; the vendor id is derived from the machine id (/etc/machine-id).
DeviceFacts desktopDeviceFacts();

// A reader may throw: the platform failed to answer.
using PackageInfoReader = std::function<PackageInfo()>;
using DeviceFactsReader = std::function<DeviceFacts()>;

// The current answers. Safe from any thread.
PackageInfo readPackageInfo();
DeviceFacts readDeviceFacts();

// Replace the answers; an empty reader puts the default back. Each returns the reader it replaced (empty
// when it was the default).
PackageInfoReader setPackageInfoReader(PackageInfoReader reader);
DeviceFactsReader setDeviceFactsReader(DeviceFactsReader reader);

}  // namespace host
