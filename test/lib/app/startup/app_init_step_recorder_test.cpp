#include "lib/app/startup/app_init_step_recorder.h"

#include <gtest/gtest.h>

#include "lib/app/startup/local_stores_gate.h"
#include "test/support/fake_async.h"
#include "test/support/fake_feature_flags.h"
#include "test/support/fake_server_event_log.h"
#include "test/support/log_capture.h"

namespace direra {
namespace {

using rt::Duration;

class AppInitReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetLocalStoresGateForTesting();
    foundation::AppLifecycle::instance().handleAppLifecycleStateChanged(foundation::AppLifecycleState::resumed);
    recorder->begin();
  }
  void TearDown() override {
    recorder->finish();
    AppInitStepRecorder::clearCurrentForTesting();
  }
  std::vector<testing::SentServerEvent> reports() { return events.log->named("app_init_incomplete"); }

  rt::testing::FakeAsync fa;
  testing::ScopedFakeServerEventLog events;
  testing::ScopedFeatureFlags flags;
  test_support::LogCapture logs;
  std::shared_ptr<AppInitStepRecorder> recorder = std::make_shared<AppInitStepRecorder>();
};

TEST_F(AppInitReportTest, AnOverallTimeOutWithoutFailedStepsSendsTheReportInItsKeyOrder) {
  recorder->recordStarted("first", false);
  fa.elapse(Duration::milliseconds(20));
  recorder->recordSettled("first", AppInitStepStatus::success);
  recorder->recordStarted("stuck", false);
  recorder->overallTimedOut = true;
  fa.run(maybeLogAppInitReport(recorder, Duration::milliseconds(30250)));

  ASSERT_EQ(reports().size(), 1u);
  auto sent = reports();
  auto& report = sent[0];
  EXPECT_EQ(report.level, RizizerodadoLogLevel::ERROR);
  EXPECT_EQ(report.properties.dump(),
            R"({"overall_timed_out":true,"init_error":null,"last_completed_step":"first","last_started_step":"stuck",)"
            R"("step_count":2,"failed_step_count":0,"init_duration_ms":30250,"failed_steps":[],)"
            R"("waits_for_local_stores":null,"lazy_box_count":null,)"
            R"("lifecycle_state_at_init_start":"resumed","backgrounded_during_init":false,"ms_to_first_background":null})");
}

TEST_F(AppInitReportTest, AFailedStepIsSentWithItsTruncatedErrorAndCutTrace) {
  std::string trace;
  for (int i = 0; i < 20; ++i) trace += "#" + std::to_string(i) + " frame\n";
  recorder->recordStarted("broken", false);
  fa.elapse(Duration::milliseconds(7));
  recorder->recordSettled("broken", AppInitStepStatus::failure,
                          std::make_exception_ptr(std::runtime_error(std::string(501, 'x'))), trace);
  fa.run(maybeLogAppInitReport(recorder, Duration::seconds(2)));

  ASSERT_EQ(reports().size(), 1u);
  auto step = reports()[0].properties["failed_steps"][0];
  EXPECT_TRUE(step.dump().starts_with(R"({"name":"broken","status":"failure","duration_ms":7,"error":)")) << step.dump();
  EXPECT_EQ(step["error"], std::string(500, 'x') + "…");
  EXPECT_EQ(step["stack_trace"].get<std::string>().substr(step["stack_trace"].get<std::string>().size() - 13),
            "#14 frame\n…");
  EXPECT_EQ(reports()[0].properties["failed_step_count"], 1);
}

TEST_F(AppInitReportTest, NoReportWhenOnlyABackgroundStepFailedOrWhenReportingIsSwitchedOff) {
  recorder->recordStarted("background", true);
  recorder->recordSettled("background", AppInitStepStatus::failure, std::make_exception_ptr(std::runtime_error("x")));
  EXPECT_FALSE(recorder->shouldReport());
  fa.run(maybeLogAppInitReport(recorder, Duration::seconds(1)));
  EXPECT_TRUE(reports().empty());

  recorder->recordStarted("foreground", false);
  recorder->recordSettled("foreground", AppInitStepStatus::timedOut);
  flags->on.insert("disable_app_init_failure_logging");
  EXPECT_TRUE(recorder->shouldReport());
  fa.run(maybeLogAppInitReport(recorder, Duration::seconds(1)));
  EXPECT_TRUE(reports().empty());
}

TEST_F(AppInitReportTest, TextsAndTracesAreCutAtTheirLimits) {
  struct Case {
    std::string text;
    std::string cut;
  };
  std::string lines15, lines16;
  for (int i = 0; i < 15; ++i) lines15 += (i ? "\n" : "") + std::string("line");
  lines16 = lines15 + "\nline";
  EXPECT_EQ(truncateReportText(std::string(500, 'a')), std::string(500, 'a'));
  EXPECT_EQ(truncateReportText(std::string(501, 'a')), std::string(500, 'a') + "…");
  // UTF-16 units: 250 emoji are 500 units and stay whole; one more is cut after 250.
  std::string emoji;
  for (int i = 0; i < 251; ++i) emoji += "😀";
  EXPECT_EQ(truncateReportText(emoji), emoji.substr(0, 250 * 4) + "…");
  EXPECT_EQ(truncateReportStackTrace(lines15), lines15);
  EXPECT_EQ(truncateReportStackTrace(lines16), lines15 + "\n…");
}

TEST_F(AppInitReportTest, SettlementsGoToTheNewestPendingResultOfThatName) {
  recorder->recordStarted("twice", false);
  recorder->recordStarted("twice", false);
  recorder->recordSettled("twice", AppInitStepStatus::failure);
  recorder->recordSettled("twice", AppInitStepStatus::success);
  recorder->recordSettled("twice", AppInitStepStatus::failure);  // nothing pending: ignored
  recorder->recordSettled("unknown", AppInitStepStatus::failure);
  ASSERT_EQ(recorder->results().size(), 2u);
  EXPECT_EQ(recorder->results()[0]->status, AppInitStepStatus::success);
  EXPECT_EQ(recorder->results()[1]->status, AppInitStepStatus::failure);
  EXPECT_EQ(recorder->lastCompletedStep(), "twice");
}

TEST_F(AppInitReportTest, TheFirstBackgroundingIsKept) {
  auto& lifecycle = foundation::AppLifecycle::instance();
  fa.elapse(Duration::milliseconds(120));
  lifecycle.handleAppLifecycleStateChanged(foundation::AppLifecycleState::inactive);
  lifecycle.handleAppLifecycleStateChanged(foundation::AppLifecycleState::hidden);
  fa.elapse(Duration::milliseconds(500));
  lifecycle.handleAppLifecycleStateChanged(foundation::AppLifecycleState::resumed);
  lifecycle.handleAppLifecycleStateChanged(foundation::AppLifecycleState::paused);
  auto payload = recorder->lifecyclePayload();
  EXPECT_EQ(payload["backgrounded_during_init"], true);
  EXPECT_EQ(payload["ms_to_first_background"], 120);
  lifecycle.handleAppLifecycleStateChanged(foundation::AppLifecycleState::resumed);
}

TEST_F(AppInitReportTest, AFailedSendIsLoggedAndNeverThrown) {
  class FailingLog final : public ServerEventLog {
   public:
    rt::Future<void> logEventToRizizerodado(std::string, nlohmann::ordered_json, RizizerodadoLogLevel,
                                            double) override {
      return rt::Future<void>::error(std::runtime_error("offline"));
    }
  };
  auto previous = InstalledServerEventLog::set(std::make_shared<FailingLog>());
  recorder->initError = std::make_exception_ptr(std::runtime_error("bring-up"));
  fa.run(maybeLogAppInitReport(recorder, Duration::seconds(1)));
  InstalledServerEventLog::set(previous);
  EXPECT_EQ(logs.handler->recordsContaining("Failed to log app init report").size(), 1u);
}

}  // namespace
}  // namespace direra
