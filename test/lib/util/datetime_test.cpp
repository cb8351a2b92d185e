#include "lib/util/datetime.h"

#include <gtest/gtest.h>

#include "platform/runtime/clock.h"
#include "test/support/fake_time_offset_source.h"

namespace direra {
namespace {

class AppClockTest : public ::testing::Test {
 protected:
  void SetUp() override { _previousClock = rt::setClock(_clock); }
  void TearDown() override { rt::setClock(_previousClock); }

  void setNowUtc(int y, int mo, int d, int h, int mi = 0) {
    _clock->setNowMicros(rt::DateTime::utc(y, mo, d, h, mi).microsecondsSinceEpoch());
  }

  std::shared_ptr<rt::FakeClock> _clock = std::make_shared<rt::FakeClock>();
  std::shared_ptr<rt::Clock> _previousClock;
};

TEST_F(AppClockTest, CurrentTimeReadsTheRuntimeClockPlusTheDebugOffset) {
  setNowUtc(2024, 3, 1, 10);
  const rt::DateTime clockNow = rt::DateTime::utc(2024, 3, 1, 10);

  EXPECT_EQ(getCurrentTime(), clockNow.toLocal());
  EXPECT_FALSE(getCurrentTime().isUtc());
  EXPECT_EQ(getCurrentTime({.inUtc = true}), clockNow);

  testing::ScopedFakeTimeOffset offset;
  offset.setOffset(rt::Duration::hours(26));
  EXPECT_EQ(getCurrentTime(), clockNow.add(rt::Duration::hours(26)).toLocal());
  EXPECT_EQ(getCurrentTime({.inUtc = true}), clockNow.add(rt::Duration::hours(26)));
  EXPECT_EQ(getCurrentTime({.includeOffset = false}), clockNow.toLocal());

  _clock->advance(rt::Duration::minutes(1));
  EXPECT_EQ(getCurrentTime({.inUtc = true, .includeOffset = false}), clockNow.add(rt::Duration::minutes(1)));
}

TEST_F(AppClockTest, NullSourceAnswersNoOffset) {
  auto previous = setTimeOffsetSource(nullptr);
  EXPECT_EQ(timeOffsetSource()->debugTimeOffset(), rt::Duration::zero());
  setNowUtc(2024, 3, 1, 10);
  EXPECT_EQ(getCurrentTime({.inUtc = true}), rt::DateTime::utc(2024, 3, 1, 10));
  setTimeOffsetSource(previous);
}

TEST_F(AppClockTest, TodaysDateIsTheLocalCalendarDate) {
  rt::ScopedTimeZone zone("America/New_York");
  setNowUtc(2024, 3, 1, 3);  // still 29 February in New York
  EXPECT_EQ(getTodaysDate(), rt::DateTime(2024, 2, 29, 1));
  EXPECT_EQ(getTodaysDate({.inUtc = true}), rt::DateTime::utc(2024, 2, 29));

  testing::ScopedFakeTimeOffset offset;
  offset.setOffset(rt::Duration::hours(3));
  EXPECT_EQ(getTodaysDate(), rt::DateTime(2024, 3, 1, 1));
}

TEST_F(AppClockTest, TodaysDateOnDaylightSavingDays) {
  {
    rt::ScopedTimeZone zone("Europe/Berlin");
    setNowUtc(2024, 3, 30, 23, 30);  // 00:30 on the day clocks go forward
    EXPECT_EQ(getTodaysDate().day(), 31);
    EXPECT_EQ(getTodaysDate().hour(), kDayStartingHour);
  }
  {
    // Midnight is skipped here, 01:00 is not.
    rt::ScopedTimeZone zone("America/Santiago");
    setNowUtc(2024, 9, 8, 12);
    EXPECT_EQ(getTodaysDate().day(), 8);
    EXPECT_EQ(getTodaysDate().hour(), kDayStartingHour);
  }
}

}  // namespace
}  // namespace direra
