#include "platform/runtime/duration.h"

#include <gtest/gtest.h>

#include <limits>

namespace rt {
namespace {

TEST(DurationTest, PartsAddUp) {
  constexpr Duration d({.days = 1, .hours = 2, .minutes = 3, .seconds = 4, .milliseconds = 5, .microseconds = 6});
  static_assert(d.inMicroseconds() == ((((24LL + 2) * 60 + 3) * 60 + 4) * 1000 + 5) * 1000 + 6);
  EXPECT_EQ(Duration({.hours = 1, .minutes = -30}), Duration::minutes(30));
  EXPECT_EQ(Duration::days(1), Duration::hours(24));
  EXPECT_EQ(Duration::seconds(1), Duration::milliseconds(1000));
}

TEST(DurationTest, WholeUnitsTruncateTowardZero) {
  const Duration d = Duration::minutes(-90);
  EXPECT_EQ(d.inHours(), -1);
  EXPECT_EQ(Duration::minutes(90).inHours(), 1);
  EXPECT_EQ(Duration::microseconds(-1999).inMilliseconds(), -1);
  EXPECT_EQ(Duration::hours(-47).inDays(), -1);
  EXPECT_TRUE(d.isNegative());
  EXPECT_EQ(d.abs(), Duration::minutes(90));
}

TEST(DurationTest, Arithmetic) {
  EXPECT_EQ(Duration::seconds(1) + Duration::milliseconds(500), Duration::milliseconds(1500));
  EXPECT_EQ(Duration::seconds(1) - Duration::seconds(3), Duration::seconds(-2));
  EXPECT_EQ(-Duration::seconds(2), Duration::seconds(-2));
  // Multiplication rounds half away from zero; division truncates toward zero.
  EXPECT_EQ(Duration::microseconds(3) * 0.5, Duration::microseconds(2));
  EXPECT_EQ(Duration::microseconds(-3) * 0.5, Duration::microseconds(-2));
  EXPECT_EQ(Duration::microseconds(7) / 2, Duration::microseconds(3));
  EXPECT_EQ(Duration::microseconds(-7) / 2, Duration::microseconds(-3));
  Duration d = Duration::seconds(1);
  d += Duration::seconds(2);
  d -= Duration::milliseconds(500);
  EXPECT_EQ(d, Duration::milliseconds(2500));
  EXPECT_LT(Duration::seconds(-1), Duration::zero());
  EXPECT_GT(Duration::hours(1), Duration::minutes(59));
}

TEST(DurationTest, Text) {
  EXPECT_EQ(Duration::zero().toString(), "0:00:00.000000");
  EXPECT_EQ(Duration({.hours = 1, .minutes = 2, .seconds = 3, .microseconds = 4}).toString(), "1:02:03.000004");
  EXPECT_EQ(Duration::hours(100).toString(), "100:00:00.000000");
  EXPECT_EQ(Duration::milliseconds(-1500).toString(), "-0:00:01.500000");
  EXPECT_EQ(Duration::microseconds(std::numeric_limits<int64_t>::min()).toString(), "-2562047788:00:54.775808");
}

}  // namespace
}  // namespace rt
