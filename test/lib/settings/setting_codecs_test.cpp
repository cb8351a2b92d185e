#include "lib/model/settings/setting_codecs.h"

#include <gtest/gtest.h>

#include "lib/model/settings/per_key_setting_codecs.h"
#include "lib/util/date_format.h"
#include "platform/cloud/timestamp.h"
#include "platform/runtime/date_time.h"

namespace direra {
namespace {

using boxstore::Value;

template <class T>
const HiveDataEncoder<T>& tableCodec() {
  auto* c = hiveDataEncoderFor<T>();
  if (!c) throw std::logic_error("no codec");
  return *c;
}

TEST(SettingCodecs, TableHasSixteenEntriesAndTellsOptionalFromPlain) {
  EXPECT_EQ(hiveDataEncoderCount(), 16u);
  EXPECT_NE(hiveDataEncoderFor<int64_t>(), nullptr);
  EXPECT_NE(hiveDataEncoderFor<std::optional<int64_t>>(), nullptr);
  EXPECT_EQ(hiveDataEncoderFor<std::optional<double>>(), nullptr);
  EXPECT_EQ(hiveDataEncoderFor<rt::DateTime>(), nullptr);
}

TEST(SettingCodecs, WholeNumbers) {
  const auto& c = tableCodec<int64_t>();
  EXPECT_EQ(c.decode(Value(int64_t{5})), 5);  // a stored number, not a text
  EXPECT_EQ(c.encode(5), Value("5"));
  EXPECT_EQ(c.decode(Value("-12")), -12);
  EXPECT_EQ(c.decode(Value("5.0")), std::nullopt);
  EXPECT_EQ(c.decode(Value("abc")), std::nullopt);
  const auto& o = tableCodec<std::optional<int64_t>>();
  EXPECT_EQ(o.encode(std::nullopt), Value());
  EXPECT_EQ(o.encode(3), Value("3"));
}

TEST(SettingCodecs, RealNumbersRoundTripAndFailOnGarbage) {
  const auto& c = tableCodec<double>();
  for (double v : {0.0, 400.0, 0.1, -1e-300, 123456.789}) EXPECT_EQ(c.decode(c.encode(v)), v);
  EXPECT_EQ(c.encode(400.0), Value("400.0"));
  EXPECT_THROW(c.decode(Value("x1")), rt::FormatException);
}

TEST(SettingCodecs, TruthValues) {
  const auto& c = tableCodec<bool>();
  EXPECT_EQ(c.encode(true), Value("true"));
  EXPECT_EQ(c.decode(Value("TRUE")), true);
  EXPECT_EQ(c.decode(Value("yes")), false);
  EXPECT_EQ(c.decode(Value(true)), true);
  EXPECT_THROW(c.decode(Value(int64_t{1})), boxstore::TypeError);
  EXPECT_THROW(tableCodec<std::optional<bool>>().decode(Value("true")), boxstore::TypeError);
}

TEST(SettingCodecs, TextsCastWithoutConverting) {
  EXPECT_EQ(tableCodec<std::string>().decode(Value("a")), "a");
  EXPECT_THROW(tableCodec<std::string>().decode(Value(int64_t{1})), boxstore::TypeError);
}

TEST(SettingCodecs, DateTimesAndTimesOfDay) {
  rt::ScopedTimeZone zone("Europe/Berlin");
  const auto& c = tableCodec<std::optional<rt::DateTime>>();
  auto d = rt::DateTime(2026, 3, 29, 10, 30, 15, 123);
  auto stored = c.encode(d);
  EXPECT_EQ(stored, Value(serializeDateTime(d)));
  EXPECT_EQ(c.decode(stored), rt::DateTime(2026, 3, 29, 10, 30, 15));  // whole seconds
  EXPECT_EQ(c.encode(std::nullopt), Value());
  EXPECT_EQ(c.decode(Value("not a date")), std::nullopt);

  const auto& t = tableCodec<std::optional<TimeOfDay>>();
  EXPECT_EQ(t.encode(TimeOfDay{7, 5}), Value("{\"hour\":7,\"minute\":5}"));
  EXPECT_EQ(t.decode(Value("{\"hour\":7,\"minute\":5}")), (TimeOfDay{7, 5}));
  EXPECT_EQ(t.decode(Value("{}")), std::nullopt);
  EXPECT_ANY_THROW(t.decode(Value("[1]")));
  EXPECT_ANY_THROW(t.decode(Value("{\"hour\":\"7\",\"minute\":5}")));
}

TEST(SettingCodecs, CloudTimestampsStoreIsoTextAndKeepWholeMicroseconds) {
  rt::ScopedTimeZone zone("Europe/Berlin");
  const auto& c = tableCodec<cloud::Timestamp>();
  // 2026-03-29 10:30:15.123456789 CEST; the nanoseconds below a microsecond do not survive the text.
  cloud::Timestamp t(1774773015, 123456789);
  auto stored = c.encode(t);
  EXPECT_EQ(stored, Value("2026-03-29T10:30:15.123456"));
  EXPECT_EQ(c.decode(stored), cloud::Timestamp(1774773015, 123456000));
  // Any ISO-8601 text the date parser takes, an offset or "Z" included; before 1970 too.
  EXPECT_EQ(c.decode(Value("2026-03-29T08:30:15Z")), cloud::Timestamp(1774773015, 0));
  EXPECT_EQ(c.decode(Value("1969-12-31T23:59:59.999999Z")), cloud::Timestamp(-1, 999999000));
  auto before1970 = cloud::Timestamp::fromMicrosecondsSinceEpoch(-1500000);
  EXPECT_EQ(c.decode(c.encode(before1970)), before1970);
  try {
    c.decode(Value("yesterday"));
    FAIL();
  } catch (const rt::FormatException& e) {
    EXPECT_EQ(std::string(e.what()), "Invalid date format: yesterday");
  }
  EXPECT_THROW(c.decode(Value(int64_t{5})), rt::FormatException);

  const auto& o = tableCodec<std::optional<cloud::Timestamp>>();
  EXPECT_EQ(o.encode(std::nullopt), Value());
  EXPECT_EQ(o.decode(Value()), std::nullopt);
  EXPECT_EQ(o.decode(o.encode(t)), cloud::Timestamp(1774773015, 123456000));
  EXPECT_THROW(o.decode(Value("")), rt::FormatException);
  EXPECT_EQ(settingTypeName<std::optional<cloud::Timestamp>>(), "Timestamp?");
}

TEST(SettingCodecs, DaysAndCollections) {
  const auto& day = tableCodec<std::optional<MarluneDate>>();
  EXPECT_EQ(day.encode(MarluneDate(2026, 1, 2)), Value("2026-01-02"));
  EXPECT_EQ(day.decode(Value("2026-01-02")), MarluneDate(2026, 1, 2));
  EXPECT_THROW(day.decode(Value("someday")), rt::FormatException);

  const auto& ints = tableCodec<std::vector<int64_t>>();
  EXPECT_EQ(ints.decode(Value(boxstore::List{1, 2})), (std::vector<int64_t>{1, 2}));
  EXPECT_THROW(ints.decode(Value(boxstore::List{1, "2"})), boxstore::TypeError);
  EXPECT_THROW(ints.decode(Value(boxstore::List{1, 2.5})), boxstore::TypeError);

  const auto& texts = tableCodec<std::map<std::string, std::string>>();
  auto stored = texts.encode({{"b", "1"}, {"a", "2"}});
  EXPECT_EQ(texts.decode(stored), (std::map<std::string, std::string>{{"a", "2"}, {"b", "1"}}));
  EXPECT_THROW(texts.decode(Value(boxstore::List{})), boxstore::TypeError);
}

TEST(SettingCodecs, SharedDateTimeMapsLeaveOutUnreadableEntries) {
  rt::ScopedTimeZone zone("Europe/Berlin");
  auto d = rt::DateTime(2026, 1, 2, 3, 4, 5);
  boxstore::TextMap stored{{"ok", Value(serializeDateTime(d))}, {"bad", Value("garbage")}};
  EXPECT_EQ(stringDateTimeMapEncoder()->decode(Value(stored)), (std::map<std::string, rt::DateTime>{{"ok", d}}));
  boxstore::TextMap lists{{"k", Value(boxstore::List{Value(serializeDateTime(d)), Value("x")})}};
  EXPECT_EQ(stringDateTimeListMapEncoder()->decode(Value(lists)),
            (std::map<std::string, std::vector<rt::DateTime>>{{"k", {d}}}));
}

TEST(PerKeyCodecs, DayKeyedMapsStoreDayTextsAndNeverSkip) {
  auto c = perKeyCodecs::resurrectionVibeDailyCopyVariant();
  auto stored = c->encode({{MarluneDate(2026, 1, 2), 1}});
  EXPECT_EQ(stored, Value(boxstore::TextMap{{"2026-01-02", Value(1)}}));
  EXPECT_EQ(c->decode(stored), (std::map<MarluneDate, int64_t>{{MarluneDate(2026, 1, 2), 1}}));

  auto daily = perKeyCodecs::socialInteractionsCountDaily();
  EXPECT_ANY_THROW(daily->decode(Value(boxstore::TextMap{{"nope", Value(boxstore::TextMap{})}})));
  auto perFriend = perKeyCodecs::socialInteractionsCountDailyPerFriend();
  boxstore::TextMap nested{{"2026-01-02", Value(boxstore::TextMap{{"f", Value(boxstore::TextMap{{"hug", Value(2)}})}})}};
  EXPECT_EQ(perFriend->encode(*perFriend->decode(Value(nested))), Value(nested));
  auto dismiss = perKeyCodecs::resurrectionVibeDismissDates();
  boxstore::TextMap lists{{"f", Value(boxstore::List{"2026-01-02"})}};
  EXPECT_EQ(dismiss->encode(*dismiss->decode(Value(lists))), Value(lists));
}

TEST(PerKeyCodecs, TimedQuestsFailOnAnUnreadableInnerKey) {
  auto c = perKeyCodecs::timedQuestsClaimedState();
  boxstore::TextMap bad{{"q", Value(boxstore::TextMap{{"abc", Value(1)}})}};
  try {
    c->decode(Value(bad));
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_EQ(std::string(e.what()), "Failed to deserialize DateTime from abc");
  }
  rt::ScopedTimeZone zone("Europe/Berlin");
  std::map<std::string, DateTimeMap<int64_t>> value{{"q", {{rt::DateTime(2026, 5, 1, 8), 3}}}};
  EXPECT_EQ(c->decode(c->encode(value)), value);
}

TEST(PerKeyCodecs, CollectionCodecs) {
  auto conv = perKeyCodecs::completedSupportConversations();
  boxstore::ValueMap stored;
  stored.set(Value(7), Value(boxstore::List{Value(42), Value("x")}));
  EXPECT_EQ(conv->decode(Value(stored)), (std::map<int64_t, std::vector<std::string>>{{7, {"42", "x"}}}));
  auto tiers = perKeyCodecs::rewardTiersToClaimByArea();
  EXPECT_THROW(tiers->decode(Value(boxstore::TextMap{{"a", Value(boxstore::List{"1"})}})), boxstore::TypeError);
  EXPECT_EQ(tiers->decode(Value(boxstore::TextMap{{"a", Value(boxstore::List{1, 2})}})),
            (std::map<std::string, std::vector<int64_t>>{{"a", {1, 2}}}));
}

TEST(PerKeyCodecs, JsonTextCodecs) {
  auto mood = perKeyCodecs::moodHubBetaDiscovery();
  EXPECT_EQ(mood->decode(Value("{}")), nlohmann::ordered_json::object());
  EXPECT_EQ(mood->encode(nlohmann::ordered_json::object()), Value("{}"));
  EXPECT_THROW(mood->decode(Value("[1]")), boxstore::TypeError);
  EXPECT_THROW(mood->decode(Value(int64_t{3})), boxstore::TypeError);

  auto state = perKeyCodecs::supportRepairState();
  auto empty = state->decode(Value());
  ASSERT_TRUE(empty && *empty);
  EXPECT_EQ((*empty)->toJson(), SupportRepairState::empty()->toJson());
  auto claim = perKeyCodecs::pendingUserGiftClaim();
  EXPECT_EQ(claim->encode(nullptr), Value());
  auto record = PendingUserGiftClaim::fromJson({{"giftId", "g1"}, {"count", 2}});
  EXPECT_EQ((*claim->decode(claim->encode(record)))->toJson(), record->toJson());
  EXPECT_THROW(claim->decode(Value("not json")), rt::FormatException);
}

}  // namespace
}  // namespace direra
