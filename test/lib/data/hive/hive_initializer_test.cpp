#include <cerrno>
#include <set>

#include "lib/data/hive/hive_legacy_checks.h"
#include "lib/data/hive/hive_registrar.h"
#include "lib/data/marlune/legacy/legacy_records.h"
#include "lib/util/random.h"
#include "test/lib/data/hive/hive_test_env.h"
#include "test/support/fake_preferences_store.h"
#include "test/support/fake_staff_status.h"

namespace direra::testing {
namespace {

using Names = std::vector<std::string>;

TEST_F(HiveTest, PrepareRegistersOwnBoxesThenRecordBoxesInOrderAndOpensThemAll) {
  registerAllDireraObjects();
  prepare();
  auto initializer = HiveInitializer::instance();
  Names expected = {"settings",
                    "secureSettings",
                    "area",
                    "sleep",
                    "countTracking",
                    "birdsCollected",
                    "obstacles",
                    "joyCardEvent",
                    "month",
                    "goodVibesEventArchive",
                    "direraDataProviderMetadata",
                    "queuedRemoteCommandEntry"};
  EXPECT_EQ(initializer->getRegisteredBoxNames(), expected);
  EXPECT_FALSE(initializer->initialized());

  int listened = 0;
  hiveBoxesOpenedListeners().push_back([&] { ++listened; });
  auto barrier = initializer->openCompleted();
  fa.run(openDireraAppHiveBoxes({"direraDataProviderMetadata"}));
  EXPECT_TRUE(barrier.isCompleted());
  EXPECT_TRUE(initializer->initialized());
  EXPECT_EQ(listened, 1);
  EXPECT_EQ(initializer->getAllOpenHiveBoxes().size(), expected.size());
  EXPECT_EQ(hiveBoxOpenProgress().value(), (HiveBoxOpenProgress{12, 12}));
  EXPECT_TRUE(initializer->openBoxNamed("SECURESETTINGS")->isEncrypted());
  EXPECT_TRUE(initializer->openBoxNamed("goodVibesEventArchive")->isLazy());
  EXPECT_TRUE(initializer->openBoxNamed("direraDataProviderMetadata")->isLazy());
  EXPECT_FALSE(initializer->openBoxNamed("month")->isLazy());
  EXPECT_TRUE(initializer->checkHiveBoxes().empty());
  EXPECT_EQ(hiveBoxFilePath("rawContact")->filename(), "rawcontact.hive");
  EXPECT_THROW(initializer->prepareHive(std::nullopt), HiveInitializationException);
}

TEST_F(HiveTest, OpenPassRunsInBatchesOfTwenty) {
  prepare();
  for (int i = 0; i < 35; ++i) HiveInitializer::instance()->registerHiveBox("box" + std::to_string(i));  // 45 in all
  std::vector<rt::Completer<void>> gates;
  auto pass = HiveInitializer::instance()->openHiveBoxes({}, [&] {
    gates.emplace_back();
    return gates.back().future();
  });
  std::vector<size_t> startedPerStep;
  for (int step = 0; step < 3; ++step) {
    fa.flushMicrotasks();
    startedPerStep.push_back(gates.size());
    for (auto& g : gates) {
      if (!g.isCompleted()) g.complete();
    }
  }
  fa.run(pass);
  EXPECT_EQ(startedPerStep, (std::vector<size_t>{20, 40, 45}));
  EXPECT_EQ(hiveBoxOpenProgress().value(), (HiveBoxOpenProgress{45, 45}));
}

TEST_F(HiveTest, DecodeFailureOnTagMovesFilesAsideAndOpensEmptyBox) {
  prepare({"tag", "bullet"});
  writeBox("tag", 3, true);
  writeBox("bullet", 3, true);
  writeText(file("tag.rebuild-floor"), "123");
  const std::string tagBytes = readAll(file("tag.hive"));
  fa.run(openDireraAppHiveBoxes({}));
  auto initializer = HiveInitializer::instance();

  auto tag = initializer->openBoxNamed("tag");
  ASSERT_TRUE(tag);
  EXPECT_EQ(tag->length(), 0u);
  EXPECT_TRUE(hiveTagBoxWasDeleted());
  const auto aside = file("tag.hive." + launchId() + ".damaged");
  EXPECT_TRUE(readAll(aside) == tagBytes);
  EXPECT_TRUE(std::filesystem::exists(file("tag.rebuild-floor." + launchId() + ".damaged")));
  EXPECT_FALSE(std::filesystem::exists(file("tag.rebuild-floor")));

  EXPECT_FALSE(initializer->openBoxNamed("bullet"));
  EXPECT_TRUE(std::filesystem::exists(file("bullet.hive")));
  EXPECT_EQ(initializer->checkHiveBoxes(), Names{"bullet"});

  auto reports = events.log->named("hive_open_box_error");
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].properties["box_name"], "tag");
  EXPECT_EQ(reports[0].properties["launch_id"], launchId());
  EXPECT_EQ(reports[0].properties["moved_aside"].size(), 3u);  // data, lock and floor
  EXPECT_EQ(reports[1].properties["box_name"], "bullet");
  EXPECT_FALSE(reports[1].properties.contains("moved_aside"));
  EXPECT_TRUE(analytics->events.empty());
  fa.elapse(rt::Duration::seconds(10));
  EXPECT_EQ(analytics->events.size(), 2u);
  EXPECT_EQ(analytics->events[0].name, "hive_initialization_error");
}

TEST_F(HiveTest, FileSystemErrorsDeleteNothingAndAFullDiskIsRemembered) {
  prepare();
  writeBox("settings", 2);
  for (int error : {EACCES, ENOSPC}) {
    boxstore::testing::setFaultHook([error](std::string_view op, const std::filesystem::path& p) {
      return op == "open" && p.filename() == "settings.hive" ? error : 0;
    });
    fa.run(HiveInitializer::instance()->openHiveBoxes());
    EXPECT_FALSE(HiveInitializer::instance()->openBoxNamed("settings"));
    EXPECT_TRUE(std::filesystem::exists(file("settings.hive")));
    EXPECT_EQ(HiveInitializer::instance()->hasRunOutOfStorage(), error == ENOSPC);
  }
}

TEST_F(HiveTest, ShrunkFileIsReportedOnceTenSecondsAfterThePass) {
  prepare({"notes"});
  writeBox("notes", 5);
  {
    std::ofstream out(file("notes.hive"), std::ios::app | std::ios::binary);
    out << "torn tail bytes";
  }
  fa.run(openDireraAppHiveBoxes({}));
  auto truncations = HiveInitializer::instance()->getBoxTruncations();
  ASSERT_EQ(truncations.size(), 1u);
  EXPECT_EQ(truncations[0].boxName, "notes");
  EXPECT_GT(truncations[0].bytesBefore, truncations[0].bytesAfter);
  EXPECT_TRUE(events.log->named("hive_corruption").empty());
  fa.elapse(rt::Duration::seconds(10));
  auto reports = events.log->named("hive_corruption");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].properties["event_type"], "box_truncated");
  EXPECT_GT(reports[0].properties["bytes_lost"].get<int64_t>(), 0);
  EXPECT_EQ(reports[0].properties["build_num"], "812");
}

TEST_F(HiveTest, PrepareFailureIsReportedAndLeavesPreparedFlagFalse) {
  writeText(paths.documents() / "blocked", "a file, not a folder");
  fa.run(prepareDireraAppHive("blocked/boxes"));
  EXPECT_FALSE(direraAppHivePrepared());
  auto reports = events.log->named("hive_error");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].properties["details"], "prepare");
}

TEST_F(HiveTest, SecureBoxWithoutKeyStaysClosedAndIsNeverDeleted) {
  prepare();
  writeBox("secureSettings", 0);
  config.config->remove(kSecureSettingsKeyName);
  fa.run(openDireraAppHiveBoxes({}));
  EXPECT_FALSE(HiveInitializer::instance()->openBoxNamed("secureSettings"));
  EXPECT_TRUE(std::filesystem::exists(file("securesettings.hive")));
  EXPECT_EQ(HiveInitializer::instance()->checkHiveBoxes(), Names{"secureSettings"});
  EXPECT_TRUE(HiveInitializer::instance()->initialized());
}

TEST_F(HiveTest, ReopenEagerlyWaitsForStartedWritesAndOnlyTouchesLazyBoxes) {
  prepare({"notes", "other"});
  fa.run(openDireraAppHiveBoxes({"notes"}));
  auto initializer = HiveInitializer::instance();
  auto otherBefore = initializer->openBoxNamed("other");

  rt::Completer<void> write;
  initializer->recordStartedWrite("notes", write.future());
  auto reopen = initializer->reopenHiveBoxEagerly("notes");
  fa.flushMicrotasks();
  EXPECT_FALSE(reopen.isCompleted());
  EXPECT_TRUE(initializer->reopenInFlight("notes").has_value());
  write.completeError(std::runtime_error("write failed"));
  fa.run(reopen);
  EXPECT_FALSE(initializer->openBoxNamed("notes")->isLazy());
  EXPECT_FALSE(initializer->isBoxLazy("notes"));
  EXPECT_FALSE(initializer->reopenInFlight("notes").has_value());

  fa.run(initializer->reopenHiveBoxEagerly("other"));
  EXPECT_EQ(initializer->openBoxNamed("other"), otherBefore);
}

TEST_F(HiveTest, DeleteAllAndReopenStartsFromEmptyBoxes) {
  prepare({"notes"});
  writeBox("notes", 4);
  writeText(file("tag.rebuild-attempts"), "1 812");
  fa.run(openDireraAppHiveBoxes({}));
  ASSERT_EQ(*HiveInitializer::instance()->hiveLengthOf("notes"), 4u);
  HiveInitializer::instance()->deleteAllBoxesFromDisk();
  EXPECT_FALSE(HiveInitializer::instance()->openBoxNamed("notes"));
  EXPECT_FALSE(std::filesystem::exists(file("tag.rebuild-attempts")));
  fa.run(HiveInitializer::instance()->reopenBoxesAfterFilesReplaced());
  EXPECT_EQ(*HiveInitializer::instance()->hiveLengthOf("notes"), 0u);
  fa.run(HiveInitializer::instance()->flushAllOpenHiveBoxes());
}

TEST_F(HiveTest, LegacyTypesInSettingsAreFoundAndReportedNotDeleted) {
  auto month = std::make_shared<Month>();
  boxstore::ValueMap keyedByMonth;
  keyedByMonth.set(boxstore::Value(month), boxstore::Value(1));
  EXPECT_EQ(checkValueUsesDeprecatedType(boxstore::Value(keyedByMonth)), "Month");
  EXPECT_EQ(checkValueUsesDeprecatedType(boxstore::Value(boxstore::List{"a", "b"})), std::nullopt);
  EXPECT_EQ(checkValueUsesDeprecatedType(boxstore::Value(boxstore::List{"a", boxstore::Value(BirdRarity::rare)})),
            "BirdRarity");

  prepare();
  fa.run(openDireraAppHiveBoxes({}));
  auto settings = std::dynamic_pointer_cast<boxstore::Box>(HiveInitializer::instance()->openBoxNamed("settings"));
  settings->put("old", boxstore::Value(keyedByMonth));
  settings->put("fine", "text");
  fa.run(checkForSettingsUsingDeprecatedTypes());
  ASSERT_EQ(analytics->events.size(), 1u);
  EXPECT_EQ(analytics->events[0].properties["removed_settings_by_box"]["settings"], nlohmann::ordered_json({"old"}));
  EXPECT_EQ(events.log->named("delete_deprecated_settings").size(), 1u);
  EXPECT_TRUE(settings->containsKey("old"));
}

TEST_F(HiveTest, CanIgnoreDeprecatedBoxesBucketsByAccountId) {
  ScopedFakePreferences prefs;
  ScopedFakeStaffStatus staff(false);
  const int bucket = static_cast<int>(stableStringHash("acc-1") % 100);
  struct Case {
    int percent;
    bool employee;
    bool expected;
  };
  for (const Case& c :
       {Case{-1, true, false}, Case{0, true, true}, Case{bucket, false, false}, Case{bucket + 1, false, true}}) {
    staff.status->employee = c.employee;
    fa.run(setCanIgnoreDeprecatedBoxes(c.percent));
    EXPECT_EQ(prefs.defaults->getBool("canIgnoreDeprecatedBoxes"), c.expected) << c.percent;
  }
}

}  // namespace
}  // namespace direra::testing
