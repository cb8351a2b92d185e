// What the settings store tells its neighbours: the hydration trace's read recording, the corruption summary's
// refresh after tracked writes, and the read-error report (one at a time, never under the end-to-end test).
#include <gtest/gtest.h>

#include "lib/controller/settings/e2e_test_mode_source.h"
#include "lib/model/settings/direra_settings_manager.h"
#include "lib/model/settings/settings_core.h"
#include "platform/boxstore/fault_injection.h"
#include "test/lib/settings/settings_test_support.h"
#include "test/support/fake_analytics.h"
#include "test/support/fake_drift_mirror_hooks.h"
#include "test/support/fake_hive_hydration_recorder.h"
#include "test/support/fake_server_event_log.h"
#include "test/support/fake_settings_drift_write_coordination.h"

namespace direra {
namespace {

enum class Key { count, names, tracked, size_ };
struct KeyTraits {
  static constexpr size_t count = static_cast<size_t>(Key::size_);
  static std::string_view name(Key k) {
    static const char* names[] = {"count", "names", "tracked"};
    return names[static_cast<size_t>(k)];
  }
};
using Manager = SettingsManager<Key, KeyTraits>;

std::unique_ptr<Manager> makeManager() {
  Manager::ConfigMap map(KeyTraits::count);
  map[0] = MarluneSettingConfig<int64_t>::standard([] { return int64_t{7}; }, "count");
  map[1] = MarluneSettingConfig<std::vector<std::string>>::standard([] { return std::vector<std::string>{}; }, "names");
  map[2] = MarluneSettingConfig<bool>::encrypted([] { return false; }, "tracked");
  return std::make_unique<Manager>(std::move(map), [](Key k) { return k == Key::tracked; });
}

class ScopedMetadataHooks {
 public:
  ScopedMetadataHooks() : _previous(InstalledHiveMetadataHooks::set(hooks)) {}
  ~ScopedMetadataHooks() { InstalledHiveMetadataHooks::set(_previous); }
  testing::FakeHiveMetadataHooks* operator->() { return hooks.get(); }
  const std::shared_ptr<testing::FakeHiveMetadataHooks> hooks = std::make_shared<testing::FakeHiveMetadataHooks>();

 private:
  std::shared_ptr<HiveMetadataHooks> _previous;
};

class SettingsReportingTest : public ::testing::Test {
 protected:
  testing::SettingsBoxesFixture boxes;
  std::unique_ptr<Manager> m = makeManager();
};

using testing::RecordedSettingsRead;

TEST_F(SettingsReportingTest, EveryBoxReadIsRecordedWithItsStartAndSourceButCachedReadsAreNot) {
  testing::ScopedFakeHiveHydrationRecorder recorder;
  recorder->nowMicros = 100;
  EXPECT_EQ(m->getSetting<int64_t>(Key::count), 7);  // absent
  boxes.plain()->put("names", boxstore::List{});
  EXPECT_TRUE(m->getSetting<std::vector<std::string>>(Key::names).empty());  // empty collection
  boxes.plain()->put("count", "5");
  recorder->nowMicros = 200;
  EXPECT_EQ(m->getSetting<int64_t>(Key::count), 5);  // decoded, now cached
  EXPECT_EQ(m->getSetting<int64_t>(Key::count), 5);
  boxes.secure()->put("tracked", int64_t{3});
  EXPECT_ANY_THROW(m->getSetting<bool>(Key::tracked));  // a failing decode is still recorded
  EXPECT_EQ(recorder->settingsReads, (std::vector<RecordedSettingsRead>{{"settings", false, 100},
                                                                         {"settings", false, 100},
                                                                         {"settings", false, 200},
                                                                         {"secureSettings", false, 200}}));

  testing::ScopedFakeSettingsDriftWriteCoordination drift;
  drift->served["settings"] = {{"count", boxstore::Value("11")}};
  m->clearSettingsCache();
  EXPECT_EQ(m->getSetting<int64_t>(Key::count), 11);
  EXPECT_EQ(recorder->settingsReads.back(), (RecordedSettingsRead{"settings", true, 200}));

  // A stopped recorder (-1) gets nothing; a closed box is not a read of the box.
  recorder->settingsReads.clear();
  recorder->nowMicros = -1;
  m->clearSettingsCache();
  EXPECT_EQ(m->getSetting<int64_t>(Key::count), 11);
  recorder->nowMicros = 300;
  boxes.store.box(kSettingsBoxName)->close();
  m->clearSettingsCache();
  EXPECT_EQ(m->getSetting<int64_t>(Key::count), 7);
  EXPECT_TRUE(recorder->settingsReads.empty());
}

TEST_F(SettingsReportingTest, LandedWritesOfTrackedKeysRefreshTheCorruptionSummary) {
  ScopedMetadataHooks metadata;
  auto saved = m->saveSetting<bool>(Key::tracked, true);
  EXPECT_EQ(metadata->resets, 0);  // only once the write has landed
  boxes.fa.run(saved);
  EXPECT_EQ(metadata->resets, 1);
  boxes.fa.run(m->deleteSetting(Key::tracked));
  EXPECT_EQ(metadata->resets, 2);
  boxes.fa.run(m->saveSetting<int64_t>(Key::count, 1));
  boxes.fa.run(m->deleteSetting(Key::count));
  EXPECT_EQ(metadata->resets, 2);

  // A failed write refreshes nothing, and nor does a save refused because the box is closed.
  boxstore::testing::setFaultHook([](std::string_view op, const std::filesystem::path&) { return op == "write" ? 28 : 0; });
  auto failing = m->saveSetting<bool>(Key::tracked, false);
  boxstore::testing::setFaultHook({});
  EXPECT_ANY_THROW(boxes.fa.run(failing));
  boxes.store.box(kSecureSettingsBoxName)->close();
  EXPECT_THROW(boxes.fa.run(m->saveSetting<bool>(Key::tracked, true)), rt::StateError);
  EXPECT_EQ(metadata->resets, 2);
}

TEST_F(SettingsReportingTest, TheAppsTrackedSettingsAreTheSummarysInputs) {
  using K = DireraSettingType;
  for (K k : {K::nuxVersion, K::joinDate, K::joinBuildNum, K::rainbowStones, K::inventory, K::timeCapsule2026,
              K::timeCapsuleNewYears2027}) {
    EXPECT_TRUE(shouldResetMetadataForSetting(k)) << static_cast<int>(k);
  }
  for (K k : {K::nuxCurrentStep, K::joinHour, K::shopOutfitsBought, K::firstName}) {
    EXPECT_FALSE(shouldResetMetadataForSetting(k)) << static_cast<int>(k);
  }
  ScopedMetadataHooks metadata;
  auto& app = direraSettingsManager();
  boxes.fa.run(app.appendToListSetting<std::string>(K::inventory, "hat"));
  boxes.fa.run(app.saveSetting<int64_t>(K::nuxCurrentStep, 2));
  EXPECT_EQ(metadata->resets, 1);
}

TEST(SettingsWriteSkippedByKey, TheKeysBoxDecidesWhetherTheValueIsSent) {
  rt::testing::FakeAsync fa;
  testing::ScopedFakeServerEventLog log;
  logSettingsWriteSkipped(DireraSettingType::mutedTags, "tag-1", {{"operation", "add"}});
  logSettingsWriteSkipped(DireraSettingType::inventory, "item-secret", {{"operation", "add"}});
  auto events = log.log->named("settings_write_skipped");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].properties["setting_type"], "mutedTags");
  EXPECT_EQ(events[0].properties["value"], "tag-1");
  EXPECT_EQ(events[1].properties["setting_type"], "inventory");
  EXPECT_EQ(events[1].properties["operation"], "add");
  EXPECT_EQ(events[1].properties.dump().find("item-secret"), std::string::npos);
}

class ScriptedE2eTestMode final : public E2eTestModeSource {
 public:
  rt::Future<bool> isInMaestroTest() override {
    ++asks;
    return answer.future();
  }
  rt::Completer<bool> answer;
  int asks = 0;
};

class ScopedE2eTestMode {
 public:
  ScopedE2eTestMode() : _previous(InstalledE2eTestModeSource::set(mode)) {}
  ~ScopedE2eTestMode() { InstalledE2eTestModeSource::set(_previous); }
  ScriptedE2eTestMode* operator->() { return mode.get(); }
  const std::shared_ptr<ScriptedE2eTestMode> mode = std::make_shared<ScriptedE2eTestMode>();

 private:
  std::shared_ptr<E2eTestModeSource> _previous;
};

TEST_F(SettingsReportingTest, ReadErrorReportWaitsForTheTestModeAndRunsOneAtATime) {
  testing::ScopedFakeAnalytics analytics;
  ScopedE2eTestMode testMode;
  boxes.store.box(kSettingsBoxName)->close();
  EXPECT_EQ(m->getSetting<int64_t>(Key::count), 7);
  EXPECT_EQ(m->getSetting<int64_t>(Key::count), 7);  // a report is under way: nothing more
  EXPECT_EQ(testMode->asks, 1);
  testMode->answer.complete(true);
  boxes.fa.flushMicrotasks();
  EXPECT_TRUE(analytics->events.empty());  // under the end-to-end test

  testMode.mode->answer = rt::Completer<bool>();
  testMode->answer.complete(false);
  EXPECT_EQ(m->getSetting<int64_t>(Key::count), 7);  // the flag is set again: a new report
  boxes.fa.flushMicrotasks();
  EXPECT_EQ(testMode->asks, 2);
  ASSERT_EQ(analytics->events.size(), 1u);
  EXPECT_EQ(analytics->events[0].name, "setting read error");
  EXPECT_EQ(analytics->events[0].properties, (nlohmann::ordered_json{{"setting_name", "count"}}));
}

TEST_F(SettingsReportingTest, NoReadErrorReportWithoutAnAnalyticsClient) {
  ScopedE2eTestMode testMode;
  boxes.store.box(kSettingsBoxName)->close();
  EXPECT_EQ(m->getSetting<int64_t>(Key::count), 7);
  boxes.fa.flushMicrotasks();
  EXPECT_EQ(testMode->asks, 0);
  // The flag was set again at once: with a client the next read reports.
  testing::ScopedFakeAnalytics analytics;
  testMode->answer.complete(false);
  EXPECT_EQ(m->getSetting<int64_t>(Key::count), 7);
  boxes.fa.flushMicrotasks();
  EXPECT_EQ(analytics->events.size(), 1u);
}

}  // namespace
}  // namespace direra
