#include "lib/controller/settings/device_state.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include "lib/model/settings/direra_settings_manager.h"
#include "platform/os/power_state.h"
#include "test/lib/settings/settings_test_support.h"
#include "test/support/log_capture.h"

namespace direra {
namespace {

class ScriptedPowerState final : public os::PowerState {
 public:
  bool isPowerSaveModeOn() override {
    if (fails) throw std::runtime_error("power state unreadable");
    return on;
  }
  bool on = false;
  bool fails = false;
};

class BatterySaveStatus : public ::testing::Test {
 protected:
  BatterySaveStatus() : _previous(os::setPowerState(power)) {}
  ~BatterySaveStatus() override { os::setPowerState(_previous); }
  bool stored() { return direraSettingsManager().getSetting<bool>(DireraSettingType::isBatteryInSaveMode); }

  testing::SettingsBoxesFixture boxes;
  std::shared_ptr<ScriptedPowerState> power = std::make_shared<ScriptedPowerState>();

 private:
  std::shared_ptr<os::PowerState> _previous;
};

TEST_F(BatterySaveStatus, StoresTheOsStateAndLogsFailures) {
  power->on = true;
  boxes.fa.run(maybeCheckAndUpdateBatterySaveStatusFlag());
  EXPECT_TRUE(stored());
  clearAllSettingsCaches();
  EXPECT_TRUE(stored());  // read back from the box

  power->on = false;
  boxes.fa.run(maybeCheckAndUpdateBatterySaveStatusFlag());
  EXPECT_FALSE(stored());

  test_support::LogCapture logs;
  power->on = true;
  power->fails = true;
  boxes.fa.run(maybeCheckAndUpdateBatterySaveStatusFlag());
  EXPECT_FALSE(stored());
  auto records = logs.handler->recordsContaining("Error updating battery status");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_NE(records[0].loggerName.find("battery"), std::string::npos);
  EXPECT_TRUE(records[0].hasError);
}

TEST_F(BatterySaveStatus, ClosedSettingsBoxIsLoggedNotThrown) {
  boxes.store.closeAll();
  clearAllSettingsCaches();
  power->on = true;
  test_support::LogCapture logs;
  boxes.fa.run(maybeCheckAndUpdateBatterySaveStatusFlag());
  EXPECT_EQ(logs.handler->recordsContaining("Error updating battery status").size(), 1u);
}

TEST(SysfsPowerState, ReadsTheLowPowerPlatformProfile) {
  auto file = std::filesystem::temp_directory_path() / ("direra_platform_profile_" + std::to_string(::getpid()));
  for (const auto& [text, saving] : std::vector<std::pair<std::string, bool>>{
           {"low-power\n", true}, {"balanced\n", false}, {"performance", false}, {"", false}}) {
    std::ofstream(file) << text;
    EXPECT_EQ(os::SysfsPowerState(file).isPowerSaveModeOn(), saving) << text;
  }
  std::filesystem::remove(file);
  EXPECT_FALSE(os::SysfsPowerState(file).isPowerSaveModeOn());
}

}  // namespace
}  // namespace direra
