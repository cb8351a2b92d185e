#include "platform/cloud/error_reporting.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace cloud {
namespace {

TEST(ErrorReporting, CaptureKeepsWhatTheScopeCallbackSet) {
  ErrorReporting service;
  auto span = std::make_shared<Span>(SpanContext{.traceId = std::string(32, 'b'), .spanId = std::string(16, 'c')});
  const std::string id = service.captureException(std::make_exception_ptr(std::runtime_error("x")), "trace",
                                                  [&](Scope& scope) {
                                                    scope.setSpan(span);
                                                    scope.setTag("logger_name", "T");
                                                    scope.setLevel(ReportLevel::warning);
                                                    scope.setContexts("logger_message", "m");
                                                  });
  EXPECT_EQ(id.size(), 32u);
  const auto events = service.events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].eventId, id);
  EXPECT_EQ(events[0].stackTrace, "trace");
  EXPECT_EQ(events[0].scope.span(), span);
  EXPECT_EQ(events[0].scope.level(), ReportLevel::warning);
  EXPECT_EQ(events[0].scope.tags().at("logger_name"), "T");
  EXPECT_EQ(events[0].scope.contexts().at("logger_message"), "m");
  EXPECT_NE(service.captureException(nullptr, std::nullopt), id);
}

TEST(ErrorReporting, CurrentSpanAndScriptedFailures) {
  ErrorReporting service;
  EXPECT_EQ(service.currentSpan(), nullptr);
  auto transaction = std::make_shared<Transaction>("start-up", SpanContext{.traceId = std::string(32, 'd')});
  service.setCurrentSpan(transaction);
  EXPECT_EQ(service.currentSpan(), transaction);
  EXPECT_EQ(transaction->rootSpan()->context().traceId, std::string(32, 'd'));
  EXPECT_EQ(noOpSpanContext().traceId, std::string(32, '0'));

  service.failCapturesWith(std::make_exception_ptr(std::runtime_error("offline")));
  EXPECT_THROW(service.captureException(nullptr, std::nullopt), std::runtime_error);
  EXPECT_TRUE(service.events().empty());
  service.clear();
  EXPECT_EQ(service.currentSpan(), nullptr);
  EXPECT_NO_THROW(service.captureException(nullptr, std::nullopt));
}

}  // namespace
}  // namespace cloud
