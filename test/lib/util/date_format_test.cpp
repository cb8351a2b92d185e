#include "lib/util/date_format.h"

#include <gtest/gtest.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include "lib/util/datetime.h"
#include "lib/util/marlune_date.h"
#include "platform/runtime/clock.h"
#include "test/support/app_clock_fixture.h"
#include "test/support/fake_time_offset_source.h"
#include "test/support/fake_util_sources.h"

namespace direra {
namespace {

using rt::DateTime;

class DateFormatTest : public testing::BerlinAppClockTest {};

// Date-times that stress the forms: daylight-saving days, a leap day, small and late years, UTC values,
// fractions of a second.
std::vector<DateTime> sampleDateTimes() {
  return {
      DateTime(2024, 3, 31, 3, 30, 15),        DateTime(2024, 10, 27, 2, 30),
      DateTime(2024, 2, 29, 23, 59, 59, 999),  DateTime(2024, 1, 1),
      DateTime(987, 7, 4, 12, 0, 1),           DateTime(9999, 12, 31, 23, 59, 59),
      DateTime::utc(2024, 3, 31, 1, 30, 5, 123, 456),
      DateTime::utc(1969, 12, 31, 23, 59, 59), DateTime(2021, 1, 1, 0, 0, 0, 0, 1),
  };
}

DateTime withoutSubSeconds(const DateTime& d) {
  return d.isUtc() ? DateTime::utc(d.year(), d.month(), d.day(), d.hour(), d.minute(), d.second())
                   : DateTime(d.year(), d.month(), d.day(), d.hour(), d.minute(), d.second());
}

TEST_F(DateFormatTest, EveryStorageFormParsesBackToWhatWasFormatted) {
  for (const DateTime& d : sampleDateTimes()) {
    SCOPED_TRACE(d.toString());
    // "yyyy-MM-dd": the local midnight of the same date.
    const std::string day = toMarluneDateString(d);
    EXPECT_EQ(fromMarluneDateString(day), DateTime(d.year(), d.month(), d.day()));
    EXPECT_EQ(MarluneDate::fromDateString(day), MarluneDate::fromDateTime(d));
    EXPECT_EQ(MarluneDate::fromDateString(MarluneDate::fromDateTime(d).toDateString()), MarluneDate::fromDateTime(d));

    // The long form, to the second, as a local date-time with the same fields.
    const std::string long_ = toMarluneDateTimeString(d);
    const DateTime fields = DateTime(d.year(), d.month(), d.day(), d.hour(), d.minute(), d.second());
    EXPECT_EQ(fromMarluneDateTimeString(long_), fields);
    EXPECT_EQ(fromMarluneDateString(long_), fields);  // the day reader takes the long form too
    EXPECT_EQ(MarluneDate::fromDateString(long_), MarluneDate::fromDateTime(d));

    // The long form of the local time: the same instant (to the second) back.
    const auto local = fromMarluneDateTimeString(toMarluneLocalDateTimeString(d));
    ASSERT_TRUE(local.has_value());
    EXPECT_EQ(*local, withoutSubSeconds(d.toLocal()).toLocal());

    // ISO 8601 in UTC: the same instant, to the microsecond, as a local value.
    const std::string iso = toDateTimeUTCString(d);
    EXPECT_EQ(iso, toDateTimeUTCStringNonNull(d));
    EXPECT_TRUE(iso.ends_with("Z")) << iso;
    EXPECT_EQ(fromDateTimeUTCString(iso), d.toLocal());
    EXPECT_EQ(fromDateTimeUTCStringNonNull(iso), d.toLocal());

    // The JSON object of fields: a local date-time with the same fields, to the second.
    EXPECT_EQ(deserializeDateTime(serializeDateTime(d)), fields);
  }
}

TEST_F(DateFormatTest, StorageFormsHaveTheirExactTexts) {
  const DateTime d(2024, 3, 5, 7, 8, 9, 10);
  EXPECT_EQ(toMarluneDateString(d), "2024-03-05");
  EXPECT_EQ(toMarluneDateString(DateTime(987, 1, 2)), "0987-01-02");
  EXPECT_EQ(toMarluneDateTimeString(d), "Tue, 5 Mar 2024 07:08:09");
  EXPECT_EQ(toMarluneDateTimeString(DateTime::utc(2024, 3, 5, 23, 30)), "Tue, 5 Mar 2024 23:30:00");
  EXPECT_EQ(toMarluneLocalDateTimeString(DateTime::utc(2024, 3, 5, 23, 30)), "Wed, 6 Mar 2024 00:30:00");
  EXPECT_EQ(toDateTimeUTCString(DateTime(2024, 7, 1, 12)), "2024-07-01T10:00:00.000Z");
  EXPECT_EQ(serializeDateTime(d), R"({"year":2024,"month":3,"day":5,"hour":7,"minute":8,"second":9})");
  // None gives the empty text; the empty text and none read as none.
  EXPECT_EQ(toMarluneDateString(std::optional<DateTime>()), "");
  EXPECT_EQ(toMarluneDateTimeString(std::optional<DateTime>()), "");
  EXPECT_EQ(toMarluneLocalDateTimeString(std::nullopt), "");
  EXPECT_EQ(toDateTimeUTCString(std::nullopt), "");
  EXPECT_EQ(fromMarluneDateString(std::nullopt), std::nullopt);
  EXPECT_EQ(fromMarluneDateString(""), std::nullopt);
  EXPECT_EQ(fromMarluneDateTimeString(""), std::nullopt);
  EXPECT_EQ(fromDateTimeUTCString(std::nullopt), std::nullopt);
  EXPECT_EQ(fromDateTimeUTCString(""), std::nullopt);
}

TEST_F(DateFormatTest, ReadersAreLenientOnRangesAndStrictOnShape) {
  EXPECT_EQ(fromMarluneDateString("2024-02-30"), DateTime(2024, 3, 1));
  EXPECT_EQ(fromMarluneDateTimeString("fri, 1 MAR 2024 9:05:00"), DateTime(2024, 3, 1, 9, 5));
  EXPECT_EQ(fromMarluneDateTimeString("2024-03-01"), DateTime(2024, 3, 1));
  // A text that fits neither form fails with a format error naming it.
  for (const char* bad : {"2024-3-1", "01/03/2024", "2024-03-01x", "Fri, 1 Mar 2024", "tomorrow", " 2024-03-01"}) {
    EXPECT_THROW(fromMarluneDateString(bad), rt::FormatException) << bad;
    EXPECT_THROW(fromMarluneDateTimeString(bad), rt::FormatException) << bad;
  }
  EXPECT_THROW(fromDateTimeUTCString("2024-03-01Tnoon"), rt::FormatException);
  EXPECT_THROW(fromDateTimeUTCStringNonNull("yesterday"), rt::FormatException);
}

TEST_F(DateFormatTest, DeserializeNeverThrows) {
  EXPECT_EQ(deserializeDateTime(R"({"year":2024,"month":3,"day":5})"), DateTime(2024, 3, 5));
  EXPECT_EQ(deserializeDateTime(R"({"year":2024,"month":14,"day":1,"hour":25})"), DateTime(2025, 2, 2, 1));
  for (const char* bad : {"", "{}", "[]", "null", "42", "{\"year\":2024}", R"({"year":"2024","month":3,"day":5})",
                          R"({"year":2024,"month":3,"day":5.5})", R"({"year":2024,"month":3,"day":5,"hour":"x"})",
                          R"({"year":99999999999,"month":3,"day":5})", "{\"year\":2024,", "not json"}) {
    EXPECT_EQ(deserializeDateTime(bad), std::nullopt) << bad;
  }
}

// The display texts that hold a whole date read back through ICU to the same day.
TEST_F(DateFormatTest, FullDateDisplayTextsReadBack) {
  UErrorCode status = U_ZERO_ERROR;
  auto readBack = [&](const std::string& text, const char* pattern) {
    icu::SimpleDateFormat parser(icu::UnicodeString(pattern), icu::Locale::getUS(), status);
    parser.setTimeZone(*icu::TimeZone::getGMT());
    const UDate ms = parser.parse(icu::UnicodeString::fromUTF8(text), status);
    return MarluneDate::fromDateTime(DateTime::fromMillisecondsSinceEpoch(static_cast<int64_t>(ms), true));
  };
  for (const DateTime& d : sampleDateTimes()) {
    if (d.year() < 1000) continue;  // "y" of a short year reads back as a two-digit year
    EXPECT_EQ(readBack(getCompactPrettyFullDate(d), "MMM d yyyy"), MarluneDate::fromDateTime(d));
    EXPECT_EQ(readBack(getSpokenFullDate(d), "MMMM d, y"), MarluneDate::fromDateTime(d));
    ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
  }
}

TEST_F(DateFormatTest, DisplayTexts) {
  const DateTime d(2026, 3, 5, 15, 7);
  EXPECT_EQ(getPrettyDate(d), "Mar 5");
  EXPECT_EQ(getCompactPrettyFullDate(d), "Mar 5 2026");
  EXPECT_EQ(getSpokenFullDate(d), "March 5, 2026");
  EXPECT_EQ(getMonthYearDate(d), "Mar 2026");
  EXPECT_EQ(getMonthYearString(d), "March 2026");
  EXPECT_EQ(getMonthName(d), "March");
  EXPECT_EQ(getCurrentDayOfTheWeek(d), "T");
  EXPECT_EQ(formatDateTime(d, "EEE"), "Thu");

  struct TimeCase {
    int hour, minute;
    const char* text;
  };
  for (const TimeCase& c : {TimeCase{15, 7, "3:07 PM"}, TimeCase{0, 5, "12:05 AM"}, TimeCase{12, 0, "12:00 PM"},
                            TimeCase{9, 30, "9:30 AM"}, TimeCase{23, 59, "11:59 PM"}}) {
    const std::string text = getTimeString(DateTime(2026, 3, 5, c.hour, c.minute));
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(text.find("\xE2\x80\xAF"), std::string::npos);  // no narrow no-break space
  }
  for (const auto& [hour, text] : std::vector<std::pair<int, const char*>>{
           {0, "12 AM"}, {1, "1 AM"}, {11, "11 AM"}, {12, "12 PM"}, {13, "1 PM"}, {23, "11 PM"}}) {
    EXPECT_EQ(getPrettyHour({hour, 0}), text);
  }
  for (int w = 0; w <= 8; ++w) {
    static const char* kLabels[] = {"-", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun", "-"};
    EXPECT_EQ(getDayLabel(w), kLabels[w]);
  }
  EXPECT_EQ(MarluneDate(2026, 3, 5).labelOfDay(), "Thu");
}

TEST_F(DateFormatTest, PrettyDateWithTheDayOfWeekNamesTheAppsDays) {
  setNowLocal(2024, 3, 15, 2, 0);  // before the 04:00 start: the app's today is Thursday the 14th
  EXPECT_EQ(getPrettyDate(DateTime(2024, 3, 14, 1), {.dayOfWeek = true}), "Today, Mar 14");
  EXPECT_EQ(getPrettyDate(DateTime(2024, 3, 13, 1), {.dayOfWeek = true}), "Yesterday, Mar 13");
  EXPECT_EQ(getPrettyDate(DateTime(2024, 3, 15, 1), {.dayOfWeek = true}), "Tomorrow, Mar 15");
  EXPECT_EQ(getPrettyDate(DateTime(2024, 3, 16, 1), {.dayOfWeek = true}), "Sat, Mar 16");
  EXPECT_EQ(getPrettyDate(DateTime(2024, 3, 16, 1)), "Mar 16");
}

TEST_F(DateFormatTest, TimeAgo) {
  const DateTime now(2024, 3, 31, 12, 0);
  struct Case {
    rt::Duration ago;
    const char* text;
  };
  const Case cases[] = {
      {rt::Duration::zero(), "just now"},
      {rt::Duration::milliseconds(999), "just now"},
      {rt::Duration::seconds(1), "1 second ago"},
      {rt::Duration::seconds(59), "59 seconds ago"},
      {rt::Duration::minutes(1), "1 minute ago"},
      {rt::Duration::minutes(59), "59 minutes ago"},
      {rt::Duration::hours(1), "1 hour ago"},
      {rt::Duration::hours(23), "23 hours ago"},
      {rt::Duration::days(1), "1 day ago"},
      {rt::Duration::days(7), "7 days ago"},
      {rt::Duration::days(8), "1 week ago"},
      {rt::Duration::days(10), "1 week ago"},
      {rt::Duration::days(11), "2 weeks ago"},
      {rt::Duration::days(365), "52 weeks ago"},
      {-rt::Duration::minutes(5), "just now"},  // a time in the future
  };
  for (const Case& c : cases) {
    EXPECT_EQ(getTimeAgoString(now.subtract(c.ago), {.now = now}), c.text) << c.ago.toString();
  }
  setNowLocal(2024, 3, 31, 12, 0);
  EXPECT_EQ(getTimeAgoString(DateTime(2024, 3, 31, 4, 30), {.useSmallTimeUnits = false}), "today");
  EXPECT_EQ(getTimeAgoString(DateTime(2024, 3, 30, 23), {.useSmallTimeUnits = false}), "yesterday");
  EXPECT_EQ(getTimeAgoString(DateTime(2024, 3, 28, 11), {.useSmallTimeUnits = false}), "3 days ago");
  // Whole days of elapsed time: across the change to summer time, noon to noon is an hour short of three.
  EXPECT_EQ(getTimeAgoString(DateTime(2024, 3, 28, 12), {.useSmallTimeUnits = false}), "2 days ago");
  EXPECT_EQ(getTimeAgoString(DateTime(2024, 3, 31, 11), {}), "1 hour ago");
}

}  // namespace
}  // namespace direra
