#include <gtest/gtest.h>

#include "lib/server/util/debounce.h"
#include "lib/server/util/json_helpers.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/zone.h"
#include "test/support/fake_async.h"

namespace direra {
namespace {

TEST(Debounce, RunsOnceWithTheLastArgumentAfterQuiet) {
  rt::testing::FakeAsync fa;
  std::vector<int> seen;
  auto f = debounce<int>(rt::Duration::milliseconds(100), [&](int v) { seen.push_back(v); });
  f(1);
  fa.elapse(rt::Duration::milliseconds(60));
  f(2);
  fa.elapse(rt::Duration::milliseconds(99));
  EXPECT_TRUE(seen.empty());
  fa.elapse(rt::Duration::milliseconds(1));
  EXPECT_EQ(seen, std::vector<int>{2});
  f(3);
  fa.elapse(rt::Duration::milliseconds(100));
  EXPECT_EQ(seen, (std::vector<int>{2, 3}));
}

TEST(CoalescedRunner, ABurstWhileRunningBecomesOneMoreRun) {
  rt::testing::FakeAsync fa;
  int runs = 0;
  CoalescedRunner runner([&]() -> rt::Future<void> {
    ++runs;
    return rt::delayed(rt::Duration::seconds(1));
  });
  runner.queue();
  EXPECT_TRUE(runner.isRunning());
  runner.queue();
  runner.queue();
  fa.elapse(rt::Duration::seconds(1));
  EXPECT_EQ(runs, 2);
  fa.elapse(rt::Duration::seconds(1));
  EXPECT_EQ(runs, 2);
  EXPECT_FALSE(runner.isRunning());

  runner.queue();
  runner.queue();
  runner.dispose();  // the current call finishes, the queued one never runs
  fa.elapse(rt::Duration::seconds(5));
  EXPECT_EQ(runs, 3);
  runner.queue();
  fa.elapse(rt::Duration::seconds(5));
  EXPECT_EQ(runs, 3);
}

TEST(CoalescedRunner, AFailingTaskEndsTheRunAndReachesTheZone) {
  rt::testing::FakeAsync fa;
  std::vector<std::string> errors;
  int runs = 0;
  std::unique_ptr<CoalescedRunner> runner;
  rt::runGuarded(
      [&] {
        runner = std::make_unique<CoalescedRunner>([&]() -> rt::Future<void> {
          ++runs;
          return rt::delayed(rt::Duration::seconds(1)).then([] { throw std::runtime_error("task failed"); });
        });
        runner->queue();
        runner->queue();
      },
      [&](std::exception_ptr e) {
        try {
          std::rethrow_exception(e);
        } catch (const std::exception& ex) {
          errors.push_back(ex.what());
        }
      });
  fa.elapse(rt::Duration::seconds(3));
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(errors, std::vector<std::string>{"task failed"});
  EXPECT_FALSE(runner->isRunning());
  runner->queue();
  EXPECT_TRUE(runner->isRunning());
  fa.elapse(rt::Duration::seconds(1));
}

TEST(MapFromJsonString, ObjectsNullAndFormatErrors) {
  EXPECT_EQ(mapFromJsonString(R"({"b":1,"a":[2]})")->dump(), R"({"b":1,"a":[2]})");
  EXPECT_EQ(mapFromJsonString("null"), std::nullopt);
  EXPECT_THROW(mapFromJsonString("[1]"), rt::FormatException);
  EXPECT_THROW(mapFromJsonString("{oops"), rt::FormatException);
  EXPECT_THROW(mapFromJsonString(""), rt::FormatException);
}

}  // namespace
}  // namespace direra

#include "lib/server/util/rate_limited_value_listenable_multi.h"

namespace direra {
namespace {

TEST(RateLimitedValueListenableMulti, ABurstOfChangesIsOneNotificationWithEveryValue) {
  rt::testing::FakeAsync fa;
  auto a = std::make_shared<foundation::ValueNotifier<int>>(1);
  auto b = std::make_shared<foundation::ValueNotifier<int>>(10);
  RateLimitedValueListenableMulti<int> multi({a, b});
  EXPECT_EQ(multi.value(), (std::vector<int>{1, 10}));
  EXPECT_FALSE(a->hasListeners());  // sources are watched only while someone listens

  std::vector<std::vector<int>> seen;
  auto id = multi.addListener([&] { seen.push_back(multi.value()); });
  EXPECT_TRUE(a->hasListeners());
  a->setValue(2);
  fa.elapse(rt::Duration::milliseconds(100));
  b->setValue(20);  // restarts the wait
  fa.elapse(rt::Duration::milliseconds(119));
  EXPECT_TRUE(seen.empty());
  fa.elapse(rt::Duration::milliseconds(1));
  EXPECT_EQ(seen, (std::vector<std::vector<int>>{{2, 20}}));

  a->setValue(3);
  multi.removeListener(id);  // the last listener leaves: nothing more fires, sources are released
  fa.elapse(rt::Duration::seconds(1));
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_FALSE(a->hasListeners());
  EXPECT_FALSE(b->hasListeners());
}

}  // namespace
}  // namespace direra
