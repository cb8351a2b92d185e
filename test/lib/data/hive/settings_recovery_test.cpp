#include "lib/data/hive/settings_recovery.h"

#include <gtest/gtest.h>

#include "lib/data/hive/resume_invalidated_cache.h"
#include "lib/data/hive/serializable.h"
#include "test/support/fake_analytics.h"
#include "test/support/fake_async.h"
#include "test/support/fake_hive_data_sources.h"

namespace direra::testing {
namespace {

class HiveSettingsRecoveryTest : public ::testing::Test {
 protected:
  rt::DateTime local(int y, int m, int d) { return MarluneDate(y, m, d).toDateTime(); }

  rt::testing::FakeAsync fa;
  rt::ScopedTimeZone zone{"Europe/Berlin"};
  ScopedFakeHiveDataSources data;
  ScopedFakeAnalytics analytics;
};

TEST_F(HiveSettingsRecoveryTest, RecoveryModeNeedsPetDaysAndAJoinDateAfterTheOldestDay) {
  data->petBirth = local(2023, 1, 10);
  data->oldestDay = local(2023, 2, 1);
  data->join = MarluneDate(2023, 2, 1);
  EXPECT_FALSE(isUserInSettingRecoveryMode());  // same day is not after
  data->join = MarluneDate(2023, 2, 2);
  EXPECT_TRUE(isUserInSettingRecoveryMode());
  ASSERT_EQ(analytics->actions.size(), 1u);
  EXPECT_EQ(analytics->actions[0].name, "settings_recovery_mode");
  EXPECT_EQ(analytics->actions[0].source, "unknown");
  EXPECT_EQ(analytics->actions[0].properties["join_date"], "2023-02-02");
  EXPECT_EQ(analytics->actions[0].properties["oldest_day_data"], "2023-02-01");

  data->lastSeenReview = local(2024, 1, 1);
  EXPECT_FALSE(isUserInSettingRecoveryMode());
  data->lastSeenReview.reset();
  data->petBirth.reset();
  EXPECT_FALSE(isUserInSettingRecoveryMode());
}

TEST_F(HiveSettingsRecoveryTest, RepairTakesTheEarlierDayAndEndsRecoveryMode) {
  data->petBirth = local(2023, 1, 10);
  data->oldestDay = local(2023, 2, 1);
  data->join = MarluneDate(2023, 3, 1);
  recoverUserSettingData();
  fa.flushMicrotasks();
  EXPECT_EQ(data->join, MarluneDate(2023, 1, 10));
  EXPECT_EQ(data->trackedPets, 1);
  EXPECT_EQ(data->nux, 1);
  EXPECT_TRUE(data->nuxDate.has_value());
  EXPECT_FALSE(isUserInSettingRecoveryMode());

  data->lastSeenReview.reset();
  data->oldestDay = local(2022, 12, 1);
  recoverUserSettingData();
  EXPECT_EQ(data->join, MarluneDate(2022, 12, 1));
}

TEST_F(HiveSettingsRecoveryTest, ResumeInvalidatedCacheForgetsFailuresAndResumes) {
  int calls = 0;
  bool fail = true;
  ResumeInvalidatedCache<int> cache([&]() -> rt::Future<int> {
    ++calls;
    if (fail) return rt::Future<int>::error(std::runtime_error("lookup failed"));
    return rt::Future<int>::value(calls);
  });
  EXPECT_THROW(fa.run(cache.get()), std::runtime_error);
  fail = false;
  EXPECT_EQ(fa.run(cache.get()), 2);
  EXPECT_EQ(fa.run(cache.get()), 2);
  auto& lifecycle = foundation::AppLifecycle::instance();
  lifecycle.handleAppLifecycleStateChanged(foundation::AppLifecycleState::paused);
  EXPECT_EQ(fa.run(cache.get()), 2);
  lifecycle.handleAppLifecycleStateChanged(foundation::AppLifecycleState::resumed);
  EXPECT_EQ(fa.run(cache.get()), 3);
  cache.invalidate();
  EXPECT_EQ(fa.run(cache.get()), 4);
}

TEST(HiveJsonConvertersTest, ConvertIntegersAndDates) {
  EXPECT_EQ(intFromStrNullable(std::string("42")), 42);
  EXPECT_EQ(intFromStrNullable(std::nullopt), std::nullopt);
  for (const char* bad : {"4x", "", " 4", "x"})
    EXPECT_THROW(intFromStrNullable(std::string(bad)), std::invalid_argument);
  EXPECT_EQ(intToStrNullable(-7), "-7");
  EXPECT_EQ(intToStrNullable(std::nullopt), std::nullopt);
  EXPECT_EQ(dtToStr(rt::DateTime::utc(2024, 3, 1, 12)), "2024-03-01T12:00:00.000Z");

  struct Point final : Serializable {
    nlohmann::ordered_json toJson() const override { return {{"x", 1}, {"y", "a"}}; }
  };
  EXPECT_EQ(Point().toJsonString(), R"({"x":1,"y":"a"})");
}

}  // namespace
}  // namespace direra::testing
