#include "lib/util/marlune_date.h"

#include <gtest/gtest.h>

#include <set>
#include <unordered_set>

#include "lib/util/marlune_date_adapter.h"
#include "platform/boxstore/binary_io.h"
#include "platform/runtime/clock.h"
#include "test/support/fake_time_offset_source.h"

namespace direra {
namespace {

TEST(MarluneDateTest, ConstructorRollsOver) {
  struct Case {
    MarluneDate value;
    const char* expected;
  };
  const Case cases[] = {
      {MarluneDate(2024, 2, 30), "2024-03-01"}, {MarluneDate(2023, 2, 29), "2023-03-01"},
      {MarluneDate(2024, 13, 1), "2025-01-01"}, {MarluneDate(2024, 0, 1), "2023-12-01"},
      {MarluneDate(2024, 3, 0), "2024-02-29"},  {MarluneDate(2024, 1, -1), "2023-12-30"},
      {MarluneDate(2024, 1, 366), "2024-12-31"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value.toDateString(), c.expected);
  EXPECT_EQ(MarluneDate(987, 1, 2).toDateString(), "0987-01-02");
}

TEST(MarluneDateTest, IsHeldAtMidnightUtc) {
  rt::ScopedTimeZone zone("America/New_York");
  const MarluneDate day(2024, 3, 10);
  EXPECT_EQ(day.toDateTime({.utc = true}), rt::DateTime::utc(2024, 3, 10));
  EXPECT_EQ(day.toDateTime(), rt::DateTime(2024, 3, 10));
  EXPECT_FALSE(day.toDateTime().isUtc());
}

TEST(MarluneDateTest, AddAndSubtractDays) {
  EXPECT_EQ(MarluneDate(2024, 2, 28).addDays(2), MarluneDate(2024, 3, 1));
  EXPECT_EQ(MarluneDate(2023, 2, 28).addDays(1), MarluneDate(2023, 3, 1));
  EXPECT_EQ(MarluneDate(2024, 3, 1).subtractDays(1), MarluneDate(2024, 2, 29));
  EXPECT_EQ(MarluneDate(2024, 12, 31).addDays(1), MarluneDate(2025, 1, 1));
  EXPECT_EQ(MarluneDate(2024, 1, 1).addDays(-1), MarluneDate(2023, 12, 31));
  EXPECT_EQ(MarluneDate(2024, 1, 1).addDays(366), MarluneDate(2025, 1, 1));
  EXPECT_THROW(MarluneDate(2024, 1, 1).addDays(2000000000), std::out_of_range);
}

TEST(MarluneDateTest, DifferenceInDaysIgnoresDaylightSaving) {
  for (const char* zoneName : {"Europe/Berlin", "America/New_York"}) {
    SCOPED_TRACE(zoneName);
    rt::ScopedTimeZone zone(zoneName);
    EXPECT_EQ(MarluneDate(2024, 4, 1).differenceInDays(MarluneDate(2024, 3, 30)), 2);
    EXPECT_EQ(MarluneDate(2024, 3, 30).differenceInDays(MarluneDate(2024, 4, 1)), -2);
    EXPECT_EQ(MarluneDate(2024, 10, 28).differenceInDays(MarluneDate(2024, 10, 26)), 2);
    EXPECT_EQ(MarluneDate(2024, 11, 4).differenceInDays(MarluneDate(2024, 11, 2)), 2);
    // Days taken from local date-times on either side of a change.
    const MarluneDate before = MarluneDate::fromDateTime(rt::DateTime(2024, 3, 30, 23, 30));
    const MarluneDate after = MarluneDate::fromDateTime(rt::DateTime(2024, 4, 1, 0, 30));
    EXPECT_EQ(after.differenceInDays(before), 2);
    EXPECT_EQ(MarluneDate(2025, 3, 1).differenceInDays(MarluneDate(2024, 3, 1)), 365);
  }
}

TEST(MarluneDateTest, MonthBoundsAndWeekday) {
  EXPECT_EQ(MarluneDate(2023, 2, 10).endOfMonth(), MarluneDate(2023, 2, 28));
  EXPECT_EQ(MarluneDate(2024, 2, 10).endOfMonth(), MarluneDate(2024, 2, 29));
  EXPECT_EQ(MarluneDate(2024, 12, 31).endOfMonth(), MarluneDate(2024, 12, 31));
  EXPECT_EQ(MarluneDate(2024, 4, 30).startOfMonth(), MarluneDate(2024, 4, 1));
  EXPECT_EQ(MarluneDate(2024, 4, 30).daysInMonth(), 30);
  EXPECT_EQ(MarluneDate(1900, 2, 1).daysInMonth(), 28);
  EXPECT_EQ(MarluneDate(2000, 2, 1).daysInMonth(), 29);
  EXPECT_EQ(MarluneDate(2024, 1, 15).weekday(), rt::DateTime::monday);
  EXPECT_EQ(MarluneDate(2024, 3, 31).weekday(), rt::DateTime::sunday);
}

TEST(MarluneDateTest, FromDateTimeTakesTheFieldsAsTheValueReadsThem) {
  rt::ScopedTimeZone zone("America/New_York");
  const rt::DateTime lateEvening(2024, 3, 1, 23, 30);  // already 2 March in UTC
  EXPECT_EQ(MarluneDate::fromDateTime(lateEvening), MarluneDate(2024, 3, 1));
  EXPECT_EQ(MarluneDate::fromDateTime(lateEvening.toUtc()), MarluneDate(2024, 3, 2));
}

TEST(MarluneDateTest, DateTexts) {
  rt::ScopedTimeZone zone("Europe/Berlin");
  struct Case {
    const char* text;
    const char* day;  // null: not a date
  };
  const Case cases[] = {
      {"2024-03-01", "2024-03-01"},
      {"2024-02-30", "2024-03-01"},
      {"0987-01-02", "0987-01-02"},
      {"2024-03-01 23:30:00", "2024-03-01"},
      {"2024-03-01T23:30:00.000", "2024-03-01"},
      {"2024-03-01T23:30:00-05:00", "2024-03-02"},
      {"Fri, 1 Mar 2024 10:20:30", "2024-03-01"},
      {"sun, 31 MAR 2024 02:30:00", "2024-03-31"},
      {"", nullptr},
      {"2024/03/01", nullptr},
      {"2024-03", nullptr},
      {"Fri, 1 Mrz 2024 10:20:30", nullptr},
      {"Fri, 1 Mar 2024", nullptr},
      {"not a date", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::optional<MarluneDate> parsed = MarluneDate::tryFromDateString(c.text);
    if (c.day == nullptr) {
      EXPECT_FALSE(parsed.has_value());
      EXPECT_THROW(MarluneDate::fromDateString(c.text), rt::FormatException);
    } else {
      ASSERT_TRUE(parsed.has_value());
      EXPECT_EQ(parsed->toDateString(), c.day);
      EXPECT_EQ(MarluneDate::fromDateString(c.text), *parsed);
    }
  }
  const MarluneDate day(2024, 2, 29);
  EXPECT_EQ(MarluneDate::fromDateString(day.toDateString()), day);
}

TEST(MarluneDateTest, OrderingEqualityAndHash) {
  const MarluneDate a(2024, 3, 1), b(2024, 3, 2);
  EXPECT_LT(a.compareTo(b), 0);
  EXPECT_GT(b.compareTo(a), 0);
  EXPECT_EQ(a.compareTo(MarluneDate(2024, 2, 30)), 0);
  EXPECT_TRUE(a < b);
  EXPECT_TRUE(b > a);
  EXPECT_TRUE(a <= MarluneDate(2024, 3, 1));
  EXPECT_TRUE(b >= a);
  EXPECT_EQ(a, MarluneDate(2024, 2, 30));
  EXPECT_NE(a, b);

  std::unordered_set<MarluneDate> hashed{a, b, MarluneDate(2024, 2, 30)};
  EXPECT_EQ(hashed.size(), 2u);
  std::set<MarluneDate> ordered{b, a};
  EXPECT_EQ(*ordered.begin(), a);
}

TEST(MarluneDateTest, TodayIsTheLocalDateOfTheAppClock) {
  auto clock = std::make_shared<rt::FakeClock>(rt::DateTime::utc(2024, 3, 1, 23, 30).microsecondsSinceEpoch());
  auto previousClock = rt::setClock(clock);
  {
    rt::ScopedTimeZone zone("Europe/Berlin");
    EXPECT_EQ(MarluneDate::today(), MarluneDate(2024, 3, 2));
    testing::ScopedFakeTimeOffset offset;
    offset.setOffset(rt::Duration::days(1));
    EXPECT_EQ(MarluneDate::today(), MarluneDate(2024, 3, 3));
  }
  {
    rt::ScopedTimeZone zone("America/New_York");
    EXPECT_EQ(MarluneDate::today(), MarluneDate(2024, 3, 1));
  }
  rt::setClock(previousClock);
}

TEST(MarluneDateTest, BoxAdapterRoundTripsAndRefusesCorruptDays) {
  boxstore::TypeRegistry registry;
  registry.add(std::make_shared<MarluneDateAdapter>());
  ASSERT_TRUE(registry.isRegistered(116));
  for (const MarluneDate& day : {MarluneDate(2024, 2, 29), MarluneDate(1, 1, 1), MarluneDate(987, 12, 31)}) {
    std::vector<uint8_t> bytes;
    boxstore::BinaryWriter writer(registry, bytes);
    writer.write(day);
    EXPECT_EQ(bytes.front(), boxstore::tag::firstTypeId + kMarluneDateTypeId);
    boxstore::BinaryReader reader(registry, bytes);
    EXPECT_EQ(reader.read<MarluneDate>(), day) << day.toDateString();
  }
  // A stored month of 13 is corruption, not January of the next year.
  std::vector<uint8_t> bytes;
  boxstore::BinaryWriter writer(registry, bytes);
  writer.writeByte(boxstore::tag::firstTypeId + kMarluneDateTypeId);
  writer.writeFieldCount(3);
  writer.writeField(0, int64_t{2024});
  writer.writeField(1, int64_t{13});
  writer.writeField(2, int64_t{1});
  boxstore::BinaryReader reader(registry, bytes);
  EXPECT_THROW(reader.readValue(), boxstore::TypeError);
}

TEST(MarluneDateTest, LabelOfDay) {
  const char* labels[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(MarluneDate(2024, 3, 25 + i).labelOfDay(), labels[i]);
}

}  // namespace
}  // namespace direra
