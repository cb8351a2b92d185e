// Whether the machine runs in its power-saving mode (what the phone called Low Power Mode). On Linux the
// ACPI platform profile "low-power" counts as power saving; machines without one answer false.
#pragma once

#include <filesystem>
#include <memory>

namespace os {

class PowerState {
 public:
  virtual ~PowerState() = default;
  // May throw when the state cannot be read.
  virtual bool isPowerSaveModeOn() = 0;
};

class SysfsPowerState final : public PowerState {
 public:
  explicit SysfsPowerState(std::filesystem::path profileFile = "/sys/firmware/acpi/platform_profile")
      : _profileFile(std::move(profileFile)) {}
  bool isPowerSaveModeOn() override;

 private:
  std::filesystem::path _profileFile;
};

// The process's power state (a SysfsPowerState unless replaced); setPowerState(null) restores that default and
// returns the one it replaced.
std::shared_ptr<PowerState> powerState();
std::shared_ptr<PowerState> setPowerState(std::shared_ptr<PowerState> state);

}  // namespace os
