#include "lib/app/error_reporting_setup.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "lib/app/process_flags.h"
#include "lib/util/performance_tracer.h"
#include "test/support/fake_app_config.h"
#include "test/support/fake_util_sources.h"

namespace direra {
namespace {

using testing::ScopedRandomSource;

class FakeReportingSources final : public ErrorReportingSources {
 public:
  bool isEmployeeAccount() override {
    if (staffThrows) throw std::runtime_error("staff unknown");
    return employee;
  }
  std::optional<double> samplingRate() override { return rate; }
  std::string accountId() override {
    if (accountThrows) throw std::runtime_error("settings closed");
    return account;
  }
  bool employee = false;
  bool staffThrows = false;
  std::optional<double> rate;
  std::string account = "acct-1";
  bool accountThrows = false;
};

class ErrorReportingSetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hub().clear();
    previousSources = InstalledErrorReportingSources::set(sources);
    config.set("API_SERVER_HOST", "api.example.test");
    initializeSentry();
  }
  void TearDown() override {
    hub().clear();
    InstalledErrorReportingSources::set(previousSources);
    InstalledPerformanceTracer::set(nullptr);
    setAnonymizedBackupProcessActive(false);
  }
  static cloud::ErrorReporting& hub() { return cloud::ErrorReporting::instance(); }
  void capture(cloud::ReportLevel level = cloud::ReportLevel::error) {
    hub().captureException(std::make_exception_ptr(std::runtime_error("boom")), std::nullopt,
                           [level](cloud::Scope& scope) { scope.setLevel(level); });
  }

  std::shared_ptr<FakeReportingSources> sources = std::make_shared<FakeReportingSources>();
  std::shared_ptr<ErrorReportingSources> previousSources;
  testing::ScopedAppConfig config;
  ScopedRandomSource random;
};

TEST_F(ErrorReportingSetupTest, OptionsFollowTheTableAndTheRendererIsTagged) {
  auto options = hub().options();
  EXPECT_TRUE(hub().isEnabled());
  EXPECT_EQ(options.environment, "production");
  EXPECT_EQ(options.sampleRate, 1.0);
  EXPECT_EQ(options.profilesSampleRate, 0.0);
  EXPECT_FALSE(options.captureFailedRequests);
  EXPECT_FALSE(options.enableUserInteractionBreadcrumbs);
  EXPECT_TRUE(options.attachThreads);
  EXPECT_FALSE(options.enableNativeCrashHandling);
  EXPECT_FALSE(options.anrEnabled);
  EXPECT_EQ(options.anrTimeoutIntervalMs, 10000);
  EXPECT_FALSE(options.enableWatchdogTerminationTracking);
  EXPECT_EQ(options.autoSessionTrackingIntervalMs, 30000);
  EXPECT_EQ(options.replayOnErrorSampleRate, 0.0);
  EXPECT_EQ(hub().tags().at("renderer"), "cairo");
  // Not configured here: an empty DSN, never a built-in one.
  EXPECT_EQ(options.dsn, "");
}

TEST_F(ErrorReportingSetupTest, ErrorEventsAreSampledUnlessStaff) {
  // Non-staff without a rate: kept below 0.001 only.
  random->doubles = {0.0009, 0.0011};
  capture();
  capture();
  ASSERT_EQ(hub().events().size(), 1u);
  EXPECT_EQ(hub().events()[0].tags->at("is_employee_account"), "false");
  EXPECT_EQ(hub().events()[0].user->id, "acct-1");

  // The user's own rate replaces the default.
  sources->rate = 0.5;
  random->doubles = {0.4};
  capture();
  EXPECT_EQ(hub().events().size(), 2u);

  // Staff always pass, without a draw.
  sources->employee = true;
  capture();
  ASSERT_EQ(hub().events().size(), 3u);
  EXPECT_EQ(hub().events()[2].tags->at("is_employee_account"), "true");

  // An unknown staff status skips the sampling and leaves the tags alone.
  sources->staffThrows = true;
  capture();
  ASSERT_EQ(hub().events().size(), 4u);
  EXPECT_FALSE(hub().events()[3].tags->contains("is_employee_account"));
}

TEST_F(ErrorReportingSetupTest, BeforeSendDropsFatalAndSetsTheUser) {
  sources->employee = true;
  capture(cloud::ReportLevel::fatal);
  EXPECT_TRUE(hub().events().empty());

  sources->account = "";
  capture();
  sources->account = "acct-2";
  sources->accountThrows = true;
  capture();
  auto events = hub().events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_FALSE(events[0].user.has_value());
  EXPECT_FALSE(events[1].user.has_value());
}

TEST_F(ErrorReportingSetupTest, TransactionsKeepEveryHttpSpanButTheEventLogs) {
  sources->employee = true;  // sampled at 1.0
  auto tracer = InstalledPerformanceTracer::get();
  auto transaction = tracer->startTransaction("app.initialize_before_app", "app.init");
  struct SpanCase {
    const char* operation;
    const char* url;
  };
  for (auto [operation, url] : {SpanCase{"http.client", "https://api.example.test/util/logEventMulti"},
                                SpanCase{"http.client", "https://api.example.test/util/logEventsToTable"},
                                SpanCase{"http.client", "https://api.example.test/friends/list"},
                                SpanCase{"http.client", "https://other.example.test/util/logEventMulti"},
                                SpanCase{"serialize.http.client", "https://api.example.test/friends/list"},
                                SpanCase{"app.step", ""}}) {
    auto span = transaction->startChild(operation, std::string("to ") + url);
    span->setData("url", url);
    span->finish("ok");
  }
  auto unfinished = transaction->startChild("http.client", "still running");
  transaction->finish("ok");
  // A child of a finished transaction records nothing.
  transaction->startChild("late", "")->finish();

  auto sent = hub().transactions();
  ASSERT_EQ(sent.size(), 1u);
  std::vector<std::string> kept;
  for (const auto& span : sent[0].spans) kept.push_back(span.description);
  EXPECT_EQ(kept, (std::vector<std::string>{"to https://api.example.test/friends/list",
                                            "to https://other.example.test/util/logEventMulti", "to "}));
  EXPECT_EQ(sent[0].spans[0].status, "ok");
  EXPECT_EQ(sent[0].spans[0].parentSpanId, sent[0].context.spanId);
  EXPECT_EQ(sent[0].tags->at("is_employee_account"), "true");
  EXPECT_EQ(sent[0].user->id, "acct-1");
  EXPECT_EQ(sent[0].name, "app.initialize_before_app");
}

TEST_F(ErrorReportingSetupTest, TransactionsAreSampledAndSampledOutOnesRecordNothing) {
  random->doubles = {0.00005, 0.5};
  auto kept = InstalledPerformanceTracer::get()->startTransaction("a", "op");
  auto dropped = InstalledPerformanceTracer::get()->startTransaction("b", "op");
  dropped->startChild("child", "")->finish();
  kept->finish();
  dropped->finish();
  ASSERT_EQ(hub().transactions().size(), 1u);
  EXPECT_EQ(hub().transactions()[0].name, "a");
  EXPECT_FALSE(dropped->cloudSpan()->context().traceId.find_first_not_of('0') != std::string::npos);
}

TEST_F(ErrorReportingSetupTest, AnAnonymisedBackupKeepsReportingOff) {
  hub().clear();
  setAnonymizedBackupProcessActive(true);
  initializeSentry();
  EXPECT_FALSE(hub().isEnabled());
}

}  // namespace
}  // namespace direra
