#include "lib/util/datetime.h"

#include <gtest/gtest.h>

#include "platform/runtime/clock.h"
#include "test/support/app_clock_fixture.h"
#include "test/support/fake_time_offset_source.h"
#include "test/support/fake_util_sources.h"

namespace direra {
namespace {

class AppClockTest : public testing::AppClockTest {};

TEST_F(AppClockTest, CurrentTimeReadsTheRuntimeClockPlusTheDebugOffset) {
  setNowUtc(2024, 3, 1, 10);
  const rt::DateTime clockNow = rt::DateTime::utc(2024, 3, 1, 10);

  EXPECT_EQ(getCurrentTime(), clockNow.toLocal());
  EXPECT_FALSE(getCurrentTime().isUtc());
  EXPECT_EQ(getCurrentTime({.inUtc = true}), clockNow);

  _offset.setOffset(rt::Duration::hours(26));
  EXPECT_EQ(getCurrentTime(), clockNow.add(rt::Duration::hours(26)).toLocal());
  EXPECT_EQ(getCurrentTime({.inUtc = true}), clockNow.add(rt::Duration::hours(26)));
  EXPECT_EQ(getCurrentTime({.includeOffset = false}), clockNow.toLocal());

  _clock->advance(rt::Duration::minutes(1));
  EXPECT_EQ(getCurrentTime({.inUtc = true, .includeOffset = false}), clockNow.add(rt::Duration::minutes(1)));
}

TEST_F(AppClockTest, NullSourcesAnswerTheSettingsDefaults) {
  auto previousOffset = setTimeOffsetSource(nullptr);
  auto previousWakeUp = InstalledWakeUpTimeSource::set(nullptr);
  EXPECT_EQ(getCurrentTimeOffsetFromSettings(), rt::Duration::zero());
  EXPECT_FALSE(isTimeTravelling());
  EXPECT_EQ(getStartDayHour(), 4);  // wake-up 06:00
  // A save into the null source completes and changes nothing.
  EXPECT_TRUE(setCurrentTimeOffsetDebugSetting(rt::Duration::hours(5)).isCompleted());
  EXPECT_FALSE(isTimeTravelling());
  setNowUtc(2024, 3, 1, 10);
  EXPECT_EQ(getCurrentTime({.inUtc = true}), rt::DateTime::utc(2024, 3, 1, 10));
  setTimeOffsetSource(previousOffset);
  InstalledWakeUpTimeSource::set(previousWakeUp);
}

TEST_F(AppClockTest, DebugOffsetSettingKeepsWholeMilliseconds) {
  struct Case {
    rt::Duration saved;
    rt::Duration read;
  };
  const Case cases[] = {
      {rt::Duration::microseconds(1500900), rt::Duration::milliseconds(1500)},
      {-rt::Duration::microseconds(1500900), -rt::Duration::milliseconds(1500)},  // toward zero
      {rt::Duration::days(3), rt::Duration::days(3)},
      {rt::Duration::microseconds(999), rt::Duration::zero()},
  };
  for (const Case& c : cases) {
    setCurrentTimeOffsetDebugSetting(c.saved);
    EXPECT_EQ(getCurrentTimeOffsetFromSettings(), c.read) << c.saved.toString();
    EXPECT_EQ(isTimeTravelling(), c.read != rt::Duration::zero());
  }
  setCurrentTimeOffsetDebugSetting(rt::Duration::zero());
  EXPECT_FALSE(isTimeTravelling());
}

TEST_F(AppClockTest, StartDayHourIsTwoHoursBeforeWakingUp) {
  const std::pair<TimeOfDay, int> cases[] = {
      {{6, 0}, 4}, {{6, 45}, 4}, {{0, 0}, 22}, {{1, 30}, 23}, {{2, 0}, 0}, {{23, 0}, 21}, {{21, 0}, 19}};
  for (const auto& [wakeUp, start] : cases) {
    _wakeUp->value = wakeUp;
    EXPECT_EQ(getStartDayHour(), start) << wakeUp.hour << ":" << wakeUp.minute;
  }
  _wakeUp->value = {21, 0};
  EXPECT_EQ(startOfMarluneDayTime(), (TimeOfDay{19, 0}));
  _wakeUp->value = {22, 0};
  EXPECT_EQ(startOfMarluneDayTime(), (TimeOfDay{0, 0}));  // 20 keeps the calendar day
  EXPECT_EQ(startOfMarluneDayTime(7), (TimeOfDay{7, 0}));
  EXPECT_EQ(startOfMarluneDayTime(23), (TimeOfDay{0, 0}));
}

// The app day around the start-of-day hour, across daylight-saving changes, and with the debug offset.
TEST_F(AppClockTest, AppDayTable) {
  struct Case {
    const char* what;
    const char* zone;
    int wakeUpHour;
    int y, mo, d, h, mi;  // local wall-clock time of the runtime clock
    rt::Duration offset;
    int ey, emo, ed;  // the app day
  };
  const rt::Duration none;
  const Case cases[] = {
      {"an ordinary day, before the start hour", "Europe/Berlin", 6, 2024, 3, 15, 3, 59, none, 2024, 3, 14},
      {"at the start hour", "Europe/Berlin", 6, 2024, 3, 15, 4, 0, none, 2024, 3, 15},
      {"midnight belongs to the day before", "Europe/Berlin", 6, 2024, 3, 15, 0, 0, none, 2024, 3, 14},
      {"late evening", "Europe/Berlin", 6, 2024, 3, 15, 23, 59, none, 2024, 3, 15},
      {"first of the month, early", "Europe/Berlin", 6, 2024, 3, 1, 1, 0, none, 2024, 2, 29},
      {"new year's night", "Europe/Berlin", 6, 2025, 1, 1, 2, 0, none, 2024, 12, 31},
      // Clocks go forward in Berlin on 2024-03-31 at 02:00.
      {"Berlin spring: after the gap, before the start", "Europe/Berlin", 6, 2024, 3, 31, 3, 30, none, 2024, 3, 30},
      {"Berlin spring: at the start", "Europe/Berlin", 6, 2024, 3, 31, 4, 0, none, 2024, 3, 31},
      {"Berlin spring: the night after the short day", "Europe/Berlin", 6, 2024, 4, 1, 0, 30, none, 2024, 3, 31},
      {"Berlin spring: just before the next start", "Europe/Berlin", 6, 2024, 4, 1, 3, 59, none, 2024, 3, 31},
      // Clocks go back in Berlin on 2024-10-27 at 03:00.
      {"Berlin autumn: the repeated hour", "Europe/Berlin", 6, 2024, 10, 27, 2, 30, none, 2024, 10, 26},
      {"Berlin autumn: at the start", "Europe/Berlin", 6, 2024, 10, 27, 4, 0, none, 2024, 10, 27},
      {"Berlin autumn: the night after the long day", "Europe/Berlin", 6, 2024, 10, 28, 0, 30, none, 2024, 10,
       27},
      // Clocks go forward in New York on 2024-03-10 at 02:00, back on 2024-11-03 at 02:00.
      {"New York spring: after the gap", "America/New_York", 6, 2024, 3, 10, 3, 30, none, 2024, 3, 9},
      {"New York spring: the night after", "America/New_York", 6, 2024, 3, 11, 0, 30, none, 2024, 3, 10},
      {"New York spring: at the start", "America/New_York", 6, 2024, 3, 10, 4, 0, none, 2024, 3, 10},
      {"New York autumn: the repeated hour", "America/New_York", 6, 2024, 11, 3, 1, 30, none, 2024, 11, 2},
      {"New York autumn: the night after", "America/New_York", 6, 2024, 11, 4, 0, 30, none, 2024, 11, 3},
      // Start hours of 20 and above keep the calendar day.
      {"start 19 shifts: 18:59", "Europe/Berlin", 21, 2024, 3, 15, 18, 59, none, 2024, 3, 14},
      {"start 19 shifts: 19:00", "Europe/Berlin", 21, 2024, 3, 15, 19, 0, none, 2024, 3, 15},
      {"start 20 keeps the calendar day", "Europe/Berlin", 22, 2024, 3, 15, 19, 59, none, 2024, 3, 15},
      {"start 21 keeps the calendar day, early", "Europe/Berlin", 23, 2024, 3, 15, 0, 30, none, 2024, 3, 15},
      {"start 21 keeps the calendar day, late", "Europe/Berlin", 23, 2024, 3, 15, 23, 30, none, 2024, 3, 15},
      {"start 22", "America/New_York", 0, 2024, 3, 10, 21, 0, none, 2024, 3, 10},
      {"start 23", "America/New_York", 1, 2024, 11, 3, 1, 30, none, 2024, 11, 3},
      {"start 0: nothing is before it", "Europe/Berlin", 2, 2024, 3, 15, 0, 0, none, 2024, 3, 15},
      // The debug offset moves the time the rule reads.
      {"offset carries past the start", "Europe/Berlin", 6, 2024, 3, 15, 2, 0, rt::Duration::hours(3), 2024, 3, 15},
      {"offset carries back before it", "Europe/Berlin", 6, 2024, 3, 15, 5, 0, -rt::Duration::hours(3), 2024, 3,
       14},
      {"offset of days", "Europe/Berlin", 6, 2024, 3, 15, 12, 0, rt::Duration::days(20), 2024, 4, 4},
      {"offset into a daylight-saving night", "America/New_York", 6, 2024, 3, 10, 12, 0, rt::Duration::hours(12),
       2024, 3, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rt::ScopedTimeZone zone(c.zone);
    _wakeUp->value = {c.wakeUpHour, 0};
    _offset.setOffset(c.offset);
    setNowLocal(c.y, c.mo, c.d, c.h, c.mi);

    EXPECT_EQ(getTodaysDate(), rt::DateTime(c.ey, c.emo, c.ed, kDayStartingHour));
    EXPECT_EQ(getTodaysDate({.inUtc = true}), rt::DateTime::utc(c.ey, c.emo, c.ed));
    EXPECT_EQ(getTomorrowsDate(), rt::DateTime(c.ey, c.emo, c.ed + 1, kDayStartingHour));
    EXPECT_EQ(getYesterdaysDate(), rt::DateTime(c.ey, c.emo, c.ed - 1, kDayStartingHour));
    EXPECT_EQ(getYesterdaysDate({.inUtc = true}), rt::DateTime::utc(c.ey, c.emo, c.ed - 1));
    EXPECT_EQ(getMarluneDate(getCurrentTime()), getTodaysDate());
  }
}

TEST_F(AppClockTest, MarluneDateOfAnyInstant) {
  rt::ScopedTimeZone zone("Europe/Berlin");
  EXPECT_EQ(getMarluneDate(rt::DateTime(2024, 3, 31, 3, 30)), rt::DateTime(2024, 3, 30, 1));
  EXPECT_EQ(getMarluneDate(rt::DateTime(2024, 3, 31, 3, 30), {.inUtc = true}), rt::DateTime::utc(2024, 3, 30));
  EXPECT_EQ(getMarluneDate(rt::DateTime(2024, 3, 31, 4, 0)), rt::DateTime(2024, 3, 31, 1));
  // 01:30 UTC is 03:30 in Berlin: still the day before.
  EXPECT_EQ(getMarluneDate(rt::DateTime::utc(2024, 3, 31, 1, 30)), rt::DateTime(2024, 3, 30, 1));
  // The held hour exists on a date whose midnight is skipped.
  rt::ScopedTimeZone santiago("America/Santiago");
  const rt::DateTime held = getMarluneDate(rt::DateTime(2024, 9, 8, 12));
  EXPECT_EQ(held.day(), 8);
  EXPECT_EQ(held.hour(), kDayStartingHour);
}

TEST_F(AppClockTest, WithTimeOnMarluneDateKeepsTheWallClock) {
  struct Case {
    const char* zone;
    int wakeUpHour;
    int y, mo, d;
    TimeOfDay time;
    int ey, emo, ed, eh, emi;
  };
  const Case cases[] = {
      {"Europe/Berlin", 6, 2024, 3, 15, {22, 15}, 2024, 3, 15, 22, 15},
      {"Europe/Berlin", 6, 2024, 3, 15, {4, 0}, 2024, 3, 15, 4, 0},
      {"Europe/Berlin", 6, 2024, 3, 15, {3, 59}, 2024, 3, 16, 3, 59},  // the small hours belong to the next date
      {"Europe/Berlin", 6, 2024, 3, 30, {3, 30}, 2024, 3, 31, 3, 30},  // after the spring gap
      {"Europe/Berlin", 6, 2024, 3, 30, {2, 30}, 2024, 3, 31, 3, 30},  // inside the gap: moved past it
      {"Europe/Berlin", 6, 2024, 10, 26, {2, 30}, 2024, 10, 27, 2, 30},
      {"America/New_York", 6, 2024, 3, 9, {1, 0}, 2024, 3, 10, 1, 0},
      {"America/New_York", 6, 2024, 3, 10, {9, 0}, 2024, 3, 10, 9, 0},
      {"America/New_York", 22, 2024, 3, 10, {1, 0}, 2024, 3, 10, 1, 0},  // start 20: no next date
      {"America/New_York", 21, 2024, 3, 10, {18, 0}, 2024, 3, 11, 18, 0},
  };
  for (const Case& c : cases) {
    rt::ScopedTimeZone zone(c.zone);
    _wakeUp->value = {c.wakeUpHour, 0};
    const rt::DateTime got = withTimeOnMarluneDate(rt::DateTime(c.y, c.mo, c.d, kDayStartingHour), c.time);
    EXPECT_EQ(got, rt::DateTime(c.ey, c.emo, c.ed, c.eh, c.emi))
        << c.zone << " " << c.y << "-" << c.mo << "-" << c.d << " " << c.time.hour << ":" << c.time.minute
        << " got " << got.toString();
    EXPECT_FALSE(got.isUtc());
  }
}

TEST_F(AppClockTest, StartOfDayAndRemainderFollowTheWallClock) {
  rt::ScopedTimeZone zone("Europe/Berlin");
  EXPECT_EQ(getStartOfMarluneDate(rt::DateTime(2024, 3, 31, 15)), rt::DateTime(2024, 3, 31, 4));
  _wakeUp->value = {23, 0};
  EXPECT_EQ(getStartOfMarluneDate(rt::DateTime(2024, 3, 31, 15)), rt::DateTime(2024, 3, 31));
  _wakeUp->value = {6, 0};

  // 22:00 on the evening before clocks go forward: six wall-clock hours to 04:00, five real ones.
  setNowLocal(2024, 3, 30, 22, 0);
  EXPECT_EQ(getRemainderTimeOfToday(), rt::Duration::hours(5));
  // Before the start hour, the day that ends is yesterday's.
  setNowLocal(2024, 3, 15, 3, 0);
  EXPECT_EQ(getRemainderTimeOfToday(), rt::Duration::hours(1));
  setNowLocal(2024, 3, 15, 4, 0);
  EXPECT_EQ(getRemainderTimeOfToday(), rt::Duration::hours(24));
  // The debug offset moves "now".
  _offset.setOffset(rt::Duration::minutes(30));
  EXPECT_EQ(getRemainderTimeOfToday(), rt::Duration({.hours = 23, .minutes = 30}));
}

TEST_F(AppClockTest, YearAndEpoch) {
  rt::ScopedTimeZone zone("Pacific/Auckland");
  setNowUtc(2024, 12, 31, 12);  // already 2025 in Auckland
  EXPECT_EQ(getCurrentYear(), 2025);
  _offset.setOffset(-rt::Duration::days(1));
  EXPECT_EQ(getCurrentYear(), 2024);
  EXPECT_EQ(marluneEpoch(), rt::DateTime(2021, 1, 1));
  EXPECT_EQ(marluneEpoch().toUtc(), rt::DateTime::utc(2020, 12, 31, 11));
}

}  // namespace
}  // namespace direra
