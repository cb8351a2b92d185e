#include <gtest/gtest.h>

#include <thread>

#include "lib/logging/logger/internal_logger.h"
#include "lib/logging/logger/logger.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/date_time.h"
#include "test/support/log_capture.h"

namespace direra::log_probe {
// Named call sites outside the engine's namespace, as app code is.
[[gnu::noinline]] void warnFromProbe(const vexa::Logger& logger) {
  logger.warning("probe warning");
  asm volatile("" ::: "memory");
}
[[gnu::noinline]] void errorFromProbe(const vexa::Logger& logger) {
  logger.error("probe error");
  asm volatile("" ::: "memory");
}
[[gnu::noinline]] void infoFromProbe(const vexa::Logger& logger) {
  logger.info("probe info");
  asm volatile("" ::: "memory");
}
}  // namespace direra::log_probe

namespace direra::vexa {
namespace {

using test_support::PrintCapture;
using test_support::RecordingHandler;

class ThrowingHandler : public Handler {
 public:
  explicit ThrowingHandler(std::string type) : _type(std::move(type)) {}
  void log(const LogEntry&) override {
    ++calls;
    throw std::runtime_error("sink on fire");
  }
  std::string_view typeName() const override { return _type; }
  std::string_view sinkTypeName() const override { return "BrokenSink"; }
  int calls = 0;

 private:
  std::string _type;
};

TEST(LogCall, WarningAndErrorKeepAFewFramesOfTheCaller) {
  auto recorder = std::make_shared<RecordingHandler>();
  Logger::configure("call_frames", {recorder}, false);
  const Logger logger = Logger::get("call_frames.x");

  log_probe::infoFromProbe(logger);
  log_probe::warnFromProbe(logger);
  log_probe::errorFromProbe(logger);
  const auto records = recorder->records();
  ASSERT_EQ(records.size(), 3u);

  EXPECT_FALSE(records[0].stackFrames.has_value());  // info keeps none and captures nothing
  EXPECT_EQ(records[0].origin, "");

  ASSERT_TRUE(records[1].stackFrames.has_value());
  EXPECT_LE(records[1].stackFrames->size(), 2u);
  ASSERT_TRUE(records[2].stackFrames.has_value());
  EXPECT_LE(records[2].stackFrames->size(), 8u);
  EXPECT_GT(records[2].stackFrames->size(), 2u);
  // The engine's own frames are skipped: the first kept frame is the probe.
  EXPECT_EQ(records[1].stackFrames->front().methodName, "warnFromProbe");
  EXPECT_EQ(records[2].stackFrames->front().methodName, "errorFromProbe");
  for (const auto& record : records) {
    if (!record.stackFrames) continue;
    for (const CallbackInfo& frame : *record.stackFrames) EXPECT_FALSE(frame.filePath.starts_with("package:vexa/"));
  }
}

TEST(LogCall, PassedTraceIsUsedAndOriginFollowsTheConfiguration) {
  auto recorder = std::make_shared<RecordingHandler>();
  Logger::configure("call_origin", {recorder}, true);
  const Logger logger = Logger::get("call_origin.x");

  logger.info("passed", std::nullopt, nullptr,
              StackTrace::fromString("#0      Logger.log (package:vexa/logger:1:1)\n"
                                     "#1      _HomeScreenState.build (package:app/home:42:7)\n"));
  logger.info("engine only", std::nullopt, nullptr,
              StackTrace::fromString("#0      Logger.log (package:vexa/logger:1:1)\n"
                                     "#1      Element.rebuild (package:ui/element:5:5)\n"));
  log_probe::infoFromProbe(logger);
  const auto records = recorder->records();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].origin, "HomeScreenState.build");
  EXPECT_FALSE(records[0].stackFrames.has_value());  // info keeps no frames even when it parses
  EXPECT_TRUE(records[0].stackTrace.has_value());
  EXPECT_EQ(records[1].origin, "unknown");
  EXPECT_EQ(records[2].origin, "log_probe.infoFromProbe");
  EXPECT_FALSE(records[2].stackTrace.has_value());  // a captured trace is not the record's stack trace
}

TEST(LogCall, RecordCarriesNameLevelContextErrorAndTimestamp) {
  auto clock = std::make_shared<rt::FakeClock>(rt::DateTime::utc(2025, 1, 5, 12, 45, 7, 123).microsecondsSinceEpoch());
  auto previousClock = rt::setClock(clock);
  Timezone::setLocalForTesting(Timezone::location("Europe/Berlin"));
  auto recorder = std::make_shared<RecordingHandler>();
  Logger::configure("call_fields", {recorder}, false);

  const auto error = std::make_exception_ptr(std::runtime_error("boom"));
  Logger::get("Call_Fields.Sub").warning("careful", LogContextMap{{"k", 1}}, error);
  {
    LogContext::Scope scope(LogContextMap{{"k", 0}, {"scope", "yes"}});
    Logger::get("call_fields.sub").debug("scoped", LogContextMap{{"k", 2}});
    Logger::get("call_fields.sub").debug("scope only");
  }
  // Below the logger's level (debug): dropped before anything is made.
  Logger::get("call_fields.sub").log(LogLevel::trace, "too fine");

  const auto records = recorder->records();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].loggerName, "call_fields.sub");
  EXPECT_EQ(records[0].level, LogLevel::warning);
  EXPECT_EQ(records[0].timestamp, "2025.Jan.05 +01:00 13:45:07.123");
  EXPECT_EQ(records[0].errorText, "boom");
  EXPECT_EQ(records[0].context, (LogContextMap{{"k", 1}}));
  EXPECT_EQ(records[1].context, (LogContextMap{{"k", 2}, {"scope", "yes"}}));
  EXPECT_EQ(records[2].context, (LogContextMap{{"k", 0}, {"scope", "yes"}}));

  Timezone::setLocalForTesting(std::nullopt);
  rt::setClock(previousClock);
}

TEST(LogCall, FailingHandlerIsReportedOnceAndTheRecordFallsBackToPrint) {
  auto clock = std::make_shared<rt::FakeClock>(rt::DateTime::utc(2025, 1, 5, 12, 45, 7, 123).microsecondsSinceEpoch());
  auto previousClock = rt::setClock(clock);
  Timezone::setLocalForTesting(Timezone::location("Europe/Berlin"));
  PrintCapture printed;
  auto failing = std::make_shared<ThrowingHandler>("FailOnceHandler");
  Logger::configure("call_failing", {failing}, false);

  for (int i = 0; i < 5; ++i) Logger::get("call_failing.x").info("hello");
  EXPECT_EQ(failing->calls, 5);
  EXPECT_EQ(printed.countStartingWith("[vexa-internal] [ERROR]: Handler failure: "), 1u);
  EXPECT_EQ(printed.countStartingWith(
                "[vexa-internal] [ERROR]: Handler failure: FailOnceHandler with sink BrokenSink (further failures of "
                "this type will be silenced)"),
            1u);
  EXPECT_EQ(printed.countStartingWith("[vexa-internal] [Error]: sink on fire"), 1u);
  EXPECT_EQ(printed.countStartingWith("FALLBACK: 2025.Jan.05 +01:00 13:45:07.123 [INFO] [call_failing.x]: hello"), 5u);

  Timezone::setLocalForTesting(std::nullopt);
  rt::setClock(previousClock);
}

TEST(LogCall, FallbackPrintsOnlyWhenEveryHandlerFailed) {
  PrintCapture printed;
  auto failing = std::make_shared<ThrowingHandler>("FailBesideHandler");
  auto recorder = std::make_shared<RecordingHandler>();
  Logger::configure("call_partial", {failing, recorder}, false);
  Logger::get("call_partial").error("oops", std::nullopt, std::make_exception_ptr(std::runtime_error("why")),
                                    StackTrace::fromString("#0      A.b (package:app/a:1)"));
  EXPECT_EQ(recorder->records().size(), 1u);
  EXPECT_EQ(printed.countStartingWith("FALLBACK"), 0u);

  Logger::configure("call_partial", {failing}, false);
  Logger::get("call_partial").error("oops", std::nullopt, std::make_exception_ptr(std::runtime_error("why")),
                                    StackTrace::fromString("#0      A.b (package:app/a:1)"));
  const auto lines = printed.lines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_TRUE(lines[lines.size() - 3].starts_with("FALLBACK: ")) << lines[lines.size() - 3];
  EXPECT_TRUE(lines[lines.size() - 3].ends_with("[ERROR] [call_partial]: oops"));
  EXPECT_EQ(lines[lines.size() - 2], "  Error: why");
  EXPECT_EQ(lines[lines.size() - 1], "  StackTrace:\n#0      A.b (package:app/a:1)");
}

TEST(LogCall, FailureOutsideTheHandlersNeverReachesTheCaller) {
  PrintCapture printed;
  const Logger::FallbackHandler previous = Logger::fallbackHandler;
  Logger::fallbackHandler = [](const LogEntry&, std::exception_ptr, const std::optional<StackTrace>&) {
    throw std::runtime_error("printer jammed");
  };
  Logger::configure("call_contained", {std::make_shared<ThrowingHandler>("ContainedHandler")}, false);
  const size_t pooledBefore = LogEntryPool::local().size();
  EXPECT_NO_THROW(Logger::get("call_contained").info("x"));
  // The record went back to the pool although the call failed.
  EXPECT_EQ(LogEntryPool::local().size(), pooledBefore == 0 ? 1u : pooledBefore);
  Logger::fallbackHandler = previous;
  EXPECT_EQ(printed.countStartingWith("[vexa-internal] [ERROR]: Logging failure"), 1u);
  EXPECT_EQ(printed.countStartingWith("[vexa-internal] [Error]: printer jammed"), 1u);
}

TEST(LogEntryPool, ReusesRecordsAndHoldsAtMostAThousand) {
  std::thread([] {  // a fresh thread has an empty pool of its own
    LogEntryPool& pool = LogEntryPool::local();
    EXPECT_EQ(pool.size(), 0u);
    auto entry = pool.checkout({.loggerName = "a.b", .origin = "O.m", .level = LogLevel::error, .message = "m",
                                .timestamp = "t", .error = std::make_exception_ptr(1),
                                .context = LogContextMap{{"a", 1}}});
    EXPECT_EQ(entry->toString(), "[LogLevel.error] (depth 2) O.m: m");
    LogEntry* raw = entry.get();
    pool.release(std::move(entry));
    auto again = pool.checkout({.loggerName = "global", .message = "n"});
    EXPECT_EQ(again.get(), raw);
    EXPECT_EQ(again->level, LogLevel::debug);
    EXPECT_EQ(again->origin, "");
    EXPECT_FALSE(again->error);
    EXPECT_FALSE(again->context.has_value());
    EXPECT_EQ(again->hierarchyDepth(), 0);
    pool.release(std::move(again));

    std::vector<std::unique_ptr<LogEntry>> burst;
    for (int i = 0; i < 1200; ++i) burst.push_back(pool.checkout({}));
    for (auto& e : burst) pool.release(std::move(e));
    EXPECT_EQ(pool.size(), LogEntryPool::kMaxPooled);
  }).join();
}

TEST(InternalLogger, PrintsTheMessageAndOnlyTheDetailsGiven) {
  PrintCapture printed;
  InternalLogger::log(LogLevel::warning, "m");
  EXPECT_EQ(printed.lines(), std::vector<std::string>{"[vexa-internal] [WARNING]: m"});
  InternalLogger::log(LogLevel::error, "n",
                      {.error = std::make_exception_ptr(std::string("text error")),
                       .stackTrace = StackTrace::fromString("#0      x (y:1)")});
  EXPECT_EQ(printed.lines(), (std::vector<std::string>{"[vexa-internal] [WARNING]: m", "[vexa-internal] [ERROR]: n",
                                                       "[vexa-internal] [Error]: text error",
                                                       "[vexa-internal] [Stack Trace]:\n#0      x (y:1)"}));
}

}  // namespace
}  // namespace direra::vexa
