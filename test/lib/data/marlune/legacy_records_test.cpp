#include "lib/data/marlune/legacy/legacy_records.h"

#include <gtest/gtest.h>

#include "platform/boxstore/binary_io.h"
#include "platform/boxstore/errors.h"

namespace direra {
namespace {

class LegacyRecordsTest : public ::testing::Test {
 protected:
  LegacyRecordsTest() {
    for (auto& adapter : legacyTypeAdapters()) registry.add(adapter);
  }
  template <class T>
  std::vector<uint8_t> encode(const std::shared_ptr<T>& record) {
    std::vector<uint8_t> out;
    boxstore::BinaryWriter writer(registry, out);
    writer.write(record);
    return out;
  }
  template <class T>
  std::shared_ptr<T> decode(const std::vector<uint8_t>& bytes) {
    boxstore::BinaryReader reader(registry, bytes);
    return reader.readValue().as<std::shared_ptr<T>>();
  }
  boxstore::TypeRegistry registry;
};

rt::DateTime at(int64_t micros, bool utc = true) { return rt::DateTime::fromMicrosecondsSinceEpoch(micros, utc); }

TEST_F(LegacyRecordsTest, AJoyCardEventWithAllFieldsRoundTripsToTheSameBytes) {
  auto event = std::make_shared<JoyCardEvent>(JoyCardEvent{"id", "title", "body", at(1'700'000'000'000'000), "from",
                                                           "to", "https://img", JoyCardCategoryType::companionship,
                                                           true, at(1'700'000'100'000'000, false), false});
  auto bytes = encode(event);
  auto back = decode<JoyCardEvent>(bytes);
  EXPECT_EQ(*back, *event);
  EXPECT_EQ(encode(back), bytes);
  EXPECT_EQ(bytes[1], 11);  // the field count
}

TEST_F(LegacyRecordsTest, EveryRecordTypeRoundTrips) {
  auto area = std::make_shared<AreaDeprecated>(
      AreaDeprecated{"Home", std::nullopt, std::vector<std::string>{"u1", "u2"}, std::vector<std::string>{}});
  EXPECT_EQ(*decode<AreaDeprecated>(encode(area)), *area);
  EXPECT_EQ(area->toJson().dump(),
            R"({"name":"Home","parent_name":null,"bullet_uuids":["u1","u2"],"blacklist_tag_names":[]})");

  auto sleep = std::make_shared<Sleep>(Sleep{at(5), {1, 2, std::nullopt, 4, 5, 6, -7}});
  EXPECT_EQ(*decode<Sleep>(encode(sleep)), *sleep);

  auto tracking = std::make_shared<CountTracking>(CountTracking{
      at(9), CountTrackingType::step, std::vector<std::pair<int64_t, int64_t>>{{20240102, 7}, {20240101, 3}}});
  auto trackingBytes = encode(tracking);
  EXPECT_EQ(*decode<CountTracking>(trackingBytes), *tracking);
  EXPECT_EQ(encode(decode<CountTracking>(trackingBytes)), trackingBytes);

  auto month = std::make_shared<Month>(
      Month{at(1), std::vector<std::optional<std::string>>{"a", std::nullopt}, std::nullopt});
  EXPECT_EQ(*decode<Month>(encode(month)), *month);

  auto bird = std::make_shared<CollectedBird>(CollectedBird{"robin", std::vector<rt::DateTime>{at(1), at(2)}});
  EXPECT_EQ(*decode<CollectedBird>(encode(bird)), *bird);

  auto obstacle = std::make_shared<Obstacle>(Obstacle{"rock", 2, at(3), 4, at(5), true});
  auto obstacleBack = decode<Obstacle>(encode(obstacle));
  EXPECT_EQ(obstacleBack->clearedAt, obstacle->clearedAt);
  EXPECT_EQ(obstacleBack->cleared, obstacle->cleared);

  auto usage = std::make_shared<DireraUsage>(DireraUsage{12, std::nullopt, std::vector<rt::DateTime>{at(1)}, std::nullopt});
  EXPECT_EQ(*decode<DireraUsage>(encode(usage)), *usage);
}

TEST_F(LegacyRecordsTest, MissingOptionalFieldsAreStillWrittenAsNulls) {
  auto usage = std::make_shared<DireraUsage>(DireraUsage{1, std::nullopt, std::nullopt, std::nullopt});
  auto bytes = encode(usage);
  // frame, count 4, then (index, value) with null values (tag 0) for 1 to 3.
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes[1], 4);
  EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 6, bytes.end()), (std::vector<uint8_t>{1, 0, 2, 0, 3, 0}));
  auto bird = std::make_shared<CollectedBird>();
  EXPECT_EQ(encode(bird), (std::vector<uint8_t>{encode(bird)[0], 2, 0, 0, 1, 0}));
}

TEST_F(LegacyRecordsTest, ABodyOneByteShortFails) {
  auto bird = std::make_shared<CollectedBird>(CollectedBird{"robin", std::nullopt});
  auto bytes = encode(bird);
  bytes.pop_back();
  try {
    decode<CollectedBird>(bytes);
    FAIL();
  } catch (const boxstore::RangeError& e) {
    EXPECT_STREQ(e.what(), "Not enough bytes available.");
  }
  auto rarity = encode(std::make_shared<BirdRarity>(BirdRarity::rare));
  rarity.pop_back();
  EXPECT_THROW(decode<BirdRarity>(rarity), boxstore::RangeError);
}

TEST_F(LegacyRecordsTest, AnUnknownFieldNumberIsIgnored) {
  auto bird = std::make_shared<CollectedBird>(CollectedBird{"robin", std::nullopt});
  auto bytes = encode(bird);
  bytes[1] = 3;
  bytes.push_back(99);  // a field this type never had
  bytes.push_back(0);   // null
  EXPECT_EQ(*decode<CollectedBird>(bytes), *bird);
}

TEST_F(LegacyRecordsTest, UnknownEnumCodesReadAsTheFirstMember) {
  auto bytes = encode(std::make_shared<JoyCardCategoryType>(JoyCardCategoryType::gratitude));
  bytes.back() = 7;
  EXPECT_EQ(*decode<JoyCardCategoryType>(bytes), JoyCardCategoryType::energy);
  auto rarity = encode(std::make_shared<BirdRarity>(BirdRarity::none));
  EXPECT_EQ(*decode<BirdRarity>(rarity), BirdRarity::none);
  EXPECT_EQ(toString(BirdRarity::legendary), "BirdRarity.legendary");
  EXPECT_EQ(toString(CountTrackingType::step), "CountTrackingType.step");
}

TEST_F(LegacyRecordsTest, AMissingRequiredFieldFailsWithATypeError) {
  auto bytes = encode(std::make_shared<DireraUsage>(DireraUsage{1, std::nullopt, std::nullopt, std::nullopt}));
  bytes[3] = 0;  // field 0's integer becomes null
  bytes.erase(bytes.begin() + 4);  // drop its one-byte varint
  EXPECT_THROW(decode<DireraUsage>(bytes), boxstore::TypeError);
}

TEST_F(LegacyRecordsTest, ObstacleEqualityLooksAtTheFirstFourFields) {
  Obstacle a{"rock", 1, at(1), 2, at(9), true};
  Obstacle b{"rock", 1, at(1), 2, std::nullopt, false};
  Obstacle c{"rock", 1, at(1), 3, at(9), true};
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.hash(), b.hash());
  EXPECT_NE(a, c);
}

}  // namespace
}  // namespace direra
