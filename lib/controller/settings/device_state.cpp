#include "lib/controller/settings/device_state.h"

#include "lib/logging/log.h"
#include "lib/model/settings/direra_settings_manager.h"
#include "platform/os/power_state.h"

namespace direra {

rt::Future<void> maybeCheckAndUpdateBatterySaveStatusFlag() {
  try {
    const bool saving = os::powerState()->isPowerSaveModeOn();
    auto& settings = direraSettingsManager();
    if (settings.getSetting<bool>(DireraSettingType::isBatteryInSaveMode) != saving) {
      auto save = settings.saveSetting<bool>(DireraSettingType::isBatteryInSaveMode, saving);
      co_await save;
    }
  } catch (...) {
    Logger::e(std::current_exception(), "Error updating battery status", "Battery");
  }
}

}  // namespace direra
