// The app's local stores as the account-deletion flow wipes them (owned by the data layer, the SQL mirror,
// user photos, the settings store and sign-in). Each step is one call, so the flow fixes their order.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "lib/util/installed.h"
#include "platform/runtime/future.h"

namespace direra {

class LocalDataStores {
 public:
  virtual ~LocalDataStores() = default;
  // Deletes every key-value box from disk, then runs an open pass.
  virtual rt::Future<void> deleteAllBoxesFromDisk() = 0;
  virtual void resetHiveBoxCaches() = 0;
  virtual rt::Future<void> wipeSqlData() = 0;
  virtual rt::Future<void> deleteLocalUserPhotos() = 0;
  virtual rt::Future<void> clearUserDefaults() = 0;
  virtual void resetBoxAndSettingsCaches() = 0;
  virtual rt::Future<void> reopenBoxes() = 0;
  virtual rt::Future<void> saveBuildNumber(std::string buildNumber) = 0;
  // The settings entry debugCanUseAccountFeature, set to true.
  virtual rt::Future<void> markCanUseAccountFeature() = 0;
  // Signs out of the app's authentication and, when signed in, of the cloud authentication.
  virtual rt::Future<void> signOut() = 0;
};

// No stores are wired: every step fails, so a wipe is never reported done when nothing was deleted.
class NullLocalDataStores final : public LocalDataStores {
 public:
  rt::Future<void> deleteAllBoxesFromDisk() override { return unavailable(); }
  void resetHiveBoxCaches() override {}
  rt::Future<void> wipeSqlData() override { return unavailable(); }
  rt::Future<void> deleteLocalUserPhotos() override { return unavailable(); }
  rt::Future<void> clearUserDefaults() override { return unavailable(); }
  void resetBoxAndSettingsCaches() override {}
  rt::Future<void> reopenBoxes() override { return unavailable(); }
  rt::Future<void> saveBuildNumber(std::string) override { return unavailable(); }
  rt::Future<void> markCanUseAccountFeature() override { return unavailable(); }
  rt::Future<void> signOut() override { return unavailable(); }

 private:
  static rt::Future<void> unavailable() {
    return rt::Future<void>::error(std::runtime_error("the local data stores are not available"));
  }
};

using InstalledLocalDataStores = Installed<LocalDataStores, NullLocalDataStores>;

}  // namespace direra
