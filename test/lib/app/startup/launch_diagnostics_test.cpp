#include "lib/app/startup/launch_diagnostics.h"

#include <gtest/gtest.h>

#include "lib/app/startup/app_init_step_recorder.h"
#include "lib/app/startup/launch_sequence.h"
#include "lib/app/startup/local_stores_gate.h"
#include "lib/data/hive/hive_neighbours.h"
#include "lib/data/marlune/neighbours/launch_diagnostics.h"
#include "test/support/fake_async.h"
#include "test/support/fake_build_number.h"
#include "test/support/fake_server_event_log.h"
#include "test/support/log_capture.h"
#include "test/support/scripted_launch_neighbours.h"

namespace direra {
namespace {

using rt::Duration;

class LaunchDiagnosticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppInitStepRecorder::clearCurrentForTesting();
    foundation::AppLifecycle::instance().handleAppLifecycleStateChanged(foundation::AppLifecycleState::resumed);
    markLaunchStarted();
  }
  void TearDown() override { AppInitStepRecorder::clearCurrentForTesting(); }

  rt::testing::FakeAsync fa;
  testing::ScopedFakeServerEventLog events;
  testing::ScopedLaunchNeighbours neighbours;
  testing::ScopedFakeBuildNumber build{"812"};
  test_support::LogCapture logs;
};

TEST_F(LaunchDiagnosticsTest, EventsCarryTheLaunchContextInOrder) {
  neighbours->employee = true;
  fa.elapse(Duration::milliseconds(250));
  fa.run(logLaunchDiagnostic("marlune_write_failed", {{"box", "bullet"}}));
  auto sent = events.log->named("marlune_write_failed");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].level, RizizerodadoLogLevel::WARNING);
  EXPECT_EQ(sent[0].properties.dump(),
            R"({"box":"bullet","ms_since_launch":250,"init_step":null,"lifecycle_state":"resumed",)"
            R"("is_debug_build":false,"is_employee":true,"platform":"iOS","build_number":"812"})");
}

TEST_F(LaunchDiagnosticsTest, TheInitStepFollowsTheRecorder) {
  auto recorder = std::make_shared<AppInitStepRecorder>();
  recorder->begin();
  recorder->recordStarted("openDireraAppHiveBoxes", false);
  recorder->recordStarted("runPendingMigrations", true);  // background steps are not the current step
  EXPECT_EQ(fa.run(launchDiagnosticsContext())["init_step"], "openDireraAppHiveBoxes");
  recorder->finish();
  EXPECT_EQ(fa.run(launchDiagnosticsContext())["init_step"], "done");
}

TEST_F(LaunchDiagnosticsTest, TheCallerNamesSixFramesOutsideThisFileAndTheCaller) {
  fa.run(logLaunchDiagnostic("day_record_repair", {}, "TestBody"));
  auto sent = events.log->named("day_record_repair");
  ASSERT_EQ(sent.size(), 1u);
  auto caller = sent[0].properties["caller"].get<std::string>();
  ASSERT_FALSE(caller.empty());
  EXPECT_NE(caller[0], '#');
  size_t parts = 1;
  for (size_t at = caller.find(" | "); at != std::string::npos; at = caller.find(" | ", at + 3)) ++parts;
  EXPECT_LE(parts, 6u);
  EXPECT_EQ(caller.find("TestBody"), std::string::npos) << caller;
  EXPECT_EQ(caller.find("logLaunchDiagnostic"), std::string::npos) << caller;
}

TEST_F(LaunchDiagnosticsTest, AFailedSendIsLoggedAsAWarningAndNeverThrown) {
  events.log->failure = std::make_exception_ptr(std::runtime_error("offline"));
  EXPECT_NO_THROW(fa.run(logLaunchDiagnostic("marlune_write_skipped", {})));
  EXPECT_EQ(logs.handler->recordsContaining("Failed to report marlune_write_skipped: offline").size(), 1u);
}

TEST_F(LaunchDiagnosticsTest, InstallingPutsTheLaunchContextAndTheSettlementBehindTheDataLayersSlots) {
  auto previousDiagnostics = InstalledLaunchDiagnostics::get();
  auto previousNeighbours = InstalledHiveLaunchNeighbours::get();
  installLaunchSequenceServices();
  installLaunchSequenceServices();  // once is enough; a second call changes nothing

  InstalledLaunchDiagnostics::get()->logLaunchDiagnostic("marlune_write_failed", {{"box", "tag"}}, "");
  fa.flushMicrotasks();
  ASSERT_EQ(events.log->named("marlune_write_failed").size(), 1u);
  EXPECT_TRUE(events.log->named("marlune_write_failed")[0].properties.contains("ms_since_launch"));

  resetLocalStoresGateForTesting();
  armLocalStoresSettled();
  auto settled = InstalledHiveLaunchNeighbours::get()->localStoresSettled();
  fa.flushMicrotasks();
  EXPECT_FALSE(settled.isCompleted());
  markLocalStoresSettled();
  fa.flushMicrotasks();
  EXPECT_TRUE(settled.isCompleted());
  resetLocalStoresGateForTesting();

  InstalledLaunchDiagnostics::set(previousDiagnostics);
  InstalledHiveLaunchNeighbours::set(previousNeighbours);
}

}  // namespace
}  // namespace direra
