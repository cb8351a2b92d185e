#include <gtest/gtest.h>

#include <sstream>

#include "lib/logging/firebase_crashlytics_api.h"
#include "lib/logging/handler/layout/text_width.h"
#include "lib/logging/log.h"
#include "platform/cloud/crash_reporter.h"
#include "platform/cloud/error_reporting.h"
#include "platform/foundation/get_it.h"
#include "test/support/fake_standard_output.h"
#include "test/support/log_capture.h"

namespace direra {
namespace {

using vexa::LogLevel;

// Records reach a recorder; crash reporting is registered over a cleared reporter; no account id, no span.
class FacadeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    crashReporter().clear();
    errorReporting().clear();
    foundation::getIt.unregister<FirebaseCrashlyticsAPI>();
    foundation::getIt.registerSingleton(FirebaseCrashlyticsAPI::boundTo(crashReporter()));
    Logger::setAccountIdReader({});
  }
  void TearDown() override {
    foundation::getIt.unregister<FirebaseCrashlyticsAPI>();
    Logger::setAccountIdReader({});
    crashReporter().clear();
    errorReporting().clear();
  }

  static cloud::CrashReporter& crashReporter() { return cloud::CrashReporter::instance(); }
  static cloud::ErrorReporting& errorReporting() { return cloud::ErrorReporting::instance(); }
  std::vector<test_support::LoggedRecord> records() const { return capture.handler->records(); }

  test_support::LogCapture capture;
};

TEST_F(FacadeTest, InfoReachesItsEngineLoggerAndTheCrashLog) {
  Logger::i("x", "Save Bullet");
  ASSERT_EQ(records().size(), 1u);
  EXPECT_EQ(records()[0].loggerName, "app.legacy.save_bullet");
  EXPECT_EQ(records()[0].level, LogLevel::info);
  EXPECT_EQ(records()[0].message, "\xEF\xB8\x8F x");
  EXPECT_FALSE(records()[0].context.has_value());
  EXPECT_EQ(crashReporter().logLines(), std::vector<std::string>{"[Save Bullet] x \nSTACK: null"});
  EXPECT_TRUE(crashReporter().records().empty());
  EXPECT_TRUE(errorReporting().events().empty());
}

TEST_F(FacadeTest, DebugHasAnEmptyPrefixAndADottedPath) {
  Logger::d("x", "A.B c");
  ASSERT_EQ(records().size(), 1u);
  EXPECT_EQ(records()[0].loggerName, "app.legacy.a.b_c");
  EXPECT_EQ(records()[0].level, LogLevel::debug);
  EXPECT_EQ(records()[0].message, " x");
}

TEST_F(FacadeTest, WarningWithAnErrorRecordsANonFatal) {
  Logger::w("m", "T", std::nullopt, {.error = std::make_exception_ptr(std::runtime_error("bad"))});
  ASSERT_EQ(records().size(), 1u);
  EXPECT_EQ(records()[0].level, LogLevel::warning);
  EXPECT_EQ(records()[0].message, "\xE2\x9A\xA0\xEF\xB8\x8F m");
  EXPECT_EQ(records()[0].errorText, "bad");
  EXPECT_FALSE(records()[0].stackTrace.has_value());  // warnings hand no stack trace to the engine

  const auto nonFatals = crashReporter().records();
  ASSERT_EQ(nonFatals.size(), 1u);
  EXPECT_FALSE(nonFatals[0].fatal);
  EXPECT_EQ(vexa::errorText(nonFatals[0].error), "bad");
  EXPECT_FALSE(nonFatals[0].reason.has_value());
  EXPECT_TRUE(nonFatals[0].information.empty());
  EXPECT_FALSE(nonFatals[0].printDetails.has_value());
  ASSERT_EQ(crashReporter().logLines().size(), 1u);
  EXPECT_EQ(crashReporter().logLines()[0], "[ERROR-T] m \nSTACK: null");
  EXPECT_TRUE(errorReporting().events().empty());

  // A passed stack trace goes to the crash reporter but not to the engine.
  Logger::w("m2", "T", vexa::StackTrace::fromString("#0      A.b (package:app/a:1)"));
  EXPECT_FALSE(records()[1].stackTrace.has_value());
  EXPECT_EQ(crashReporter().logLines()[1], "[T] m2 \nSTACK: #0      A.b (package:app/a:1)");
}

TEST_F(FacadeTest, ErrorWithTraceRecordsItAndCapturesNothingUnlessAsked) {
  const auto trace = vexa::StackTrace::fromString("#0      Home.load (package:app/home:3:4)");
  Logger::e(std::make_exception_ptr(std::runtime_error("boom")), "m", "T", trace);
  ASSERT_EQ(records().size(), 1u);
  EXPECT_EQ(records()[0].message, "\xF0\x9F\x9A\xA8 m");
  EXPECT_EQ(records()[0].stackTrace, trace.toString());
  ASSERT_EQ(records()[0].stackFrames.value_or(std::vector<vexa::CallbackInfo>{}).size(), 1u);
  EXPECT_EQ(records()[0].stackFrames->front().fullMethod, "Home.load");

  ASSERT_EQ(crashReporter().records().size(), 1u);
  EXPECT_EQ(crashReporter().records()[0].stackTrace, trace.toString());
  EXPECT_EQ(crashReporter().logLines(),
            std::vector<std::string>{"[ERROR-T] m \nSTACK: #0      Home.load (package:app/home:3:4)"});
  EXPECT_TRUE(errorReporting().events().empty());
}

TEST_F(FacadeTest, ErrorSentToTheErrorReportingServiceWithScope) {
  auto span = std::make_shared<cloud::Span>(cloud::SpanContext{.traceId = std::string(32, 'a'), .spanId = "1"});
  Logger::e(nullptr, "m", "T", std::nullopt, {.sendToSentry = true, .span = span});
  // No error attached: the plain crash-log line and no non-fatal.
  EXPECT_EQ(crashReporter().logLines(), std::vector<std::string>{"[T] m \nSTACK: null"});
  EXPECT_TRUE(crashReporter().records().empty());

  const auto events = errorReporting().events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_FALSE(events[0].error);
  EXPECT_EQ(events[0].scope.level(), cloud::ReportLevel::error);
  EXPECT_EQ(events[0].scope.tags().at("logger_name"), "T");
  EXPECT_EQ(events[0].scope.contexts().at("logger_message"), "m");
  EXPECT_EQ(events[0].scope.span(), span);

  // An empty message sets no message context.
  Logger::e(std::make_exception_ptr(std::runtime_error("x")), "", "T", std::nullopt, {.sendToSentry = true});
  EXPECT_FALSE(errorReporting().events()[1].scope.contexts().contains("logger_message"));
  EXPECT_EQ(errorReporting().events()[1].scope.span(), nullptr);
}

TEST_F(FacadeTest, ImmediateFailuresOfTheServicesBecomeLogLines) {
  crashReporter().failRecordsWith(std::make_exception_ptr(std::runtime_error("quota")));
  errorReporting().failCapturesWith(std::make_exception_ptr(std::runtime_error("offline")));
  EXPECT_NO_THROW(
      Logger::e(std::make_exception_ptr(std::runtime_error("boom")), "m", "T", std::nullopt, {.sendToSentry = true}));

  EXPECT_EQ(crashReporter().logLines(),
            (std::vector<std::string>{"[ERROR-crashlytics] quota", "[ERROR-T] m \nSTACK: null"}));
  const auto sentryFailure = capture.handler->recordsContaining("[ERROR-sentry]");
  ASSERT_EQ(sentryFailure.size(), 1u);
  EXPECT_EQ(sentryFailure[0].message, "\xF0\x9F\x9A\xA8 [ERROR-sentry] offline");
  EXPECT_EQ(sentryFailure[0].loggerName, "app.legacy.t");
  EXPECT_EQ(sentryFailure[0].level, LogLevel::error);
}

TEST_F(FacadeTest, BeforeCrashReportingRegistersOnlyTheEnginePathRuns) {
  foundation::getIt.unregister<FirebaseCrashlyticsAPI>();
  Logger::e(std::make_exception_ptr(std::runtime_error("boom")), "m", "T");
  EXPECT_EQ(records().size(), 1u);
  EXPECT_TRUE(crashReporter().logLines().empty());
  EXPECT_TRUE(crashReporter().records().empty());
}

TEST_F(FacadeTest, ContextCarriesTheAccountIdAndTheTraceId) {
  Logger::setAccountIdReader([] { return std::optional<std::string>(""); });
  Logger::i("a", "Ctx");
  Logger::setAccountIdReader([] { return std::optional<std::string>("abc"); });
  Logger::i("b", "Ctx");

  // A transaction gives its root span's trace id; the all-zero id counts as none.
  errorReporting().setCurrentSpan(std::make_shared<cloud::Transaction>(
      "load", cloud::SpanContext{.traceId = "0123456789abcdef0123456789abcdef", .spanId = "2"}));
  Logger::i("c", "Ctx");
  errorReporting().setCurrentSpan(std::make_shared<cloud::Span>(cloud::noOpSpanContext()));
  Logger::setAccountIdReader([]() -> std::optional<std::string> { throw std::runtime_error("box closed"); });
  Logger::i("d", "Ctx");

  const auto r = records();
  ASSERT_EQ(r.size(), 4u);
  EXPECT_FALSE(r[0].context.has_value());
  EXPECT_EQ(r[1].context, (vexa::LogContextMap{{"accountId", "abc"}}));
  EXPECT_EQ(r[2].context,
            (vexa::LogContextMap{{"accountId", "abc"}, {"traceId", "0123456789abcdef0123456789abcdef"}}));
  EXPECT_FALSE(r[3].context.has_value());
}

TEST(LoggerFacade, TagsBecomeLoggerPaths) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Save Bullet", "save_bullet"},
      {"Rizizerodado Concurrency Manager", "rizizerodado_concurrency_manager"},
      {"getExperimentVariantValue Error", "getexperimentvariantvalue_error"},
      {"A.B c", "a.b_c"},
      {"--!!--", "unnamed"},
      {"", "unnamed"},
      {"..x..", "x"},
      {"__Hive__", "hive"},
      {"_ _a_ _", "a"},
      {"Ünïcode Tag", "n_code_tag"},
      {"PetWidget", "petwidget"},
  };
  for (const auto& [tag, path] : cases) {
    SCOPED_TRACE(tag);
    EXPECT_EQ(Logger::vexaPathName(tag), path);
    EXPECT_NO_THROW(vexa::Logger::get("app.legacy." + path));
  }
}

TEST(LoggerFacade, LevelPrefixes) {
  EXPECT_EQ(Logger::levelToEmoji(Logger::Level::debug), "");
  EXPECT_EQ(Logger::levelToEmoji(Logger::Level::info), "\uFE0F");
  EXPECT_EQ(Logger::levelToEmoji(Logger::Level::warn), "\u26A0\uFE0F");
  EXPECT_EQ(Logger::levelToEmoji(Logger::Level::error), "\U0001F6A8");
}

TEST(LoggerFacade, SetsTheEngineUpWithTheConsoleAndNoOrigins) {
  Logger::ensureVexaConfigured();
  const auto config = vexa::LoggerCache::configOf("app");
  ASSERT_TRUE(config.has_value());
  EXPECT_EQ(config->includeOrigin, false);
  EXPECT_FALSE(vexa::LoggerCache::includeOrigin("app.legacy.anything"));
  const auto handler = Logger::consoleHandler();
  ASSERT_NE(handler, nullptr);
  EXPECT_EQ(handler->typeName(), "Handler");
}

TEST(LoggerFacade, ConsoleWithoutATerminalPrintsTheStructuredRecordThroughTheLinePrinter) {
  Logger::ensureVexaConfigured();
  testing::ScopedFakeStandardOutput output({.terminal = false});
  test_support::PrintCapture printed;
  Logger::i("x", "T");
  ASSERT_EQ(printed.lines().size(), 1u);
  std::vector<std::string> lines;
  std::stringstream text(printed.lines()[0]);
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 2u) << printed.lines()[0];
  const std::string& header = lines[0];
  EXPECT_EQ(vexa::visibleLength(header), 80) << header;
  EXPECT_NE(header.find("[INFO]"), std::string::npos);
  EXPECT_NE(header.find("[app.legacy.t]"), std::string::npos);
  EXPECT_NE(header.find("[]"), std::string::npos);
  EXPECT_NE(header.find("____"), std::string::npos);
  EXPECT_TRUE(lines[1].starts_with("----|")) << lines[1];
  EXPECT_TRUE(output->writes().empty());
}

}  // namespace
}  // namespace direra
