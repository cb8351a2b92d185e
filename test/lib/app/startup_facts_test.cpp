#include "lib/app/startup/startup_facts.h"

#include <gtest/gtest.h>

#include "lib/app/startup/launch_neighbours.h"
#include "lib/model/settings/direra_settings_manager.h"
#include "lib/server/neighbours/feature_flags.h"
#include "test/lib/settings/settings_test_support.h"
#include "test/support/fake_platform_facts.h"
#include "test/support/fake_preferences_store.h"
#include "test/support/fake_server_event_log.h"

namespace direra {
namespace {

// Puts back what installStartupFacts replaced.
class StartupFacts : public ::testing::Test {
 protected:
  ~StartupFacts() override {
    InstalledFeatureFlags::set(_flags);
    InstalledUserStateLaunch::set(_userState);
    InstalledMigrationsLaunch::set(_migrations);
  }

  testing::SettingsBoxesFixture boxes;
  testing::ScopedFakePreferences preferences;
  testing::ScopedFakeServerEventLog events;
  testing::ScopedPackageInfo package{{"3.4.0", "812"}};

 private:
  std::shared_ptr<FeatureFlags> _flags = InstalledFeatureFlags::get();
  std::shared_ptr<UserStateLaunch> _userState = InstalledUserStateLaunch::get();
  std::shared_ptr<MigrationsLaunch> _migrations = InstalledMigrationsLaunch::get();
};

TEST_F(StartupFacts, TheLaunchStepsReachTheBuiltPieces) {
  EXPECT_FALSE(isFeatureFlagOn("reconcile_missing_streak_days"));  // no flags known yet
  installStartupFacts();
  EXPECT_TRUE(isFeatureFlagOn("reconcile_missing_streak_days"));

  boxes.fa.run(InstalledUserStateLaunch::get()->maybeSaveJoinBuildNum());
  EXPECT_EQ(direraSettingsManager().getSetting<std::string>(DireraSettingType::joinBuildNum), "812");

  boxes.fa.run(InstalledMigrationsLaunch::get()->runPendingMigrations());
  boxes.fa.runUntilIdle();
  EXPECT_EQ(events.log->named("migration_run").size(), 1u);  // the one body this build has
}

}  // namespace
}  // namespace direra
