#include "lib/util/time_zones.h"

#include <gtest/gtest.h>

#include "lib/util/datetime.h"
#include "test/support/fake_async.h"
#include "test/support/fake_time_offset_source.h"
#include "test/support/fake_util_sources.h"

namespace direra {
namespace {

class TimeZonesTest : public ::testing::Test {
 protected:
  rt::testing::FakeAsync _fa{rt::DateTime::utc(2024, 3, 10, 7, 30).microsecondsSinceEpoch()};
  testing::ScopedFakeTimeOffset _offset;
  testing::ScopedTimeZoneSettings _settings;
  testing::ScopedGoalCacheInvalidator _goalCache;
};

TEST_F(TimeZonesTest, LocalTimezoneStringPrefersTheStaffOverride) {
  rt::ScopedTimeZone zone("Europe/Berlin");
  EXPECT_EQ(getLocalTimezoneString(), "Europe/Berlin");
  _settings->staffOverride = "Asia/Tokyo";
  EXPECT_EQ(getLocalTimezoneString(), "Asia/Tokyo");
}

TEST_F(TimeZonesTest, CalendarDayPstFollowsPacificTime) {
  // 07:30 UTC on 10 March 2024 is still 9 March in California (PST, -8).
  EXPECT_EQ(getCalendarDayPst(), "2024-03-09");
  _offset.setOffset(rt::Duration::hours(1));  // 08:30 UTC: 00:30 PST on the 10th
  EXPECT_EQ(getCalendarDayPst(), "2024-03-10");
  _offset.setOffset(rt::Duration::hours(24));  // 11 March, 07:30 UTC: 00:30 PDT after the change
  EXPECT_EQ(getCalendarDayPst(), "2024-03-11");
  ensureTimeZonesInitialized();
  ensureTimeZonesInitialized();  // a second call does nothing
}

TEST_F(TimeZonesTest, FirstZoneSeenIsStoredWithoutASwitch) {
  rt::ScopedTimeZone zone("Europe/Berlin");
  _fa.run(recordTimezoneSwitch());
  EXPECT_EQ(_settings->lastSeen, "Europe/Berlin");
  EXPECT_TRUE(_settings->events.empty());
  EXPECT_EQ(_goalCache->clears, 0);
  _fa.run(recordTimezoneSwitch());  // unchanged zone: nothing
  EXPECT_TRUE(_settings->events.empty());
}

TEST_F(TimeZonesTest, SwitchesAreRecordedKeepingTheFiveNewest) {
  _settings->lastSeen = "Europe/Berlin";
  const char* zones[] = {"America/New_York", "Asia/Tokyo", "Europe/Berlin", "Australia/Sydney",
                         "America/Los_Angeles", "Asia/Kolkata", "Europe/London"};
  for (const char* name : zones) {
    rt::ScopedTimeZone zone(name);
    _fa.clock->advance(rt::Duration::hours(1));
    _fa.run(recordTimezoneSwitch());
    EXPECT_EQ(_settings->lastSeen, name);
  }
  EXPECT_EQ(_goalCache->clears, 7);
  ASSERT_EQ(_settings->events.size(), kMaxTimeZoneSwitchEvents);
  EXPECT_EQ(_settings->events.front().zoneName, "Europe/Berlin");  // the third switch
  EXPECT_EQ(_settings->events.back().zoneName, "Europe/London");
  EXPECT_EQ(_settings->events.back().atUtc, rt::DateTime::utc(2024, 3, 10, 14, 30));
  EXPECT_TRUE(_settings->events.back().atUtc.isUtc());
}

TEST_F(TimeZonesTest, TheOldestSwitchGoesFirstWhateverTheStoredOrder) {
  _settings->lastSeen = "Asia/Tokyo";
  const auto at = [](int day) { return rt::DateTime::utc(2024, 3, day); };
  _settings->events = {{at(5), "a"}, {at(1), "oldest"}, {at(4), "b"}, {at(3), "c"}, {at(2), "d"}, {at(6), "e"}};
  rt::ScopedTimeZone zone("Europe/Paris");
  _fa.run(recordTimezoneSwitch());
  ASSERT_EQ(_settings->events.size(), 5u);
  for (const TimeZoneSwitch& s : _settings->events) {
    EXPECT_NE(s.zoneName, "oldest");
    EXPECT_NE(s.zoneName, "d");
  }
  EXPECT_EQ(_settings->events.back().zoneName, "Europe/Paris");
}

}  // namespace
}  // namespace direra
