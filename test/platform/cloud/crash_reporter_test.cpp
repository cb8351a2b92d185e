#include "platform/cloud/crash_reporter.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace cloud {
namespace {

TEST(CrashReporter, KeepsRecordsAndTheMostRecentLogLines) {
  CrashReporter reporter;
  reporter.recordError(std::make_exception_ptr(std::runtime_error("x")), "trace", {.reason = "why", .fatal = true});
  ASSERT_EQ(reporter.records().size(), 1u);
  EXPECT_EQ(reporter.records()[0].stackTrace, "trace");
  EXPECT_EQ(reporter.records()[0].reason, "why");
  EXPECT_TRUE(reporter.records()[0].fatal);

  const std::string line(1000, 'a');
  for (int i = 0; i < 100; ++i) reporter.log(std::to_string(i) + line);
  const auto lines = reporter.logLines();
  size_t bytes = 0;
  for (const auto& l : lines) bytes += l.size();
  EXPECT_LE(bytes, CrashReporter::kMaxLogBytes);
  EXPECT_EQ(lines.back(), "99" + line);
  EXPECT_LT(lines.size(), 100u);

  for (size_t i = 0; i < CrashReporter::kMaxRecords + 10; ++i) reporter.recordError(nullptr, std::nullopt);
  EXPECT_EQ(reporter.records().size(), CrashReporter::kMaxRecords);
}

TEST(CrashReporter, ScriptedFailureThrowsUntilCleared) {
  CrashReporter reporter;
  reporter.failRecordsWith(std::make_exception_ptr(std::runtime_error("quota")));
  EXPECT_THROW(reporter.recordError(nullptr, std::nullopt), std::runtime_error);
  EXPECT_TRUE(reporter.records().empty());
  reporter.failRecordsWith(nullptr);
  reporter.recordError(nullptr, std::nullopt);
  EXPECT_EQ(reporter.records().size(), 1u);
}

}  // namespace
}  // namespace cloud
