// A fresh app container, box store, configuration (with its own secure-settings key), server event log and
// analytics for each box-initializer test, on fake time. Everything process-wide is put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "lib/data/hive/hive_initializer.h"
#include "lib/data/hive/hive_rebuild.h"
#include "lib/data/hive/secure_settings_key.h"
#include "lib/data/marlune/marlune_data_storage_registry.h"
#include "lib/data/marlune/neighbours/hive_box_access.h"
#include "lib/model/settings/settings_boxes.h"
#include "platform/boxstore/binary_io.h"
#include "platform/boxstore/fault_injection.h"
#include "test/support/fake_account_id_source.h"
#include "test/support/fake_analytics.h"
#include "test/support/fake_app_config.h"
#include "test/support/fake_async.h"
#include "test/support/fake_build_number.h"
#include "test/support/fake_feature_flags.h"
#include "test/support/fake_path_provider.h"
#include "test/support/fake_server_event_log.h"

namespace direra::testing {

// A record type no production box uses, so a box holding it fails to decode when its adapter is missing.
struct Probe {
  std::string text;
};

class ProbeAdapter final : public boxstore::TypeAdapter<Probe> {
 public:
  ProbeAdapter() : TypeAdapter(205) {}
  std::shared_ptr<Probe> read(boxstore::BinaryReader& r) const override {
    auto f = r.readFields();
    return std::make_shared<Probe>(Probe{f.get<std::string>(0)});
  }
  void write(boxstore::BinaryWriter& w, const Probe& p) const override {
    w.writeFieldCount(1);
    w.writeField(0, p.text);
  }
};

class HiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    config.set(std::string(kSecureSettingsKeyName), std::string(64, 'a'));
    _previousStore = setHiveBoxStoreForTesting(nullptr);
    _previousAccess = InstalledHiveBoxAccess::get();
    _previousSettings = InstalledSettingsBoxSource::get();
    MarluneDataStorageRegistry::resetRegistry();
    HiveInitializer::reset();
    hiveBoxOpenProgress().setValue(std::nullopt);
    clearRebuildInProgress();
    (void)takePendingRebuildReports();
    setHiveTagBoxWasDeletedForTesting(false);
  }
  void TearDown() override {
    // Reports sent a while after a pass: let them go out, so no coroutine is left waiting on a dead loop.
    fa.elapse(rt::Duration::minutes(1));
    boxstore::testing::setFaultHook({});
    direra::testing::setHiveRebuildHooks({});
    hiveBoxStore()->closeAll();
    hiveBoxesOpenedListeners().clear();
    MarluneDataStorageRegistry::resetRegistry();
    HiveInitializer::reset();
    setHiveBoxStoreForTesting(_previousStore);
    InstalledHiveBoxAccess::set(_previousAccess);
    InstalledSettingsBoxSource::set(_previousSettings);
  }

  std::filesystem::path boxDir() { return paths.documents(); }
  std::filesystem::path file(const std::string& name) { return boxDir() / name; }

  // Prepares the store in the documents folder and registers extra boxes after the built-in ones.
  void prepare(std::initializer_list<const char*> extraBoxes = {}) {
    fa.run(prepareDireraAppHive());
    ASSERT_TRUE(direraAppHivePrepared());
    for (const char* name : extraBoxes) HiveInitializer::instance()->registerHiveBox(name);
  }

  // Writes a box file through a store of its own, which knows the probe type.
  void writeBox(const std::string& name, int rows, bool probes = false) {
    boxstore::BoxStore other;
    other.init(boxDir());
    other.registerAdapter(std::make_shared<ProbeAdapter>());
    auto box = other.openBox(name);
    std::vector<std::pair<boxstore::BoxKey, boxstore::Value>> entries;
    for (int i = 0; i < rows; ++i) {
      std::string key = "k" + std::to_string(i);
      if (probes) {
        entries.emplace_back(key, boxstore::Value(std::make_shared<Probe>(Probe{key})));
      } else {
        entries.emplace_back(key, boxstore::Value("row " + std::to_string(i)));
      }
    }
    if (!entries.empty()) box->putAll(std::move(entries));
    box->close();
  }

  static std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void writeText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::trunc);
    out << text;
  }

  rt::testing::FakeAsync fa;
  ScopedTempPathProvider paths;
  ScopedAppConfig config;
  ScopedFakeServerEventLog events;
  ScopedFakeAnalytics analytics;
  ScopedAccountId account{"acc-1"};
  ScopedFeatureFlags flags;
  ScopedFakeBuildNumber build{"812"};

 private:
  std::shared_ptr<boxstore::BoxStore> _previousStore;
  std::shared_ptr<HiveBoxAccess> _previousAccess;
  std::shared_ptr<SettingsBoxSource> _previousSettings;
};

}  // namespace direra::testing
