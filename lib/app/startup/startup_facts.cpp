#include "lib/app/startup/startup_facts.h"

#include <memory>

#include "lib/app/device/device_facts.h"
#include "lib/app/device/feature_flags.h"
#include "lib/app/startup/launch_neighbours.h"
#include "lib/app/startup/user_state.h"
#include "lib/controller/migration/migrations.h"

namespace direra {

namespace {

class BuiltUserStateLaunch final : public UserStateLaunch {
 public:
  rt::Future<void> maybeSaveCurrentBuildNum() override { return direra::maybeSaveCurrentBuildNum(); }
  rt::Future<void> maybeSaveJoinBuildNum() override { return direra::maybeSaveJoinBuildNum(); }
  rt::Future<void> syncUserState() override {
    direra::syncUserState();
    return rt::Future<void>::value();
  }
  rt::Future<void> maybeLogEmployeeDeviceId() override { return direra::maybeLogEmployeeDeviceId(); }
};

class BuiltMigrationsLaunch final : public MigrationsLaunch {
 public:
  rt::Future<void> runPendingMigrations() override { return direra::runPendingMigrations(); }
};

}  // namespace

void installStartupFacts() {
  installFeatureFlags();
  InstalledUserStateLaunch::set(std::make_shared<BuiltUserStateLaunch>());
  InstalledMigrationsLaunch::set(std::make_shared<BuiltMigrationsLaunch>());
}

}  // namespace direra
