#include "lib/util/performance_tracer.h"

#include <gtest/gtest.h>

#include "platform/cloud/error_reporting.h"

namespace direra {
namespace {

TEST(HubPerformanceTracer, ATransactionIsSentWithItsDescriptionDataStatusAndChildren) {
  auto& hub = cloud::ErrorReporting::instance();
  hub.clear();
  cloud::ErrorReportingOptions options;
  options.tracesSampler = [](const cloud::SamplingContext&) { return std::optional<double>(1.0); };
  hub.init(options);

  HubPerformanceTracer tracer;
  auto transaction = tracer.startTransaction("migration.run", "app.migration.run");
  transaction->setDescription("2026_10_06_clear_missing_recurring_goal_parents");
  transaction->setData("migration_number", 18);
  auto child = transaction->startChild("db.write", "completed list");
  child->finish("ok");
  transaction->finish("ok");

  auto sent = hub.transactions();
  hub.clear();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].name, "migration.run");
  EXPECT_EQ(sent[0].context.operation, "app.migration.run");
  EXPECT_EQ(sent[0].description, "2026_10_06_clear_missing_recurring_goal_parents");
  EXPECT_EQ(sent[0].data["migration_number"], 18);
  EXPECT_EQ(sent[0].status, "ok");
  ASSERT_EQ(sent[0].spans.size(), 1u);
  EXPECT_EQ(sent[0].spans[0].description, "completed list");
}

}  // namespace
}  // namespace direra
