#include <gtest/gtest.h>

#include <memory>

#include "lib/logging/time/timestamp.h"
#include "lib/logging/time/timezone.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/date_time.h"
#include "test/support/log_capture.h"

namespace direra::vexa {
namespace {

int64_t utcMicros(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0, int us = 0) {
  return rt::DateTime::utc(y, mo, d, h, mi, s, ms, us).microsecondsSinceEpoch();
}

class TimestampTest : public ::testing::Test {
 protected:
  void SetUp() override { _previousClock = rt::setClock(clock); }
  void TearDown() override { rt::setClock(_previousClock); }

  // 2025-01-05 12:45:07.123456 UTC, a Sunday; 13:45 in Berlin (UTC+1 in winter).
  std::shared_ptr<rt::FakeClock> clock = std::make_shared<rt::FakeClock>(utcMicros(2025, 1, 5, 12, 45, 7, 123, 456));
  const Timezone berlin = Timezone::location("Europe/Berlin");

 private:
  std::shared_ptr<rt::Clock> _previousClock;
};

std::string formatted(const std::string& pattern, const ZonedDateTime& dt, const Timezone& zone) {
  return TimestampFormatter(pattern).format(dt, &zone).value_or("<none>");
}

TEST_F(TimestampTest, RecordPatternInAZoneOneHourEastOfUtc) {
  const Timestamp timestamp(TimestampFormatterCache::get("yyyy.MMM.dd Z HH:mm:ss.SSS"), berlin);
  EXPECT_EQ(timestamp.timestamp(), "2025.Jan.05 +01:00 13:45:07.123");
  clock->advance(rt::Duration::hours(12));
  EXPECT_EQ(timestamp.timestamp(), "2025.Jan.06 +01:00 01:45:07.123");
}

TEST_F(TimestampTest, TokensAndLiterals) {
  const ZonedDateTime dt = berlin.now();
  struct Case {
    std::string pattern, expected;
  };
  const std::vector<Case> cases = {
      {"yyyy yy MMMM MMM MM M dd d", "2025 25 January Jan 01 1 05 5"},
      {"EEEE EEE EE E", "Sunday Sun 07 7"},
      {"HH H hh h A a", "13 13 01 1 PM pm"},
      {"hhhh|hhh", "01PM|1PM"},
      {"mm m ss s", "45 45 07 7"},
      {"SSS SS S FFF FF F", "123 12 1 456 45 4"},
      {"Z z_iso8601 z_rfc2822 ZZ ZZZ", "+01:00 +01:00 +0100 Europe/Berlin Europe/Berlin+01:00"},
      {"yyyy 'at' HH", "2025 at 13"},
      {"''", ""},
      {"'it''s' HH", "it's 13"},
      {"HH:mm · dd", "13:45 · 05"},
      {"yyyy-MM-dd", "2025-01-05"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(formatted(c.pattern, dt, berlin), c.expected);
  }
  EXPECT_EQ(formatted("EPOCH", dt, berlin), std::to_string(dt.millisecondsSinceEpoch()));
  EXPECT_FALSE(TimestampFormatter("").format(dt, &berlin).has_value());
  EXPECT_FALSE(Timestamp(TimestampFormatterCache::get(""), berlin).timestamp().has_value());
  EXPECT_EQ(formatted("z_iso8601", dt, Timezone::utc()), "Z");
}

TEST_F(TimestampTest, TwelveHourClockAndDayPattern) {
  const Timezone utc = Timezone::utc();
  const auto at = [&](int h, int m) { return ZonedDateTime::fromUtcMicros(utcMicros(2025, 1, 5, h, m), rt::Duration()); };
  EXPECT_EQ(formatted("hhhh", at(0, 30), utc), "12AM");
  EXPECT_EQ(formatted("hhhh", at(15, 0), utc), "03PM");
  EXPECT_EQ(formatted("h", at(12, 0), utc), "12");
  EXPECT_EQ(formatted("yyyy-MM-dd-HH", at(13, 5), utc), "2025-01-05-13");
  // The one-slot day cache follows the day asked for.
  EXPECT_EQ(formatted("yyyy-MM-dd", at(13, 5), utc), "2025-01-05");
  EXPECT_EQ(formatted("yyyy-MM-dd", ZonedDateTime::fromUtcMicros(utcMicros(1999, 12, 31, 23, 0), {}), utc),
            "1999-12-31");
  EXPECT_EQ(formatted("yyyy-MM-dd", at(1, 0), utc), "2025-01-05");
}

TEST_F(TimestampTest, InvalidPatternsThrowExactErrorsOnEveryUse) {
  const ZonedDateTime dt = berlin.now();
  struct Case {
    std::string pattern, message;
  };
  const std::vector<Case> cases = {
      {"'abc", "Unclosed quote in timestamp format: \"'abc\""},
      {"Today HH",
       "Unrecognized sequence of letters \"Today\" in timestamp format: \"Today HH\". Non-token words must be "
       "escaped with single quotes."},
      {"HHmm",
       "Unrecognized sequence of letters \"HHmm\" in timestamp format: \"HHmm\". Non-token words must be escaped "
       "with single quotes."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    const TimestampFormatter formatter(c.pattern);
    for (int attempt = 0; attempt < 2; ++attempt) {
      try {
        formatter.format(dt, &berlin);
        ADD_FAILURE() << "no error";
      } catch (const rt::FormatException& e) {
        EXPECT_EQ(std::string(e.what()), c.message);
      }
    }
  }
}

TEST_F(TimestampTest, FormatterCacheSharesAndDropsTheEarliestPattern) {
  const auto first = TimestampFormatterCache::get("'cache probe' HH");
  EXPECT_EQ(TimestampFormatterCache::get("'cache probe' HH"), first);
  for (int i = 0; i < 50; ++i) TimestampFormatterCache::get("'filler " + std::to_string(i) + "' HH");
  EXPECT_LE(TimestampFormatterCache::size(), TimestampFormatterCache::kMaxPatterns);
  EXPECT_NE(TimestampFormatterCache::get("'cache probe' HH"), first);
}

TEST_F(TimestampTest, OffsetIsComputedOncePerZonePerMinute) {
  const Timezone newYork = Timezone::location("America/New_York");
  clock->advance(rt::Duration::minutes(1));
  const uint64_t before = Timezone::offsetComputations();
  EXPECT_EQ(newYork.offset(), -rt::Duration::hours(5));
  EXPECT_EQ(newYork.offset(), -rt::Duration::hours(5));
  EXPECT_EQ(Timezone::offsetComputations(), before + 1);
  clock->advance(rt::Duration::minutes(1));
  newYork.offset();
  EXPECT_EQ(Timezone::offsetComputations(), before + 2);
}

TEST_F(TimestampTest, FixedZoneCarryingALocationNameIsADifferentZone) {
  // Summer: Berlin is at +02:00; a fixed +01:00 zone that borrowed its name must keep its own offset.
  clock->setNowMicros(utcMicros(2025, 7, 1, 10, 0));
  const Timezone impostor = Timezone::fixed(rt::Duration::hours(1), "Europe/Berlin");
  EXPECT_NE(impostor, berlin);
  EXPECT_EQ(berlin.offset(), rt::Duration::hours(2));
  EXPECT_EQ(impostor.offset(), rt::Duration::hours(1));
  EXPECT_EQ(berlin.offset(), rt::Duration::hours(2));
  EXPECT_EQ(berlin, Timezone::location("Europe/Berlin"));
  EXPECT_EQ(impostor, Timezone::fixed(rt::Duration::hours(1), "Europe/Berlin"));
  EXPECT_NE(impostor, Timezone::fixed(rt::Duration::hours(2), "Europe/Berlin"));
  // A Timestamp's equality follows its zone's.
  const auto formatter = TimestampFormatterCache::get("HH");
  EXPECT_NE(Timestamp(formatter, impostor), Timestamp(formatter, berlin));
  EXPECT_EQ(Timestamp(formatter, berlin), Timestamp(formatter, Timezone::location("Europe/Berlin")));
}

TEST_F(TimestampTest, DeviceZoneNamesResolve) {
  test_support::PrintCapture printed;
  const rt::Duration device = rt::Duration({.hours = 5, .minutes = 30});

  EXPECT_EQ(Timezone::resolveLocal("Europe/Berlin", device), berlin);
  EXPECT_EQ(Timezone::resolveLocal("Eastern Standard Time", device), Timezone::location("America/New_York"));
  EXPECT_EQ(Timezone::resolveLocal("EST5EDT", device), Timezone::location("EST5EDT"));
  for (const char* utcName : {"UTC", "Z", "etc/utc"}) EXPECT_EQ(Timezone::resolveLocal(utcName, device), Timezone::utc());

  // An offset name keeps the device's offset; its digits are not read.
  const Timezone offsetNamed = Timezone::resolveLocal("+05:30", rt::Duration::hours(3));
  EXPECT_TRUE(offsetNamed.isFixed());
  EXPECT_EQ(offsetNamed.name(), "+05:30");
  EXPECT_EQ(offsetNamed.offset(), rt::Duration::hours(3));

  // No name: the device's offset under the name UTC, which is not the database's UTC.
  for (const std::optional<std::string>& none : {std::optional<std::string>(), std::optional<std::string>("")}) {
    const Timezone unnamed = Timezone::resolveLocal(none, device);
    EXPECT_TRUE(unnamed.isFixed());
    EXPECT_EQ(unnamed.name(), "UTC");
    EXPECT_EQ(unnamed.offset(), device);
    EXPECT_NE(unnamed, Timezone::utc());
  }

  // An abbreviation is no id: a fixed zone, quietly.
  EXPECT_EQ(Timezone::resolveLocal("CET", device), Timezone::fixed(device, "CET"));
  EXPECT_TRUE(printed.lines().empty());

  const Timezone missing = Timezone::resolveLocal("Nowhere/Land", device);
  EXPECT_EQ(missing, Timezone::fixed(device, "Nowhere/Land"));
  EXPECT_EQ(printed.lines(), std::vector<std::string>{
                                 "[vexa-internal] [WARNING]: Timezone \"Nowhere/Land\" (resolved to \"Nowhere/Land\") not "
                                 "found in database. Using fixed offset +05:30. DST transitions will not be handled "
                                 "automatically."});
}

TEST_F(TimestampTest, LocalZoneFollowsTheDeviceZoneOnceResolved) {
  rt::ScopedTimeZone zone("Asia/Tokyo");
  Timezone::setLocalForTesting(std::nullopt);
  EXPECT_EQ(Timezone::local(), Timezone::location("Asia/Tokyo"));
  {
    rt::ScopedTimeZone later("Europe/Berlin");
    EXPECT_EQ(Timezone::local(), Timezone::location("Asia/Tokyo"));
  }
  Timezone::setLocalForTesting(std::nullopt);
}

}  // namespace
}  // namespace direra::vexa
