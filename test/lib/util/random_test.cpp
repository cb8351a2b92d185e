#include "lib/util/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "lib/util/datetime.h"
#include "platform/runtime/clock.h"
#include "test/support/app_clock_fixture.h"
#include "test/support/fake_time_offset_source.h"
#include "test/support/fake_util_sources.h"

namespace direra {
namespace {

// Expected values come from an independent implementation of the reference algorithm, not from this code.
TEST(SeededRandomTest, MulberryValuesAreFixed) {
  struct Case {
    int64_t seed;
    double first, second, third;
  };
  const Case cases[] = {
      {0, 0.26642920868471265, 0.0003297457005828619, 0.2232720274478197},
      {1, 0.6270739405881613, 0.002735721180215478, 0.5274470399599522},
      {42, 0.6011037519201636, 0.44829055899754167, 0.8524657934904099},
      {20240315, 0.3361363497097045, 0.3595054061152041, 0.4633595743216574},
      {-1, 0.8964226141106337, 0.189478256739676, 0.7156526781618595},
      {(int64_t{1} << 32) + 42, 0.6011037519201636, 0.44829055899754167, 0.8524657934904099},  // low 32 bits
  };
  for (const Case& c : cases) {
    SeededRandom random(c.seed);
    EXPECT_DOUBLE_EQ(random.nextDouble(), c.first) << c.seed;
    EXPECT_DOUBLE_EQ(random.nextDouble(), c.second) << c.seed;
    EXPECT_DOUBLE_EQ(random.nextDouble(), c.third) << c.seed;
  }
  EXPECT_THROW(SeededRandom(1).nextInt(0), std::invalid_argument);
}

TEST(SeededRandomTest, SeededPicksAreTheSameRunAfterRun) {
  const std::vector<std::string> letters = {"a", "b", "c", "d", "e", "f"};
  // Each draw takes the first value of a fresh generator: 0.6011 of what is left, for seed 42.
  EXPECT_EQ(chooseKRandomItems(letters, 3, 42), (std::vector<std::string>{"d", "e", "c"}));
  EXPECT_EQ(randomizeList(letters, 42), (std::vector<std::string>{"d", "e", "c", "b", "f", "a"}));
  EXPECT_EQ(randomizeList(letters, 7), letters);  // 0.0x of what is left: always the first
  EXPECT_EQ(chooseKRandomItems(letters, 10, 42).size(), 6u);
  EXPECT_TRUE(chooseKRandomItems(letters, 0, 42).empty());
  EXPECT_TRUE(chooseKRandomItems(std::vector<std::string>{}, 3, 42).empty());
  EXPECT_EQ(letters, (std::vector<std::string>{"a", "b", "c", "d", "e", "f"}));  // input untouched

  struct IntCase {
    int max, min;
    int64_t seed;
    int expected;
  };
  for (const IntCase& c : {IntCase{10, 0, 0, 2}, IntCase{10, 0, 1, 6}, IntCase{10, 0, 42, 6}, IntCase{10, 0, 7, 0},
                           IntCase{10, 0, 123456, 3}, IntCase{20, 5, 42, 14}}) {
    EXPECT_EQ(getRandomInt(c.max, {.min = c.min, .seed = c.seed}), c.expected) << c.seed;
  }
  EXPECT_THROW(getRandomInt(5, {.min = 5}), std::invalid_argument);

  const std::vector<int> items = {10, 20, 30};
  EXPECT_EQ(chooseRandomItem(items, 4), 20);
  EXPECT_EQ(chooseRandomItem(items, -1), 30);  // remainder made non-negative
  EXPECT_EQ(chooseRandomItem(items, int64_t{4294967296}), 20);
  EXPECT_THROW(chooseRandomItem(std::vector<int>{}, 1), std::invalid_argument);
}

TEST(UnseededRandomTest, GoesThroughTheInstalledSource) {
  testing::ScopedRandomSource source;
  source->ints = {2, 1};
  const std::vector<int> items = {10, 20, 30};
  EXPECT_EQ(chooseRandomItem(items), 30);
  EXPECT_EQ(getRandomInt(10, {.min = 5}), 6);

  source->ints = {49};
  EXPECT_TRUE(getRandomChance(50));
  source->ints = {50};
  EXPECT_FALSE(getRandomChance(50));

  // Fisher–Yates from the end: swap(3, 0), swap(2, 2), swap(1, 0).
  std::vector<int> list = {1, 2, 3, 4};
  source->ints = {0, 2, 0};
  shuffle(list);
  EXPECT_EQ(list, (std::vector<int>{2, 4, 3, 1}));

  // Reservoir: the first two kept, then 3 replaces slot 1 (draw 1 of 3), 4 is dropped (draw 3 of 4).
  source->ints = {1, 3};
  EXPECT_EQ(sample(std::vector<int>{1, 2, 3, 4}, 2), (std::vector<int>{1, 3}));
  EXPECT_TRUE(sample(std::vector<int>{}, 3).empty());
  EXPECT_EQ(sample(std::vector<int>{1, 2}, 5), (std::vector<int>{1, 2}));

  source->ints = {1, 0, 0};
  EXPECT_EQ(randomizeList(std::vector<int>{1, 2, 3}), (std::vector<int>{2, 1, 3}));
}

TEST(UnseededRandomTest, SystemSourceCoversItsRange) {
  SystemRandomSource source;
  std::set<int> seen;
  for (int i = 0; i < 400; ++i) {
    const int v = source.nextInt(4);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 4);
    seen.insert(v);
    const double d = source.nextDouble();
    ASSERT_GE(d, 0.0);
    ASSERT_LT(d, 1.0);
  }
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_THROW(source.nextInt(0), std::invalid_argument);
}

// FNV-1a over UTF-16 units, computed by hand (an independent script) for texts with emoji and accents.
TEST(StableStringHashTest, MatchesFnv1aOverUtf16Units) {
  const std::pair<const char*, uint32_t> cases[] = {
      {"", 2166136261u},           {"a", 3826002220u},
      {"Kiwi", 652053433u},        {"Kiwi \xF0\x9F\x90\xA6", 3887181020u},  // "Kiwi 🐦": a surrogate pair
      {"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", 272758540u},                    // 👍🏽
      {"\xC3\xA9", 1812687940u},   {"\xE6\x97\xA5\xE6\x9C\xAC", 1610399396u},  // é, 日本
      {"\xF0\x9F\x90\xA6\xF0\x9F\x90\xA6", 229475209u},
  };
  for (const auto& [text, hash] : cases) EXPECT_EQ(stableStringHash(text), hash) << text;
}

class SeedNumberTest : public testing::BerlinAppClockTest {
 protected:
  testing::ScopedCurrentPet _pet;
};

TEST_F(SeedNumberTest, SeedsCountFromTheEpochPlusThePetNameHash) {
  EXPECT_EQ(getPerUserHashValue(), 0);
  EXPECT_EQ(getDayRandomSeedNumber(rt::DateTime(2021, 1, 1, 23)), 0);
  EXPECT_EQ(getDayRandomSeedNumber(rt::DateTime(2024, 3, 31, 23, 30)), 1185);  // summer time: still whole days
  EXPECT_EQ(getDayRandomSeedNumber(rt::DateTime(2024, 4, 1, 0, 30)), 1186);
  EXPECT_EQ(getMonthRandomSeedNumber(rt::DateTime(2024, 7, 20)), 1277);  // 2024-07-01, after the change
  EXPECT_EQ(getMonthRandomSeedNumber(rt::DateTime(2024, 7, 1)), getMonthRandomSeedNumber(rt::DateTime(2024, 7, 31, 23)));
  EXPECT_EQ(getHourRandomSeedNumber(rt::DateTime(2021, 1, 1, 5, 59)), 5);
  EXPECT_EQ(getHourRandomSeedNumber(rt::DateTime(2021, 1, 2, 0, 0)), 24);

  _pet->name = "Kiwi";
  EXPECT_EQ(getPerUserHashValue(), 652053433);
  EXPECT_EQ(getDayRandomSeedNumber(rt::DateTime(2024, 4, 1, 0, 30)), 1186 + 652053433);

  // The current seeds: the app day, the clock hour and the minute of now, debug offset included.
  setNowLocal(2021, 1, 2, 3, 59);  // before 04:00: the app day is 1 January
  EXPECT_EQ(getCurrentDayRandomSeedNumber(), 0 + 652053433);
  EXPECT_EQ(getCurrentHourRandomSeedNumber(), 27 + 652053433);
  EXPECT_EQ(getCurrentMinuteRandomSeedNumber(), 27 * 60 + 59 + 652053433);
  _offset.setOffset(rt::Duration::minutes(1));
  EXPECT_EQ(getCurrentDayRandomSeedNumber(), 1 + 652053433);
  EXPECT_EQ(getCurrentHourRandomSeedNumber(), 28 + 652053433);
  EXPECT_EQ(getCurrentMinuteRandomSeedNumber(), 28 * 60 + 652053433);
}

}  // namespace
}  // namespace direra
