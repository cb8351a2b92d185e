#include "platform/cloud/timestamp.h"

#include <gtest/gtest.h>

#include "test/support/fake_async.h"

namespace cloud {
namespace {

TEST(CloudTimestamp, RejectsValuesOutsideTheStoresRange) {
  struct Case {
    int64_t seconds;
    int32_t nanoseconds;
    const char* error;  // null: accepted
  };
  for (const auto& c : std::vector<Case>{{0, 0, nullptr},
                                         {Timestamp::kMinSeconds, 0, nullptr},
                                         {Timestamp::kMaxSecondsExclusive - 1, 999999999, nullptr},
                                         {0, -1, "Timestamp nanoseconds out of range: -1"},
                                         {0, 1000000000, "Timestamp nanoseconds out of range: 1000000000"},
                                         {Timestamp::kMinSeconds - 1, 0, "Timestamp seconds out of range: -62135596801"},
                                         {Timestamp::kMaxSecondsExclusive, 0,
                                          "Timestamp seconds out of range: 253402300800"}}) {
    if (!c.error) {
      EXPECT_NO_THROW(Timestamp(c.seconds, c.nanoseconds));
      continue;
    }
    try {
      Timestamp(c.seconds, c.nanoseconds);
      ADD_FAILURE() << c.error;
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()), c.error);
    }
  }
}

TEST(CloudTimestamp, ConvertsToAndFromInstantsKeepingNanosecondsNonNegative) {
  EXPECT_EQ(Timestamp::fromMicrosecondsSinceEpoch(-1), Timestamp(-1, 999999000));
  EXPECT_EQ(Timestamp::fromMillisecondsSinceEpoch(-1500), Timestamp(-2, 500000000));
  Timestamp t(1700000000, 123456789);
  EXPECT_EQ(t.microsecondsSinceEpoch(), 1700000000123456);
  EXPECT_EQ(t.millisecondsSinceEpoch(), 1700000000123);
  auto date = t.toDate();
  EXPECT_FALSE(date.isUtc());
  EXPECT_EQ(date.microsecondsSinceEpoch(), 1700000000123456);
  EXPECT_EQ(Timestamp::fromDate(rt::DateTime::utc(1970, 1, 1, 0, 0, 1)), Timestamp(1, 0));
  EXPECT_LT(Timestamp(1, 5), Timestamp(2, 0));
  EXPECT_EQ(t.toString(), "Timestamp(seconds=1700000000, nanoseconds=123456789)");
}

TEST(CloudTimestamp, DocumentFormAndNowOnTheRuntimeClock) {
  Timestamp t(1700000000, 123456789);
  EXPECT_EQ(t.toJson(), timestampValue(1700000000123456));
  EXPECT_EQ(Timestamp::fromJson(t.toJson()), Timestamp(1700000000, 123456000));
  EXPECT_EQ(Timestamp::fromJson(Json("2023-11-14")), std::nullopt);
  EXPECT_EQ(Timestamp::fromJson(timestampValue(INT64_MAX)), std::nullopt);  // outside the range: not a timestamp

  rt::testing::FakeAsync fa;
  auto before = Timestamp::now();
  fa.elapse(rt::Duration::seconds(2));
  EXPECT_EQ(Timestamp::now().seconds() - before.seconds(), 2);
}

}  // namespace
}  // namespace cloud
