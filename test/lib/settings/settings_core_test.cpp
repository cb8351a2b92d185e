#include "lib/model/settings/settings_core.h"

#include <gtest/gtest.h>

#include "platform/boxstore/fault_injection.h"
#include "test/lib/settings/settings_test_support.h"
#include "test/support/fake_analytics.h"
#include "test/support/fake_server_event_log.h"

namespace direra {
namespace {

enum class TestKey { count, optCount, names, flag, secret, when, retired, size_ };
struct TestKeyTraits {
  static constexpr size_t count = static_cast<size_t>(TestKey::size_);
  static std::string_view name(TestKey k) {
    static const char* names[] = {"count", "optCount", "names", "flag", "secret", "when", "retired"};
    return names[static_cast<size_t>(k)];
  }
};
using TestManager = SettingsManager<TestKey, TestKeyTraits>;

std::unique_ptr<TestManager> makeManager(int* defaultCalls = nullptr) {
  TestManager::ConfigMap map(TestKeyTraits::count);
  map[0] = MarluneSettingConfig<int64_t>::standard(
      [defaultCalls] {
        if (defaultCalls) ++*defaultCalls;
        return int64_t{7};
      },
      "countStored");
  map[1] = MarluneSettingConfig<std::optional<int64_t>>::standard([] { return std::optional<int64_t>(); }, "optCount");
  map[2] = MarluneSettingConfig<std::vector<std::string>>::standard([] { return std::vector<std::string>{}; }, "names");
  map[3] = MarluneSettingConfig<bool>::standard([] { return false; }, "flag");
  map[4] = MarluneSettingConfig<std::string>::encrypted([] { return std::string(); }, "secret");
  map[5] = MarluneSettingConfig<std::optional<rt::DateTime>>::standard([] { return std::optional<rt::DateTime>(); },
                                                                       "when");
  return std::make_unique<TestManager>(std::move(map));
}

class SettingsManagerTest : public ::testing::Test {
 protected:
  testing::SettingsBoxesFixture boxes;
  int defaultCalls = 0;
  std::unique_ptr<TestManager> m = makeManager(&defaultCalls);
  auto& config(TestKey k) { return static_cast<MarluneSettingConfig<int64_t>&>(*m->configOf(k)); }
};

TEST_F(SettingsManagerTest, DefaultIsNeverCachedAndSaveFillsTheCacheBeforeTheWrite) {
  EXPECT_EQ(m->getSetting<int64_t>(TestKey::count), 7);
  EXPECT_EQ(m->getSetting<int64_t>(TestKey::count), 7);
  EXPECT_EQ(defaultCalls, 2);
  EXPECT_FALSE(config(TestKey::count).hasCachedValue());

  auto saved = m->saveSetting<int64_t>(TestKey::count, 42);
  EXPECT_EQ(m->getSetting<int64_t>(TestKey::count), 42);  // before the write completes
  boxes.fa.run(saved);
  EXPECT_EQ(boxes.plain()->get("countStored"), boxstore::Value("42"));  // the codec's stored form
  // The next read needs no box: change the box behind the cache's back.
  boxes.plain()->put("countStored", "5");
  EXPECT_EQ(m->getSetting<int64_t>(TestKey::count), 42);
  m->clearSettingsCache();
  EXPECT_EQ(m->getSetting<int64_t>(TestKey::count), 5);
}

TEST_F(SettingsManagerTest, StoredNullOrEmptyCollectionReadsAsDefault) {
  boxes.plain()->put("names", boxstore::List{});
  EXPECT_EQ(m->getSetting<std::vector<std::string>>(TestKey::names), std::vector<std::string>{});
  EXPECT_EQ(m->getSettingIgnoreDefaultValue<std::vector<std::string>>(TestKey::names), std::vector<std::string>{});
  boxes.plain()->put("countStored", boxstore::Value());
  EXPECT_EQ(m->getSetting<int64_t>(TestKey::count), 7);
  EXPECT_EQ(m->getSettingIgnoreDefaultValue<int64_t>(TestKey::count), std::nullopt);
}

TEST_F(SettingsManagerTest, TypeChecksAcceptTheOptionalFormOfAPlainConfiguration) {
  try {
    m->getSetting<int64_t>(TestKey::optCount);
    FAIL();
  } catch (const SettingNotRegistered& e) {
    EXPECT_EQ(e.settingName, "optCount");
    EXPECT_EQ(e.settingType, "int");
  }
  EXPECT_EQ(m->getSetting<std::optional<int64_t>>(TestKey::count), 7);
  try {
    rt::unawaited(m->deleteSetting(TestKey::retired));
    FAIL();
  } catch (const SettingNotRegistered& e) {
    EXPECT_EQ(std::string(e.what()),
              "Setting retired of type null is not registered or is registered to a different type. You may need to "
              "restart the app or register an encoder for the given type.");
  }
  EXPECT_THROW(m->getSetting<bool>(TestKey::retired), SettingNotRegistered);
  EXPECT_EQ(m->unconfiguredSettingNames().at(TestKey::retired), "retired");
}

TEST_F(SettingsManagerTest, ListOperations) {
  EXPECT_EQ(boxes.fa.run(m->appendToListSetting<std::string>(TestKey::names, "a")), true);
  EXPECT_EQ(boxes.fa.run(m->appendToListSetting<std::string>(TestKey::names, "b")), true);
  EXPECT_EQ(boxes.fa.run(m->appendToListSetting<std::string>(TestKey::names, "a")), false);
  EXPECT_EQ(boxes.fa.run(m->appendToListSetting<std::string>(TestKey::names, "a")), false);
  boxes.plain()->put("names", boxstore::List{"a", "b", "a", "c"});
  m->clearSettingsCache();
  EXPECT_EQ(boxes.fa.run(m->removeFromListSetting<std::string>(TestKey::names, "a")), true);
  EXPECT_EQ(m->getSetting<std::vector<std::string>>(TestKey::names), (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_EQ(boxes.fa.run(m->removeFromListSetting<std::string>(TestKey::names, "z")), false);
  boxes.plain()->put("names", boxstore::List{"a", "b", "a"});
  EXPECT_EQ(boxes.fa.run(m->removeAllFromListSetting<std::string>(TestKey::names, {"a"})), int64_t{2});
  EXPECT_EQ(boxes.plain()->get("names"), boxstore::Value(boxstore::List{"b"}));
  EXPECT_EQ(boxes.fa.run(m->removeAllFromListSetting<std::string>(TestKey::names, {"q"})), int64_t{0});
}

TEST_F(SettingsManagerTest, ClosedBoxRefusesSavesAndDeletesAndLeavesNothingBehind) {
  std::vector<SettingChangeEvent> events;
  auto sub = m->getSettingValueStream({TestKey::count}).listen([&](const SettingChangeEvent& e) { events.push_back(e); });
  boxes.store.box(kSettingsBoxName)->close();
  config(TestKey::count).cachedValue = 3;
  auto saved = m->saveSetting<int64_t>(TestKey::count, 9);
  EXPECT_FALSE(config(TestKey::count).hasCachedValue());
  try {
    boxes.fa.run(saved);
    FAIL();
  } catch (const rt::StateError& e) {
    EXPECT_NE(std::string(e.what()).find("settings box not open"), std::string::npos);
  }
  EXPECT_THROW(boxes.fa.run(m->deleteSetting(TestKey::count)), rt::StateError);
  EXPECT_EQ(boxes.fa.run(m->appendToListSetting<std::string>(TestKey::names, "a")), std::nullopt);
  boxes.fa.flushMicrotasks();
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(m->getSetting<int64_t>(TestKey::count), 7);
  sub.cancel();
}

TEST_F(SettingsManagerTest, ListenableNotifiesForItsKeysOnly) {
  auto listenable = m->getSettingValueListenable({TestKey::count, TestKey::flag});
  int calls = 0;
  listenable->addListener([&] { ++calls; });
  boxes.fa.run(m->saveSetting<int64_t>(TestKey::count, 1));
  boxes.fa.run(m->saveSetting<bool>(TestKey::flag, true));
  boxes.fa.run(m->saveSetting<std::vector<std::string>>(TestKey::names, {"x"}));
  boxes.fa.run(m->deleteSetting(TestKey::flag));
  EXPECT_EQ(calls, 3);
  EXPECT_THROW(m->getSettingValueListenable({}), std::invalid_argument);
}

TEST_F(SettingsManagerTest, StreamCarriesTheStoredFormAndDeletions) {
  std::vector<SettingChangeEvent> events;
  auto sub = m->getSettingValueStream({TestKey::flag}).listen([&](const SettingChangeEvent& e) { events.push_back(e); });
  boxes.fa.run(m->saveSetting<bool>(TestKey::flag, true));
  boxes.fa.run(m->deleteSetting(TestKey::flag));
  boxes.fa.flushMicrotasks();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0], (SettingChangeEvent{"flag", boxstore::Value("true")}));
  EXPECT_TRUE(events[1].isDelete());
  sub.cancel();
}

TEST_F(SettingsManagerTest, FailingBoxWriteClearsTheCache) {
  boxstore::testing::setFaultHook([](std::string_view op, const std::filesystem::path&) { return op == "write" ? 28 : 0; });
  auto saved = m->saveSetting<int64_t>(TestKey::count, 9);
  boxstore::testing::setFaultHook({});
  EXPECT_THROW(boxes.fa.run(saved), boxstore::FileSystemError);
  EXPECT_FALSE(config(TestKey::count).hasCachedValue());
  EXPECT_EQ(m->getSetting<int64_t>(TestKey::count), 7);
}

TEST_F(SettingsManagerTest, SizeAlertAboveTheThresholdOnly) {
  std::vector<std::string> messages;
  auto previous = setSettingSizeAlertSenderForTesting(
      [&](std::string key, std::string channel, std::string message) {
        EXPECT_EQ(key, "settings_size_check");
        EXPECT_EQ(channel, "misc-automated-logs");
        messages.push_back(std::move(message));
      });
  boxes.fa.run(m->saveSetting<std::string>(TestKey::secret, std::string(1048576, 'x')));
  EXPECT_TRUE(messages.empty());
  boxes.fa.run(m->saveSetting<std::string>(TestKey::secret, std::string(1048577, 'x')));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0],
            "Setting secret is too large (1048577 bytes). Please consider using a different storage mechanism.");
  EXPECT_EQ(boxes.secure()->get("secret").asString().size(), 1048577u);  // still stored
  setSettingSizeAlertSenderForTesting(previous);
}

TEST_F(SettingsManagerTest, SecureDecodeErrorsNameBoxAndKeyOnly) {
  auto& cfg = *m->configOf(TestKey::secret);
  (void)cfg;
  boxes.secure()->put("secret", 123456789);
  try {
    m->getSetting<std::string>(TestKey::secret);
    FAIL();
  } catch (const SecureSettingReadError& e) {
    EXPECT_EQ(std::string(e.what()), "cannot read secureSettings setting secret (type error)");
  }
}

TEST_F(SettingsManagerTest, ClosedBoxOnReadGivesDefaultAndReportsOnce) {
  testing::ScopedFakeAnalytics analytics;
  boxes.store.box(kSettingsBoxName)->close();
  EXPECT_EQ(m->getSetting<int64_t>(TestKey::count), 7);
  EXPECT_EQ(m->getSettingFromHiveOrNullIfBoxClosed<int64_t>(TestKey::count), std::nullopt);
  boxes.fa.flushMicrotasks();  // the report waits for the end-to-end test check
  ASSERT_EQ(analytics->events.size(), 1u);
  EXPECT_EQ(analytics->events[0].name, "setting read error");
  EXPECT_EQ(analytics->events[0].properties["setting_name"], "countStored");
}

TEST_F(SettingsManagerTest, DirectWritesDropCachesAndEmitNothing) {
  int calls = 0;
  auto listenable = m->getSettingValueListenable({TestKey::count});
  listenable->addListener([&] { ++calls; });
  boxes.fa.run(m->saveSetting<int64_t>(TestKey::count, 1));
  boxes.fa.run(writeSettingsBoxDirect("settings", {"flag"}, {{"countStored", boxstore::Value("8")}}));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(m->getSetting<int64_t>(TestKey::count), 8);
  boxes.plain()->put(kDriftBoxBackfillNoncesStorageName, boxstore::Value("x"));
  auto entries = readSettingsBoxFromHive("settings");
  ASSERT_TRUE(entries);
  for (const auto& [k, v] : *entries) EXPECT_NE(k, kDriftBoxBackfillNoncesStorageName);
  boxes.store.box(kSettingsBoxName)->close();
  EXPECT_EQ(readSettingsBoxFromHive("settings"), std::nullopt);
  EXPECT_THROW(boxes.fa.run(writeSettingsBoxDirect("settings", {}, {})), rt::StateError);
}

TEST(SettingsWriteSkipped, RedactsEncryptedValues) {
  rt::testing::FakeAsync fa;
  testing::ScopedFakeServerEventLog log;
  logSettingsWriteSkipped("names", "a", {{"operation", "add"}});
  logSettingsWriteSkipped("secret", "hunter2", {{"operation", "add"}}, true);
  auto events = log.log->named("settings_write_skipped");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].properties["value"], "a");
  EXPECT_EQ(events[0].properties["operation"], "add");
  EXPECT_EQ(events[0].level, RizizerodadoLogLevel::WARNING);
  EXPECT_EQ(events[1].properties.dump().find("hunter2"), std::string::npos);
}

}  // namespace
}  // namespace direra

#include "test/support/fake_settings_drift_write_coordination.h"

namespace direra {
namespace {

TEST_F(SettingsManagerTest, WriteHooksRunInOrderAndServedValuesWinOverTheBox) {
  testing::ScopedFakeSettingsDriftWriteCoordination drift;
  boxes.fa.run(m->saveSetting<int64_t>(TestKey::count, 3));
  EXPECT_EQ(drift->calls, (std::vector<std::string>{"begin countStored", "await countStored", "after countStored",
                                                    "mirror countStored"}));
  drift->served["settings"] = {{"countStored", boxstore::Value("11")}};
  m->clearSettingsCache();
  EXPECT_EQ(m->getSetting<int64_t>(TestKey::count), 11);
  drift->served["settings"].clear();
  m->clearSettingsCache();
  EXPECT_EQ(m->getSetting<int64_t>(TestKey::count), 7);  // absent from the served map: absent, though the box has it
}

TEST_F(SettingsManagerTest, TakenOverWriteCompletesAndBroadcastsWithoutAMirrorWrite) {
  testing::ScopedFakeSettingsDriftWriteCoordination drift;
  drift->takeFailedWritesOver = true;
  int calls = 0;
  auto listenable = m->getSettingValueListenable({TestKey::count});
  listenable->addListener([&] { ++calls; });
  boxstore::testing::setFaultHook([](std::string_view op, const std::filesystem::path&) { return op == "write" ? 28 : 0; });
  auto saved = m->saveSetting<int64_t>(TestKey::count, 9);
  boxstore::testing::setFaultHook({});
  boxes.fa.run(saved);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(m->getSetting<int64_t>(TestKey::count), 9);
  EXPECT_EQ(drift->calls, (std::vector<std::string>{"begin countStored", "await countStored"}));
}

}  // namespace
}  // namespace direra

namespace direra {
namespace {

TEST_F(SettingsManagerTest, SettingsHubReadsThroughAndWritesWithoutTouchingTheCache) {
  auto config = m->configOf(TestKey::count);
  boxes.plain()->put("countStored", "12");
  EXPECT_EQ(config->valueForSettingsHub(), boxstore::Value("12"));
  EXPECT_TRUE(config->hasCachedValue());
  boxes.fa.run(config->saveValueFromSettingsHub(boxstore::Value(int64_t{13})));
  EXPECT_EQ(boxes.plain()->get("countStored"), boxstore::Value("13"));
  EXPECT_EQ(m->getSetting<int64_t>(TestKey::count), 12);  // the cache was left as it was
  EXPECT_THROW(rt::unawaited(config->saveValueFromSettingsHub(boxstore::Value("twelve"))), boxstore::TypeError);
}

TEST_F(SettingsManagerTest, DecodeErrorReachesTheReaderAndLeavesTheCache) {
  boxes.plain()->put("flag", int64_t{1});
  EXPECT_THROW(m->getSetting<bool>(TestKey::flag), boxstore::TypeError);
  EXPECT_FALSE(m->configOf(TestKey::flag)->hasCachedValue());
}

}  // namespace
}  // namespace direra
