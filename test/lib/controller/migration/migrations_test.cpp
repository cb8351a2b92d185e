#include "lib/controller/migration/migrations.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "lib/model/settings/direra_settings_manager.h"
#include "test/lib/settings/settings_test_support.h"
#include "test/support/fake_feature_flags.h"
#include "test/support/fake_performance_tracer.h"
#include "test/support/fake_preferences_store.h"
#include "test/support/fake_server_event_log.h"
#include "test/support/log_capture.h"

namespace direra {
namespace {

using K = DireraSettingType;

TEST(MigrationList, TwentyThreeEntriesInTheirFixedOrder) {
  const auto& list = allMigrations();
  ASSERT_EQ(list.size(), 23u);
  EXPECT_EQ(list[0].id(), "2026_06_10_cleanup_social_goal_micropets_ended_survey_notifs");
  EXPECT_EQ(list[11].id(), "2026_08_26_baseline_native_widget_install_snapshot");
  // Entries sharing a day keep the list's order.
  EXPECT_EQ(list[16].id(), "2026_10_02_cleanup_per_friend_challenge_notif_avatars");
  EXPECT_EQ(list[17].id(), "2026_10_02_move_personality_change_logs_to_direra_days");
  EXPECT_EQ(list[21].id(), "2026_11_25_move_guided_skill_reminders_to_notifs");
  EXPECT_EQ(list[22].id(), "2026_11_25_seed_guided_reminder_schedules");
  std::set<std::string> ids;
  for (size_t i = 0; i < list.size(); ++i) {
    ids.insert(list[i].id());
    if (i > 0) {
      EXPECT_FALSE(list[i].date < list[i - 1].date) << list[i].id();
    }
  }
  EXPECT_EQ(ids.size(), 23u);
  EXPECT_EQ(&allMigrations(), &list);  // built once
}

TEST(MigrationList, DayRecordBackfillsFollowTheirFlag) {
  testing::ScopedFeatureFlags flags;
  const auto& list = allMigrations();
  for (size_t i : {4u, 9u}) {
    flags->values.clear();
    EXPECT_TRUE(list[i].shouldRun()) << "no value is not off";
    flags->values["direra_day_backfill_enabled"] = "off";
    EXPECT_FALSE(list[i].shouldRun());
    flags->values["direra_day_backfill_enabled"] = "on";
    EXPECT_TRUE(list[i].shouldRun());
  }
  EXPECT_TRUE(list[3].shouldRun());
}

class MigrationRunner : public ::testing::Test {
 protected:
  MigrationRunner() { resetMigrationLoggingForTesting(); }

  // A copy of the real list with bodies that record their index, failing where told.
  std::vector<Migration> recordingList() {
    std::vector<Migration> list = allMigrations();
    for (size_t i = 0; i < list.size(); ++i) {
      list[i].run = [this, i]() -> rt::Future<void> {
        ran.push_back(i);
        if (failing.count(i)) return rt::Future<void>::error(std::make_exception_ptr(std::runtime_error("disk full")));
        return rt::Future<void>::value();
      };
    }
    return list;
  }
  std::vector<std::string> completed() {
    return direraSettingsManager().getSetting<std::vector<std::string>>(K::completedMigrations);
  }
  std::optional<std::string> marker() { return boxes.fa.run(readNewestMigrationRunThrough()); }
  void run(std::vector<Migration> list) {
    ran.clear();
    boxes.fa.run(runMigrations(std::move(list)));
    boxes.fa.runUntilIdle();
  }

  testing::SettingsBoxesFixture boxes;
  testing::ScopedFakePreferences preferences;
  testing::ScopedFakeServerEventLog events;
  testing::ScopedRecordingPerformanceTracer tracer;
  testing::ScopedFeatureFlags flags;
  std::vector<size_t> ran;
  std::set<size_t> failing;
};

TEST_F(MigrationRunner, FreshInstallRunsEveryEntryInOrder) {
  const auto list = recordingList();
  run(list);
  std::vector<size_t> all;
  for (size_t i = 0; i < 23; ++i) all.push_back(i);
  EXPECT_EQ(ran, all);
  ASSERT_EQ(completed().size(), 23u);
  EXPECT_EQ(completed().front(), list[0].id());
  EXPECT_EQ(marker(), list[22].id());

  auto transactions = tracer->transactionsNamed("migration.run");
  ASSERT_EQ(transactions.size(), 23u);
  EXPECT_EQ(transactions[7]->operation, "app.migration.run");
  EXPECT_EQ(transactions[7]->description, list[7].id());
  EXPECT_EQ(transactions[7]->data["migration_id"], list[7].id());
  EXPECT_EQ(transactions[7]->data["migration_number"], 7);
  EXPECT_EQ(transactions[7]->status, "ok");
  auto sent = events.log->named("migration_run");
  ASSERT_EQ(sent.size(), 23u);
  EXPECT_EQ(sent[3].properties.dump(),
            R"({"migration_id":"2026_07_13_backfill_recurring_goal_snooze_deferrals","migration_number":3,)"
            R"("status":"success"})");
  EXPECT_EQ(sent[3].level, RizizerodadoLogLevel::INFO);
}

TEST_F(MigrationRunner, AFailureHaltsTheRunUntilTheNextLaunch) {
  auto list = recordingList();
  preferences.defaults->setString("newest_migration_run_through", "2026_01_01_older");
  failing = {7};
  test_support::LogCapture logs;
  run(list);
  EXPECT_EQ(ran, (std::vector<size_t>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(completed().size(), 7u);
  EXPECT_EQ(marker(), "2026_01_01_older");

  auto failed = tracer->transactionsNamed("migration.run").back();
  EXPECT_EQ(failed->status, "internal_error");
  EXPECT_TRUE(failed->finished);
  auto sent = events.log->named("migration_run").back();
  EXPECT_EQ(sent.level, RizizerodadoLogLevel::ERROR);
  EXPECT_EQ(sent.properties["status"], "failure");
  EXPECT_EQ(sent.properties["migration_number"], 7);
  EXPECT_EQ(sent.properties["error"], "disk full");
  EXPECT_TRUE(sent.properties.contains("stack_trace"));
  auto records = logs.handler->recordsContaining(
      "Migration \"2026_08_04_remove_duplicate_challenge_goal_bullets\" failed; halting. The batch resumes here on "
      "the next launch.");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_TRUE(records[0].hasError);

  // The next launch resumes at the failed entry.
  failing.clear();
  run(list);
  std::vector<size_t> rest;
  for (size_t i = 7; i < 23; ++i) rest.push_back(i);
  EXPECT_EQ(ran, rest);
  EXPECT_EQ(marker(), list[22].id());
}

TEST_F(MigrationRunner, EverythingCompletedRunsNothingAndRewritesTheMarker) {
  auto list = recordingList();
  run(list);
  preferences.defaults->remove("newest_migration_run_through");
  auto before = tracer->transactions.size();
  run(list);
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(tracer->transactions.size(), before);
  EXPECT_EQ(marker(), list[22].id());
}

TEST_F(MigrationRunner, AConditionLaterTrueRunsThenInCompletionOrder) {
  auto list = recordingList();
  flags->values["direra_day_backfill_enabled"] = "off";
  run(list);
  EXPECT_EQ(std::count(ran.begin(), ran.end(), 4u) + std::count(ran.begin(), ran.end(), 9u), 0);
  EXPECT_EQ(marker(), list[22].id());  // written even with entries skipped by their condition

  flags->values.clear();
  run(list);
  EXPECT_EQ(ran, (std::vector<size_t>{4, 9}));
  auto ids = completed();
  ASSERT_EQ(ids.size(), 23u);
  EXPECT_EQ(ids[21], list[4].id());
  EXPECT_EQ(ids[22], list[9].id());
}

TEST_F(MigrationRunner, AnEntryWithoutItsBodyStaysPendingAndHoldsBackTheMarker) {
  auto list = recordingList();
  list[5].run = nullptr;
  test_support::LogCapture logs;
  run(list);
  run(list);
  EXPECT_EQ(ran, std::vector<size_t>{});  // the second run had only the missing body left
  auto ids = completed();
  EXPECT_EQ(ids.size(), 22u);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), list[5].id()), 0);
  EXPECT_EQ(marker(), std::nullopt);
  EXPECT_EQ(logs.handler->recordsContaining(list[5].id()).size(), 1u);  // once per launch

  // The build that has the body runs it, and the marker follows.
  run(recordingList());
  EXPECT_EQ(ran, std::vector<size_t>{5});
  EXPECT_EQ(marker(), list[22].id());
}

TEST_F(MigrationRunner, TheRealListRunsOnlyTheBodiesThisBuildHas) {
  boxes.fa.run(runPendingMigrations());
  boxes.fa.runUntilIdle();
  EXPECT_EQ(completed(), std::vector<std::string>{"2026_10_06_clear_missing_recurring_goal_parents"});
  EXPECT_EQ(marker(), std::nullopt);
}

TEST_F(MigrationRunner, SkippedWhileTheSettingsBoxIsClosed) {
  test_support::LogCapture logs;
  boxes.store.closeAll();
  run(recordingList());
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(marker(), std::nullopt);
  EXPECT_EQ(logs.handler->recordsContaining("Settings box not open").size(), 1u);
}

TEST_F(MigrationRunner, AnEmptyListWritesNoMarker) {
  run({});
  EXPECT_EQ(marker(), std::nullopt);
}

TEST_F(MigrationRunner, AMarkerThatCannotBeWrittenIsLoggedAndIgnored) {
  preferences.store->failWith(std::make_exception_ptr(std::runtime_error("no defaults")));
  test_support::LogCapture logs;
  run(recordingList());
  EXPECT_EQ(completed().size(), 23u);
  EXPECT_EQ(logs.handler->recordsContaining("Could not record the newest migration run through: no defaults").size(), 1u);
}

}  // namespace
}  // namespace direra
