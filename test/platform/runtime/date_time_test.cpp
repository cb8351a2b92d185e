#include "platform/runtime/date_time.h"

#include <gtest/gtest.h>

#include <thread>
#include <unordered_set>

#include "platform/runtime/clock.h"

namespace rt {
namespace {

constexpr int64_t kHour = 3600000000LL;

class DateTimeTest : public ::testing::Test {
 protected:
  void SetUp() override { _previousClock = setClock(_clock); }
  void TearDown() override { setClock(_previousClock); }

  std::shared_ptr<FakeClock> _clock = std::make_shared<FakeClock>();
  std::shared_ptr<Clock> _previousClock;
};

int64_t utcMicros(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return DateTime::utc(y, mo, d, h, mi, s).microsecondsSinceEpoch();
}

// ---- Local time across daylight-saving changes ----

TEST_F(DateTimeTest, BerlinSpringGapMovesForwardByTheGap) {
  ScopedTimeZone zone("Europe/Berlin");
  DateTime before(2024, 3, 31, 1, 59, 59);
  EXPECT_EQ(before.timeZoneOffset(), Duration::hours(1));
  EXPECT_EQ(before.timeZoneName(), "CET");

  DateTime skipped(2024, 3, 31, 2, 30);
  EXPECT_EQ(skipped.microsecondsSinceEpoch(), utcMicros(2024, 3, 31, 1, 30));
  EXPECT_EQ(skipped.hour(), 3);
  EXPECT_EQ(skipped.minute(), 30);
  EXPECT_EQ(skipped.timeZoneOffset(), Duration::hours(2));
  EXPECT_EQ(skipped.timeZoneName(), "CEST");
}

TEST_F(DateTimeTest, BerlinAutumnOverlapTakesTheEarlierInstant) {
  ScopedTimeZone zone("Europe/Berlin");
  DateTime repeated(2024, 10, 27, 2, 30);
  EXPECT_EQ(repeated.microsecondsSinceEpoch(), utcMicros(2024, 10, 27, 0, 30));
  EXPECT_EQ(repeated.timeZoneName(), "CEST");

  DateTime second = repeated.add(Duration::hours(1));
  EXPECT_EQ(second.hour(), 2);
  EXPECT_EQ(second.minute(), 30);
  EXPECT_EQ(second.timeZoneName(), "CET");
  EXPECT_EQ(DateTime(2024, 10, 27, 3).difference(DateTime(2024, 10, 27, 2)), Duration::hours(2));
}

TEST_F(DateTimeTest, NewYorkAcrossItsChanges) {
  ScopedTimeZone zone("America/New_York");
  DateTime skipped(2024, 3, 10, 2, 30);
  EXPECT_EQ(skipped.microsecondsSinceEpoch(), utcMicros(2024, 3, 10, 7, 30));
  EXPECT_EQ(skipped.hour(), 3);
  EXPECT_EQ(skipped.timeZoneName(), "EDT");
  EXPECT_EQ(skipped.timeZoneOffset(), Duration::hours(-4));

  DateTime repeated(2024, 11, 3, 1, 30);
  EXPECT_EQ(repeated.microsecondsSinceEpoch(), utcMicros(2024, 11, 3, 5, 30));
  EXPECT_EQ(repeated.timeZoneName(), "EDT");
  EXPECT_EQ(repeated.add(Duration::hours(1)).timeZoneName(), "EST");
  EXPECT_EQ(repeated.add(Duration::hours(1)).hour(), 1);
}

TEST_F(DateTimeTest, DaysAcrossAChangeAreNotTwentyFourHours) {
  ScopedTimeZone zone("Europe/Berlin");
  EXPECT_EQ(DateTime(2024, 4, 1).difference(DateTime(2024, 3, 31)), Duration::hours(23));
  EXPECT_EQ(DateTime(2024, 10, 28).difference(DateTime(2024, 10, 27)), Duration::hours(25));
  // Adding 24 hours over the spring change lands an hour later on the wall clock.
  DateTime noon(2024, 3, 30, 12);
  EXPECT_EQ(noon.add(Duration::days(1)).hour(), 13);
  EXPECT_EQ(noon.add(Duration::days(1)).day(), 31);
}

TEST_F(DateTimeTest, DaylightSavingContinuesPastTheLastListedTransition) {
  ScopedTimeZone zone("Europe/Berlin");
  EXPECT_EQ(DateTime(2050, 7, 1, 12).timeZoneOffset(), Duration::hours(2));
  EXPECT_EQ(DateTime(2050, 7, 1, 12).timeZoneName(), "CEST");
  EXPECT_EQ(DateTime(2050, 12, 1, 12).timeZoneOffset(), Duration::hours(1));
  DateTime skipped(2050, 3, 27, 2, 30);
  EXPECT_EQ(skipped.microsecondsSinceEpoch(), utcMicros(2050, 3, 27, 1, 30));
  EXPECT_EQ(skipped.hour(), 3);
}

TEST_F(DateTimeTest, LocalFieldsFollowTheCurrentZone) {
  DateTime instant = DateTime::utc(2024, 7, 1, 12).toLocal();
  {
    ScopedTimeZone berlin("Europe/Berlin");
    EXPECT_EQ(instant.hour(), 14);
    {
      ScopedTimeZone newYork("America/New_York");
      EXPECT_EQ(localTimeZoneName(), "America/New_York");
      EXPECT_EQ(instant.hour(), 8);
    }
    EXPECT_EQ(localTimeZoneName(), "Europe/Berlin");
    EXPECT_EQ(instant.hour(), 14);

    int otherThreadHour = -1;
    std::thread([&] { otherThreadHour = instant.hour(); }).join();
    EXPECT_EQ(otherThreadHour, 14);
  }
  EXPECT_THROW(setLocalTimeZone("Nowhere/Atlantis"), std::invalid_argument);
}

TEST_F(DateTimeTest, UtcValuesIgnoreTheZone) {
  ScopedTimeZone zone("America/New_York");
  DateTime utc = DateTime::utc(2024, 1, 15, 23, 30);
  EXPECT_EQ(utc.day(), 15);
  EXPECT_EQ(utc.hour(), 23);
  EXPECT_EQ(utc.timeZoneOffset(), Duration::zero());
  EXPECT_EQ(utc.timeZoneName(), "UTC");
  EXPECT_EQ(utc.toLocal().hour(), 18);
}

// ---- Construction ----

TEST_F(DateTimeTest, FieldsRollOver) {
  struct Case {
    DateTime value;
    const char* expected;
  };
  const Case cases[] = {
      {DateTime::utc(2024, 13, 1), "2025-01-01T00:00:00.000Z"},
      {DateTime::utc(2024, 0, 1), "2023-12-01T00:00:00.000Z"},
      {DateTime::utc(2024, -11, 1), "2023-01-01T00:00:00.000Z"},
      {DateTime::utc(2024, 3, 0), "2024-02-29T00:00:00.000Z"},
      {DateTime::utc(2023, 2, 29), "2023-03-01T00:00:00.000Z"},
      {DateTime::utc(2024, 12, 32), "2025-01-01T00:00:00.000Z"},
      {DateTime::utc(2024, 1, 1, 24), "2024-01-02T00:00:00.000Z"},
      {DateTime::utc(2024, 1, 1, 0, 0, 0, -1), "2023-12-31T23:59:59.999Z"},
      {DateTime::utc(2024, 1, 1, 0, 90, 61), "2024-01-01T01:31:01.000Z"},
      {DateTime::utc(2024, 1, 1, 0, 0, 0, 0, 1500), "2024-01-01T00:00:00.001500Z"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value.toIso8601String(), c.expected);

  ScopedTimeZone zone("Europe/Berlin");
  EXPECT_EQ(DateTime(2024, 3, 31, 0, 150).hour(), 3);  // 02:30 by minutes, in the gap
}

TEST_F(DateTimeTest, RangeIsTheLanguagesRange) {
  EXPECT_EQ(DateTime::utc(275760, 9, 13).millisecondsSinceEpoch(), 8640000000000000LL);
  EXPECT_EQ(DateTime::utc(-271821, 4, 20).millisecondsSinceEpoch(), -8640000000000000LL);
  EXPECT_THROW(DateTime::utc(275760, 9, 13, 0, 0, 0, 1), std::out_of_range);
  EXPECT_THROW(DateTime::utc(2000000000), std::out_of_range);
  EXPECT_THROW(DateTime::fromMillisecondsSinceEpoch(8640000000000001LL), std::out_of_range);
  EXPECT_THROW(DateTime::parse("+275760-09-14"), FormatException);
}

TEST_F(DateTimeTest, NowReadsTheRuntimeClock) {
  _clock->setNowMicros(utcMicros(2024, 3, 1, 10) + 7);
  DateTime now = DateTime::now();
  EXPECT_FALSE(now.isUtc());
  EXPECT_EQ(now.microsecondsSinceEpoch(), utcMicros(2024, 3, 1, 10) + 7);
  _clock->advance(Duration::minutes(5));
  EXPECT_EQ(DateTime::now().difference(now), Duration::minutes(5));
}

TEST_F(DateTimeTest, InstantsBeforeTheEpochFloor) {
  DateTime t = DateTime::fromMicrosecondsSinceEpoch(-1, true);
  EXPECT_EQ(t.millisecondsSinceEpoch(), -1);
  EXPECT_EQ(t.toIso8601String(), "1969-12-31T23:59:59.999999Z");
  EXPECT_EQ(t.weekday(), DateTime::wednesday);
  EXPECT_EQ(DateTime::utc(2024, 1, 15).weekday(), DateTime::monday);
  EXPECT_EQ(DateTime::utc(2024, 1, 21).weekday(), DateTime::sunday);
}

// ---- Equality ----

TEST_F(DateTimeTest, EqualityNeedsTheSameUtcFlag) {
  ScopedTimeZone zone("Europe/Berlin");
  DateTime utc = DateTime::utc(2024, 6, 1, 10);
  DateTime local(2024, 6, 1, 12);
  EXPECT_TRUE(utc.isAtSameMomentAs(local));
  EXPECT_EQ(utc.compareTo(local), 0);
  EXPECT_NE(utc, local);
  EXPECT_EQ(utc, local.toUtc());
  EXPECT_EQ(utc.toLocal(), local);
  EXPECT_EQ(std::hash<DateTime>()(utc), std::hash<DateTime>()(local));
  std::unordered_set<DateTime> set{utc, local, utc};
  EXPECT_EQ(set.size(), 2u);
}

// ---- Text ----

TEST_F(DateTimeTest, Formats) {
  ScopedTimeZone zone("Europe/Berlin");
  EXPECT_EQ(DateTime(2024, 3, 1, 10, 20, 30).toIso8601String(), "2024-03-01T10:20:30.000");
  EXPECT_EQ(DateTime(2024, 3, 1, 10, 20, 30, 123, 456).toIso8601String(), "2024-03-01T10:20:30.123456");
  EXPECT_EQ(DateTime::utc(2024, 3, 1, 10, 20, 30, 5).toIso8601String(), "2024-03-01T10:20:30.005Z");
  EXPECT_EQ(DateTime::utc(2024, 3, 1, 10, 20, 30, 5).toString(), "2024-03-01 10:20:30.005Z");
  EXPECT_EQ(DateTime(2024, 3, 1, 10, 20, 30, 0, 7).toString(), "2024-03-01 10:20:30.000007");
  EXPECT_EQ(DateTime::utc(12345, 1, 2).toIso8601String(), "+012345-01-02T00:00:00.000Z");
  EXPECT_EQ(DateTime::utc(12345, 1, 2).toString(), "12345-01-02 00:00:00.000Z");
  EXPECT_EQ(DateTime::utc(-1, 1, 2).toIso8601String(), "-0001-01-02T00:00:00.000Z");
  EXPECT_EQ(DateTime::utc(-12345, 1, 2).toIso8601String(), "-012345-01-02T00:00:00.000Z");
}

TEST_F(DateTimeTest, ParsesTheAcceptedForms) {
  ScopedTimeZone zone("Europe/Berlin");
  struct Case {
    const char* text;
    const char* iso;  // the parsed value's ISO text
  };
  const Case cases[] = {
      {"2024-03-01", "2024-03-01T00:00:00.000"},
      {"20240301", "2024-03-01T00:00:00.000"},
      {"2024-03-01 10:20:30.123456", "2024-03-01T10:20:30.123456"},
      {"2024-03-01T10:20:30Z", "2024-03-01T10:20:30.000Z"},
      {"2024-03-01t10:20:30", nullptr},
      {"2024-03-01T10:20:30+05:30", "2024-03-01T04:50:30.000Z"},
      {"2024-03-01T10:20:30-0800", "2024-03-01T18:20:30.000Z"},
      {"2024-03-01 10:20:30 +01", "2024-03-01T09:20:30.000Z"},
      {"2024-03-01T10:20:30 z", "2024-03-01T10:20:30.000Z"},
      {"20240301T102030", "2024-03-01T10:20:30.000"},
      {"2024-03-01T10", "2024-03-01T10:00:00.000"},
      {"2024-03-01T10Z", "2024-03-01T10:00:00.000Z"},
      {"2024-03-01T1020", "2024-03-01T10:20:00.000"},
      {"2024-03-01T10:20:30,5", "2024-03-01T10:20:30.500"},
      {"2024-03-01T10:20:30.1234567Z", "2024-03-01T10:20:30.123456Z"},
      {"2024-02-30", "2024-03-01T00:00:00.000"},
      {"2024-03-31T02:30:00", "2024-03-31T03:30:00.000"},
      {"+012345-01-02", "+012345-01-02T00:00:00.000"},
      {"-0001-01-02T00:00:00Z", "-0001-01-02T00:00:00.000Z"},
      {"", nullptr},
      {"2024-3-1", nullptr},
      {"2024-03-01T", nullptr},
      {"2024-03-01T10:2", nullptr},
      {"2024-03-01T10:20:30.", nullptr},
      {"2024-03-01X", nullptr},
      {"2024-03-01T10:20:30+5", nullptr},
      {"2024-03-01T10:20:30+05:3", nullptr},
      {"2024-03-01T10:20:30Z ", nullptr},
      {"1234567-01-01", nullptr},
      {"today", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::optional<DateTime> parsed = DateTime::tryParse(c.text);
    if (c.iso == nullptr) {
      EXPECT_FALSE(parsed.has_value());
      EXPECT_THROW(DateTime::parse(c.text), FormatException);
    } else {
      ASSERT_TRUE(parsed.has_value());
      EXPECT_EQ(parsed->toIso8601String(), c.iso);
      EXPECT_EQ(DateTime::parse(c.text), *parsed);
    }
  }
}

TEST_F(DateTimeTest, TextRoundTrips) {
  ScopedTimeZone zone("America/New_York");
  const DateTime values[] = {
      DateTime(2024, 3, 10, 1, 59, 59, 999, 999),
      DateTime(2024, 11, 3, 0, 30),
      DateTime(2024, 7, 4, 12, 0, 0, 0, 1),
      DateTime::utc(2024, 2, 29, 23, 59, 59, 123),
      DateTime::utc(1969, 12, 31, 23, 59, 59, 0, 1),
      DateTime::utc(275760, 9, 13),
      DateTime::utc(-271821, 4, 20),
      DateTime::utc(-5, 6, 7, 8, 9, 10),
  };
  for (const DateTime& v : values) {
    SCOPED_TRACE(v.toIso8601String());
    EXPECT_EQ(DateTime::parse(v.toIso8601String()), v);
    EXPECT_EQ(DateTime::parse(v.toString()), v);
  }
}

}  // namespace
}  // namespace rt

TEST(DateTimeZones, NamedZoneOffsetsIncludingRulesPastTheLastListedChange) {
  struct Case {
    const char* zone;
    rt::DateTime at;
    int64_t offsetMinutes;
    const char* abbreviation;
  };
  const Case cases[] = {
      {"Europe/Berlin", rt::DateTime::utc(2024, 1, 15, 12), 60, "CET"},
      {"Europe/Berlin", rt::DateTime::utc(2024, 7, 15, 12), 120, "CEST"},
      {"Europe/Berlin", rt::DateTime::utc(2050, 7, 15, 12), 120, "CEST"},
      {"Asia/Kolkata", rt::DateTime::utc(2024, 7, 15, 12), 330, "IST"},
      {"America/New_York", rt::DateTime::utc(2024, 3, 10, 6, 59), -300, "EST"},
      {"America/New_York", rt::DateTime::utc(2024, 3, 10, 7, 0), -240, "EDT"},
  };
  for (const auto& c : cases) {
    auto z = rt::zoneOffsetAt(c.zone, c.at.microsecondsSinceEpoch());
    EXPECT_EQ(z.offset.inMinutes(), c.offsetMinutes) << c.zone << " " << c.at.toIso8601String();
    EXPECT_EQ(z.abbreviation, c.abbreviation) << c.zone << " " << c.at.toIso8601String();
  }
  EXPECT_TRUE(rt::isKnownTimeZone("America/Los_Angeles"));
  EXPECT_FALSE(rt::isKnownTimeZone("Mars/Olympus"));
  EXPECT_THROW(rt::zoneOffsetAt("Mars/Olympus", 0), std::invalid_argument);
}
