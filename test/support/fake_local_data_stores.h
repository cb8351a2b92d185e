// The local stores for a test of the data wipe: records each step in order; one step can be made to fail.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "lib/server/neighbours/local_data_stores.h"

namespace direra::testing {

class FakeLocalDataStores final : public LocalDataStores {
 public:
  rt::Future<void> deleteAllBoxesFromDisk() override { return step("deleteAllBoxesFromDisk"); }
  void resetHiveBoxCaches() override { steps.push_back("resetHiveBoxCaches"); }
  rt::Future<void> wipeSqlData() override { return step("wipeSqlData"); }
  rt::Future<void> deleteLocalUserPhotos() override { return step("deleteLocalUserPhotos"); }
  rt::Future<void> clearUserDefaults() override { return step("clearUserDefaults"); }
  void resetBoxAndSettingsCaches() override { steps.push_back("resetBoxAndSettingsCaches"); }
  rt::Future<void> reopenBoxes() override { return step("reopenBoxes"); }
  rt::Future<void> saveBuildNumber(std::string buildNumber) override { return step("saveBuildNumber " + buildNumber); }
  rt::Future<void> markCanUseAccountFeature() override { return step("markCanUseAccountFeature"); }
  rt::Future<void> signOut() override { return step("signOut"); }

  std::vector<std::string> steps;
  std::string failingStep;  // the step (by name prefix) that fails

 private:
  rt::Future<void> step(std::string name) {
    bool fails = !failingStep.empty() && name.starts_with(failingStep);
    steps.push_back(std::move(name));
    if (fails) return rt::Future<void>::error(std::runtime_error("step failed: " + failingStep));
    return rt::Future<void>::value();
  }
};

class ScopedFakeLocalDataStores {
 public:
  ScopedFakeLocalDataStores() : _previous(InstalledLocalDataStores::set(stores)) {}
  ~ScopedFakeLocalDataStores() { InstalledLocalDataStores::set(_previous); }
  ScopedFakeLocalDataStores(const ScopedFakeLocalDataStores&) = delete;
  ScopedFakeLocalDataStores& operator=(const ScopedFakeLocalDataStores&) = delete;

  FakeLocalDataStores* operator->() { return stores.get(); }
  const std::shared_ptr<FakeLocalDataStores> stores = std::make_shared<FakeLocalDataStores>();

 private:
  std::shared_ptr<LocalDataStores> _previous;
};

}  // namespace direra::testing
