#include "lib/app/startup/perf_monitored_step.h"

#include <gtest/gtest.h>

#include "lib/app/startup/app_init_step_recorder.h"
#include "lib/util/test_mode/maestro_test_mode.h"
#include "platform/cloud/error_reporting.h"
#include "test/support/fake_async.h"
#include "test/support/fake_performance_tracer.h"
#include "test/support/log_capture.h"

namespace direra {
namespace {

using rt::Duration;
using testing::RecordedSpan;

class PerfMonitoredStepTest : public ::testing::Test {
 protected:
  void SetUp() override { cloud::ErrorReporting::instance().clear(); }

  // A step that records when it started (fake microseconds) and takes `d`.
  PerfMonitoredStep timed(std::string name, Duration d, PerfMonitoredStepOptions options = {}) {
    return PerfMonitoredStep(
        name,
        [this, name, d] {
          startedAt[name] = fa.nowMicros();
          return rt::delayed(d);
        },
        options);
  }
  PerfMonitoredStep failing(std::string name, std::exception_ptr error, PerfMonitoredStepOptions options = {}) {
    return PerfMonitoredStep(name, [error] { return rt::Future<void>::error(error); }, options);
  }
  AppInitStepResult& result(const std::string& name) {
    for (auto& r : recorder->results()) {
      if (r->name == name) return *r;
    }
    throw std::logic_error("no result " + name);
  }
  int64_t sinceStart(const std::string& name) { return startedAt.at(name) - start; }

  rt::testing::FakeAsync fa;
  int64_t start = fa.nowMicros();
  testing::ScopedRecordingPerformanceTracer tracer;
  test_support::LogCapture logs;
  std::shared_ptr<AppInitStepRecorder> recorder = std::make_shared<AppInitStepRecorder>();
  std::map<std::string, int64_t> startedAt;
};

TEST_F(PerfMonitoredStepTest, AnAwaitedStepWithoutATimeOutIsCutAtOneSecondAndTheNextStepStartsThen) {
  std::vector<PerfMonitoredItem> items;
  items.emplace_back(timed("slow", Duration::milliseconds(1500)));
  items.emplace_back(timed("next", Duration::zero()));
  fa.run(runPerfMonitoredSteps(std::move(items), {.recorder = recorder}));

  EXPECT_EQ(result("slow").status, AppInitStepStatus::timedOut);
  EXPECT_EQ(result("slow").durationMs, 1000);
  EXPECT_EQ(sinceStart("next"), 1000000);
  ASSERT_TRUE(result("slow").error);
  try {
    std::rethrow_exception(result("slow").error);
  } catch (const PerfMonitoredStepTimeoutException& e) {
    EXPECT_EQ(e.message(), "Step slow timed out after 0:00:01.000000");
    EXPECT_EQ(std::string(e.what()), "PerfMonitoredStepTimeoutException: Step slow timed out after 0:00:01.000000");
  }
  EXPECT_EQ(result("next").status, AppInitStepStatus::success);
  EXPECT_EQ(logs.handler->recordsContaining("Failed to process step slow").size(), 1u);
  // A time-out is logged and recorded, never captured as an error event.
  EXPECT_TRUE(cloud::ErrorReporting::instance().events().empty());
}

TEST_F(PerfMonitoredStepTest, TheTimeOutFollowsTheStepLimitAndBarriersAndPlainValuesAreNeverCut) {
  std::vector<PerfMonitoredItem> items;
  items.emplace_back(timed("barrier", Duration::seconds(40), {.timeout = Duration::seconds(30), .isBarrier = true}));
  items.emplace_back(timed("tenSeconds", Duration::seconds(12), {.timeout = Duration::seconds(10)}));
  items.emplace_back(PerfMonitoredStep("plain", [] { return 42; }));
  items.emplace_back(timed("after", Duration::zero()));
  fa.run(runPerfMonitoredSteps(std::move(items), {.recorder = recorder}));

  EXPECT_EQ(result("barrier").status, AppInitStepStatus::success);
  EXPECT_EQ(result("barrier").durationMs, 40000);
  EXPECT_EQ(result("tenSeconds").status, AppInitStepStatus::timedOut);
  EXPECT_EQ(result("plain").status, AppInitStepStatus::success);
  EXPECT_EQ(sinceStart("after"), 50000000);
}

TEST_F(PerfMonitoredStepTest, AGroupWaitsForEveryMemberAndOneFailureLeavesTheOthersSucceeding) {
  std::vector<PerfMonitoredStep> group = {timed("a", Duration::milliseconds(300)),
                                          failing("b", std::make_exception_ptr(std::runtime_error("broken"))),
                                          timed("c", Duration::milliseconds(800))};
  std::vector<PerfMonitoredItem> items;
  items.emplace_back(std::move(group));
  items.emplace_back(timed("next", Duration::zero()));
  fa.run(runPerfMonitoredSteps(std::move(items), {.recorder = recorder}));

  EXPECT_EQ(result("a").status, AppInitStepStatus::success);
  EXPECT_EQ(result("b").status, AppInitStepStatus::failure);
  EXPECT_EQ(result("c").status, AppInitStepStatus::success);
  EXPECT_EQ(sinceStart("a"), 0);
  EXPECT_EQ(sinceStart("c"), 0);
  EXPECT_EQ(sinceStart("next"), 800000);
  // A failure, unlike a time-out, is captured.
  EXPECT_EQ(cloud::ErrorReporting::instance().events().size(), 1u);
}

TEST_F(PerfMonitoredStepTest, ABackgroundStepIsNotAwaitedAndItsLateFailureIsStillRecordedAndLogged) {
  std::vector<PerfMonitoredItem> items;
  items.emplace_back(PerfMonitoredStep(
      "background",
      [] { return rt::delayed(Duration::seconds(5)).then([] { throw std::runtime_error("late"); }); },
      {.skipAsyncAwait = true}));
  items.emplace_back(timed("next", Duration::zero()));
  fa.run(runPerfMonitoredSteps(std::move(items), {.recorder = recorder}));
  EXPECT_EQ(sinceStart("next"), 0);
  EXPECT_EQ(result("background").status, AppInitStepStatus::pending);
  EXPECT_FALSE(recorder->shouldReport());

  fa.elapse(Duration::seconds(5));
  EXPECT_EQ(result("background").status, AppInitStepStatus::failure);
  EXPECT_EQ(logs.handler->recordsContaining("Failed to process step background").size(), 1u);
  EXPECT_FALSE(recorder->shouldReport());  // background steps never call for a report
  // Its own transaction, named after it.
  ASSERT_EQ(tracer->transactionsNamed("background").size(), 1u);
  EXPECT_EQ(tracer->transactionsNamed("background")[0]->status, "internal_error");
}

TEST_F(PerfMonitoredStepTest, ARunOwnsItsTransactionOnlyWhenNoSpanIsCurrent) {
  std::vector<PerfMonitoredItem> items;
  items.emplace_back(timed("one", Duration::zero()));
  fa.run(runPerfMonitoredSteps(std::move(items), {.transactionName = "app.initialize_before_app"}));
  auto own = tracer->transactionsNamed("app.initialize_before_app");
  ASSERT_EQ(own.size(), 1u);
  EXPECT_TRUE(own[0]->finished);
  ASSERT_EQ(own[0]->children.size(), 1u);
  EXPECT_EQ(own[0]->children[0]->name, "one");
  EXPECT_EQ(own[0]->children[0]->operation, "app.step");

  auto outer = std::make_shared<RecordedSpan>("outer", "ui.load");
  tracer->current = outer;
  std::vector<PerfMonitoredItem> more;
  PerfMonitoredStep checksCurrent("checks", [this] {
    // The step's span is the current span while it runs.
    ASSERT_TRUE(tracer->current);
    EXPECT_EQ(tracer->current->name, "checks");
  });
  more.emplace_back(checksCurrent);
  fa.run(runPerfMonitoredSteps(std::move(more)));
  EXPECT_EQ(outer->children.size(), 1u);
  EXPECT_FALSE(outer->finished);
  EXPECT_EQ(tracer->current, outer);  // restored after the step
  EXPECT_EQ(tracer->transactions.size(), 1u);
}

TEST_F(PerfMonitoredStepTest, OnlyTheIsolationErrorEndsARunAndTheTransactionIsFinishedFirst) {
  std::vector<PerfMonitoredItem> items;
  items.emplace_back(failing("ordinary", std::make_exception_ptr(std::runtime_error("ordinary"))));
  items.emplace_back(failing("isolation", std::make_exception_ptr(MaestroIsolationException("production"))));
  items.emplace_back(timed("never", Duration::zero()));
  auto run = runPerfMonitoredSteps(std::move(items), {.recorder = recorder});
  EXPECT_THROW(fa.run(run), MaestroIsolationException);
  EXPECT_FALSE(startedAt.count("never"));
  auto own = tracer->transactionsNamed("app.run_perf_monitored_steps");
  ASSERT_EQ(own.size(), 1u);
  EXPECT_TRUE(own[0]->finished);
  EXPECT_EQ(own[0]->status, "internal_error");
  EXPECT_EQ(result("ordinary").status, AppInitStepStatus::failure);
  EXPECT_EQ(result("isolation").status, AppInitStepStatus::failure);
}

TEST_F(PerfMonitoredStepTest, ASynchronousThrowIsAFailedStep) {
  std::vector<PerfMonitoredItem> items;
  items.emplace_back(PerfMonitoredStep("throws", []() -> int { throw std::runtime_error("sync"); }));
  items.emplace_back(timed("next", Duration::zero()));
  fa.run(runPerfMonitoredSteps(std::move(items), {.recorder = recorder}));
  EXPECT_EQ(result("throws").status, AppInitStepStatus::failure);
  EXPECT_EQ(result("next").status, AppInitStepStatus::success);
}

}  // namespace
}  // namespace direra
