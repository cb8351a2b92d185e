#include "lib/util/day_helpers.h"

#include <gtest/gtest.h>

#include "lib/util/datetime.h"
#include "platform/runtime/clock.h"
#include "test/support/app_clock_fixture.h"
#include "test/support/fake_time_offset_source.h"
#include "test/support/fake_util_sources.h"

namespace direra {
namespace {

using rt::DateTime;

class DayHelpersTest : public testing::BerlinAppClockTest {};

TEST_F(DayHelpersTest, SameDayQuestionsUseEachValuesOwnFields) {
  EXPECT_TRUE(isSameDateAs(DateTime(2024, 3, 15, 0, 0), DateTime(2024, 3, 15, 23, 59)));
  EXPECT_FALSE(isSameDateAs(DateTime(2024, 3, 15), DateTime(2024, 3, 16)));
  // 23:30 UTC is already the 16th in Berlin, but each value reads its own fields.
  EXPECT_TRUE(isSameDateAs(DateTime::utc(2024, 3, 15, 23, 30), DateTime(2024, 3, 15, 1)));
  EXPECT_TRUE(hasSameMonth(DateTime(2024, 3, 1), DateTime(2024, 3, 31, 23)));
  EXPECT_FALSE(hasSameMonth(DateTime(2024, 3, 1), DateTime(2023, 3, 1)));
  EXPECT_TRUE(isBeforeUsingDateOnly(DateTime(2024, 3, 14, 23), DateTime(2024, 3, 15, 0)));
  EXPECT_FALSE(isBeforeUsingDateOnly(DateTime(2024, 3, 15, 0), DateTime(2024, 3, 15, 23)));
  EXPECT_FALSE(isBeforeUsingDateOnly(DateTime(2025, 1, 1), DateTime(2024, 12, 31)));
}

TEST_F(DayHelpersTest, HeldHourAndTimesOfDay) {
  EXPECT_EQ(toStartingHour(DateTime(2024, 3, 31, 23, 45)), DateTime(2024, 3, 31, 1));
  EXPECT_EQ(toStartingHour(DateTime::utc(2024, 3, 31, 23, 45)), DateTime(2024, 3, 31, 1));
  EXPECT_EQ(withTime(DateTime(2024, 3, 31, 23, 45, 12), {7, 5}), DateTime(2024, 3, 31, 7, 5));
  EXPECT_EQ(getTime(DateTime(2024, 3, 31, 23, 45, 12)), (TimeOfDay{23, 45}));
  EXPECT_EQ(getCleanDateTime(DateTime(2024, 3, 31, 23, 45, 12, 345, 678)), DateTime(2024, 3, 31, 23, 45));
  EXPECT_EQ(getCleanDateTime(DateTime::utc(2024, 3, 31, 23, 45, 59)), DateTime::utc(2024, 3, 31, 23, 45));
  EXPECT_EQ(getCleanDateTime(DateTime(1960, 5, 1, 10, 0, 30)), DateTime(1960, 5, 1, 10));
  EXPECT_EQ(getDateString(DateTime(2024, 3, 5, 23)), "2024-03-05");
  EXPECT_EQ(getDateString(MarluneDate(2024, 3, 5)), "2024-03-05");
}

TEST_F(DayHelpersTest, TodayYesterdayTomorrowAreTheAppsDays) {
  setNowLocal(2024, 3, 15, 2, 0);  // before the 04:00 start: the app day is the 14th
  EXPECT_TRUE(isToday(DateTime(2024, 3, 14, 22)));
  EXPECT_FALSE(isToday(DateTime(2024, 3, 15, 1)));
  EXPECT_TRUE(isYesterday(DateTime(2024, 3, 13, 9)));
  EXPECT_TRUE(isTomorrow(DateTime(2024, 3, 15, 9)));
  _offset.setOffset(rt::Duration::hours(3));
  EXPECT_TRUE(isToday(DateTime(2024, 3, 15, 1)));
  EXPECT_TRUE(isTomorrow(DateTime::utc(2024, 3, 16)));
  EXPECT_TRUE(MarluneDate(2024, 3, 15).isToday());
}

TEST_F(DayHelpersTest, WeekAndMonthArithmeticStaysOnCalendarDays) {
  // Wednesday 2024-03-27 at 10:15, in the week clocks go forward.
  const DateTime wednesday(2024, 3, 27, 10, 15);
  EXPECT_EQ(firstDateOfWeek(wednesday), DateTime(2024, 3, 25, 10, 15));
  EXPECT_EQ(lastDateOfWeek(wednesday), DateTime(2024, 3, 31, 10, 15));  // after the change, same wall clock
  EXPECT_EQ(firstDateOfWeek(DateTime(2024, 3, 31, 23)), DateTime(2024, 3, 25, 23));
  EXPECT_EQ(lastDateOfWeek(DateTime(2024, 3, 25)), DateTime(2024, 3, 31));
  EXPECT_EQ(firstDateOfWeek(DateTime::utc(2024, 1, 3, 5)), DateTime::utc(2024, 1, 1, 5));

  EXPECT_EQ(firstDateOfMonth(wednesday), DateTime(2024, 3, 1));
  EXPECT_EQ(lastDateOfMonth(DateTime(2024, 2, 10)), DateTime(2024, 2, 29));
  EXPECT_EQ(lastDateOfMonth(DateTime(2023, 12, 10)), DateTime(2023, 12, 31));

  const auto week = getDtsOfWeek({.dateTime = wednesday});
  ASSERT_EQ(week.size(), 7u);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(week[static_cast<size_t>(i)], DateTime(2024, 3, 25 + i, 1));
  const auto sundayFirst = getDtsOfWeek({.dateTime = wednesday, .startWeekDay = 7});
  EXPECT_EQ(sundayFirst.front(), DateTime(2024, 3, 24, 1));
  EXPECT_EQ(sundayFirst.back(), DateTime(2024, 3, 30, 1));
  const auto fromSunday = getDtsOfWeek({.dateTime = DateTime(2024, 3, 31, 12)});
  EXPECT_EQ(fromSunday.front(), DateTime(2024, 3, 25, 1));

  const auto february = getAllDateTimesOfMonth(2, 2024);
  ASSERT_EQ(february.size(), 29u);
  EXPECT_EQ(february.back(), DateTime(2024, 2, 29, 1));
  EXPECT_EQ(getAllDateTimesOfMonth(13, 2023).front(), DateTime(2024, 1, 1, 1));

  EXPECT_EQ(getDateByOffset(3, DateTime(2024, 3, 29, 23)), DateTime(2024, 4, 1, 1));
  EXPECT_EQ(getDateByOffset(-1, DateTime(2024, 3, 1, 0, 30)), DateTime(2024, 2, 29, 1));
  setNowLocal(2024, 3, 15, 2, 0);
  EXPECT_EQ(getDateByOffset(1), DateTime(2024, 3, 15, 1));  // from today's app day, the 14th
}

TEST_F(DayHelpersTest, IndicesAreTheFixedApproximations) {
  struct Case {
    DateTime date;
    int day, week, month, monthDays;
  };
  const Case cases[] = {
      // 2024-01-01 is a Monday: 2024 × 365 + 1 = 738761; (738761 − 1) / 7 = 105537.1 → 105537.
      {DateTime(2024, 1, 1), 738761, 105537, 24289, 31},
      {DateTime(2024, 2, 29), 738820, 105545, 24290, 28},  // (738820 − 4) / 7 = 105545.1
      {DateTime(2024, 12, 31), 739126, 105589, 24300, 31},  // (739126 − 2) / 7 = 105589.1
      {DateTime(2023, 6, 18), 738564, 105508, 24282, 30},   // Sunday: (738564 − 7) / 7 = 105508.1
      {DateTime(2023, 6, 21), 738567, 105509, 24282, 30},   // (738567 − 3) / 7 = 105509.1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date.toString());
    EXPECT_EQ(getDayIndex(c.date), c.day);
    EXPECT_EQ(getWeekIndex(c.date), c.week);
    EXPECT_EQ(getMonthIndex(c.date), c.month);
    EXPECT_EQ(getTotalDaysInCurrentMonth(c.date), c.monthDays);
  }
}

TEST_F(DayHelpersTest, WeeksBetweenAndLater) {
  struct Case {
    DateTime a, b;
    bool sameWeek;
  };
  const Case cases[] = {
      {DateTime(2024, 3, 25), DateTime(2024, 3, 31, 23), true},      // Monday and Sunday
      {DateTime(2024, 3, 31, 23), DateTime(2024, 3, 25), true},      // either order
      {DateTime(2024, 3, 31), DateTime(2024, 4, 1), false},          // Sunday, then Monday
      {DateTime(2024, 3, 20, 12), DateTime(2024, 3, 27, 11), false}, // Wednesday to Wednesday, 7 days less an hour
      {DateTime(2024, 3, 25), DateTime(2024, 3, 25), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(areDatesInSameCalendarWeek(c.a, c.b), c.sameWeek) << c.a.toString() << " / " << c.b.toString();
  }
  const DateTime start(2024, 3, 10, 23), end(2024, 3, 20, 1);
  EXPECT_TRUE(isDateBetween(DateTime(2024, 3, 10, 0), end, start));
  EXPECT_TRUE(isDateBetween(DateTime(2024, 3, 20, 23), end, start));
  EXPECT_FALSE(isDateBetween(DateTime(2024, 3, 9, 23), end, start));
  EXPECT_FALSE(isDateBetween(DateTime(2024, 3, 21), end, start));
  EXPECT_EQ(maxDateTime(start, end), end);
  EXPECT_EQ(maxDateTime(end, start), end);
  EXPECT_TRUE(isWeekend(DateTime(2024, 3, 30)));
  EXPECT_TRUE(isWeekend(DateTime(2024, 3, 31)));
  EXPECT_FALSE(isWeekend(DateTime(2024, 3, 29)));
}

}  // namespace
}  // namespace direra
