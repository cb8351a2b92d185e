#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/boxstore/binary_io.h"
#include "test/platform/boxstore/box_test_support.h"

namespace boxstore::testing {
namespace {

using ::testing::HasSubstr;

class EncodingTest : public ::testing::Test {
 protected:
  EncodingTest() { registerSampleTypes(registry); }

  std::vector<uint8_t> encode(const Value& v) {
    std::vector<uint8_t> out;
    BinaryWriter w(registry, out);
    w.writeValue(v);
    return out;
  }
  Value decode(const std::vector<uint8_t>& bytes) {
    BinaryReader r(registry, bytes);
    Value v = r.readValue();
    EXPECT_EQ(r.remaining(), 0u);
    return v;
  }

  static std::shared_ptr<Sample> fullSample() {
    auto s = std::make_shared<Sample>();
    s->text = "Drink water 💧";
    s->number = -1234567890123;
    s->score = 0.75;
    s->flag = true;
    s->utcTime = rt::DateTime::fromMicrosecondsSinceEpoch(1705320000123456, true);
    s->localTime = rt::DateTime::fromMicrosecondsSinceEpoch(-86400000001, false);
    s->blob = Bytes{0, 1, 2, 255};
    s->names = std::vector<std::optional<std::string>>{"a", std::nullopt, ""};
    s->counts = std::map<std::string, int64_t>{{"x", 1}, {"y", -2}};
    s->labels = std::map<int64_t, std::string>{{3, "three"}, {-1, "minus one"}};
    s->counter = std::make_shared<Counter>(Counter{10, 4});
    s->mood = Mood::tired;
    s->history = {std::make_shared<Counter>(Counter{1, 1}), std::make_shared<Counter>(Counter{2, 0})};
    s->extra = TextMap{{"nested", List{1, 2.5, nullptr, "t"}}};
    return s;
  }

  TypeRegistry registry;
};

TEST_F(EncodingTest, RecordWithEveryKindOfFieldReadsBackFieldForFieldAndRewritesToTheSameBytes) {
  auto original = fullSample();
  auto bytes = encode(Value(original));
  auto back = decode(bytes).as<std::shared_ptr<Sample>>();
  ASSERT_TRUE(back);

  EXPECT_EQ(back->text, original->text);
  EXPECT_EQ(back->number, original->number);
  EXPECT_EQ(back->score, original->score);
  EXPECT_EQ(back->flag, original->flag);
  EXPECT_EQ(back->utcTime, original->utcTime);
  EXPECT_TRUE(back->utcTime->isUtc());
  EXPECT_EQ(back->localTime, original->localTime);
  EXPECT_FALSE(back->localTime->isUtc());
  EXPECT_EQ(back->blob, original->blob);
  EXPECT_EQ(back->names, original->names);
  EXPECT_EQ(back->counts, original->counts);
  EXPECT_EQ(back->labels, original->labels);
  ASSERT_TRUE(back->counter);
  EXPECT_EQ(*back->counter, *original->counter);
  EXPECT_EQ(back->mood, Mood::tired);
  EXPECT_EQ(back->missing, std::nullopt);
  ASSERT_EQ(back->history.size(), 2u);
  EXPECT_EQ(*back->history[1], *original->history[1]);
  EXPECT_EQ(back->extra, original->extra);

  EXPECT_EQ(encode(Value(back)), bytes);
}

TEST_F(EncodingTest, RecordWithMissingValuesStillWritesEveryFieldBehindTheFullCount) {
  std::vector<uint8_t> expected = {tag::firstTypeId + 40, SampleAdapter::fieldCount};
  for (uint8_t i = 0; i < SampleAdapter::fieldCount; ++i) {
    expected.push_back(i);
    if (i == 13) {
      expected.push_back(tag::list);  // the history is an empty list, not a missing one
      expected.push_back(0);
    } else {
      expected.push_back(tag::null);
    }
  }
  EXPECT_EQ(encode(Value(std::make_shared<Sample>())), expected);
}

TEST_F(EncodingTest, UnknownFieldNumbersAreSkippedAndFieldsMayComeInAnyOrder) {
  std::vector<uint8_t> bytes = {tag::firstTypeId + 71, 3,
                                9, tag::text, 3, 'o', 'l', 'd',  // a field this reader does not know
                                1, tag::integer, 4,              // current = 2 (zigzag)
                                0, tag::integer, 10};            // target = 5
  auto counter = decode(bytes).as<std::shared_ptr<Counter>>();
  EXPECT_EQ(*counter, (Counter{5, 2}));
}

TEST_F(EncodingTest, BodyCutShortFailsWithNotEnoughBytesAtEveryCut) {
  auto bytes = encode(Value(fullSample()));
  for (size_t keep = 0; keep < bytes.size(); ++keep) {
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(keep));
    BinaryReader r(registry, cut);
    try {
      r.readValue();
      ADD_FAILURE() << "a body cut to " << keep << " bytes was read";
    } catch (const RangeError& e) {
      EXPECT_STREQ(e.what(), "Not enough bytes available.");
    }
  }
}

TEST_F(EncodingTest, MissingRequiredFieldIsATypeErrorAndMissingOptionalFieldsAreNull) {
  std::vector<uint8_t> noTarget = {tag::firstTypeId + 71, 1, 1, tag::integer, 2};
  EXPECT_THROW(decode(noTarget), TypeError);

  std::vector<uint8_t> onlyText = {tag::firstTypeId + 40, 1, 0, tag::text, 1, 'x'};
  auto s = decode(onlyText).as<std::shared_ptr<Sample>>();
  EXPECT_EQ(s->text, "x");
  EXPECT_EQ(s->number, std::nullopt);
  EXPECT_EQ(s->counter, nullptr);
  EXPECT_TRUE(s->extra.isNull());
}

TEST_F(EncodingTest, IntegersAndDoublesReadAsEachOther) {
  std::vector<uint8_t> doubleTarget = {tag::firstTypeId + 71, 1, 0, tag::floating};
  double d = 7.9;
  doubleTarget.insert(doubleTarget.end(), reinterpret_cast<uint8_t*>(&d), reinterpret_cast<uint8_t*>(&d) + 8);
  EXPECT_EQ(decode(doubleTarget).as<std::shared_ptr<Counter>>()->target, 7);

  std::vector<uint8_t> intScore = {tag::firstTypeId + 40, 1, 2, tag::integer, 6};
  EXPECT_EQ(decode(intScore).as<std::shared_ptr<Sample>>()->score, 3.0);

  EXPECT_EQ(Value(-2.9).as<int>(), -2);
  EXPECT_THROW(Value(std::nan("")).asInt(), TypeError);
  EXPECT_THROW(Value(1e300).asInt(), TypeError);
}

TEST_F(EncodingTest, EnumerationIsItsTypeIdAndOneCodeByteAndAnUnknownCodeReadsAsTheFirstMember) {
  EXPECT_EQ(encode(Value(Mood::tired)), (std::vector<uint8_t>{tag::firstTypeId + 12, 2}));
  EXPECT_EQ(decode({tag::firstTypeId + 12, 200}).as<Mood>(), Mood::calm);
  EXPECT_THROW(decode({tag::firstTypeId + 12}), RangeError);
}

TEST_F(EncodingTest, BuiltInKindsRoundTripToEqualValuesAndTheSameBytes) {
  const std::vector<Value> cases = {
      Value(),
      Value(true),
      Value(false),
      Value(int64_t{0}),
      Value(std::numeric_limits<int64_t>::min()),
      Value(std::numeric_limits<int64_t>::max()),
      Value(-0.0),
      Value(std::numeric_limits<double>::infinity()),
      Value(""),
      Value("héllo 🐦"),
      Value(Bytes{}),
      Value(Bytes(1000, 7)),
      Value(rt::DateTime::fromMicrosecondsSinceEpoch(0, true)),
      Value(rt::DateTime::fromMicrosecondsSinceEpoch(-1, false)),
      Value(List{}),
      Value(List{List{List{1}}, TextMap{{"k", Bytes{1}}}}),
      Value(TextMap{{"z", 1}, {"a", 2}, {"m", nullptr}}),
      Value(ValueMap{{Value(3), Value("c")}, {Value(1.5), Value(true)}, {Value(), Value(List{})}}),
  };
  for (const auto& v : cases) {
    auto bytes = encode(v);
    Value back = decode(bytes);
    EXPECT_EQ(back, v) << v.toString();
    EXPECT_EQ(back.kind(), v.kind()) << v.toString();
    EXPECT_EQ(encode(back), bytes) << v.toString();
  }
}

TEST_F(EncodingTest, MapsKeepInsertionOrderAndLookUpLargeMaps) {
  TextMap m;
  for (int i = 40; i > 0; --i) m.set("k" + std::to_string(i), i);
  m.set("k40", 400);  // replaced in place
  auto back = decode(encode(Value(m))).asTextMap();
  EXPECT_EQ(back.begin()->first, "k40");
  EXPECT_EQ(back.at("k40"), Value(400));
  EXPECT_EQ(back.at("k7"), Value(7));
  EXPECT_FALSE(back.contains("k0"));
  EXPECT_EQ(back.size(), 40u);

  // A file with a key written twice keeps the last value, once.
  std::vector<uint8_t> dup = {tag::textMap, 2, 1, 'a', tag::integer, 2, 1, 'a', tag::integer, 4};
  auto d = decode(dup).asTextMap();
  EXPECT_EQ(d.size(), 1u);
  EXPECT_EQ(d.at("a"), Value(2));
}

TEST_F(EncodingTest, WritingAnUnregisteredTypeFailsClearly) {
  struct Unregistered {};
  try {
    encode(Value(std::make_shared<Unregistered>()));
    FAIL() << "wrote an unregistered type";
  } catch (const UnknownTypeError& e) {
    EXPECT_THAT(e.what(), HasSubstr("Unregistered"));
    EXPECT_THAT(e.what(), HasSubstr("no adapter is registered"));
  }
}

TEST_F(EncodingTest, HostileBytesGiveClearErrors) {
  EXPECT_THROW(decode({tag::firstTypeId + 99}), UnknownTypeError);
  EXPECT_THROW(decode({20}), CorruptDataError);
  // A count far beyond the bytes left is refused before anything is allocated for it.
  EXPECT_THROW(decode({tag::list, 0xff, 0xff, 0xff, 0xff, 0x0f}), RangeError);
  EXPECT_THROW(decode({tag::integer, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f}), CorruptDataError);
  // A date-time beyond the range the runtime's DateTime holds.
  EXPECT_THROW(decode({tag::utcDateTime, 0xfe, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x01}),
               CorruptDataError);
  std::vector<uint8_t> deep;
  for (int i = 0; i < 100000; ++i) {
    deep.push_back(tag::list);
    deep.push_back(1);
  }
  deep.push_back(tag::null);
  EXPECT_THROW(decode(deep), CorruptDataError);
}

struct Node {
  std::shared_ptr<Node> next;
};
class NodeAdapter final : public TypeAdapter<Node> {
 public:
  NodeAdapter() : TypeAdapter(5) {}
  std::shared_ptr<Node> read(BinaryReader& r) const override {
    auto f = r.readFields();
    return std::make_shared<Node>(Node{f.get<std::shared_ptr<Node>>(0)});
  }
  void write(BinaryWriter& w, const Node& n) const override {
    w.writeFieldCount(1);
    w.writeField(0, n.next);
  }
};

TEST_F(EncodingTest, ARecordThatHoldsItselfFailsInsteadOfOverflowingTheStack) {
  registry.add(std::make_shared<NodeAdapter>());
  auto node = std::make_shared<Node>();
  node->next = node;
  EXPECT_THROW(encode(Value(node)), BoxStoreError);
  node->next = nullptr;  // break the cycle
}

class MiscountingAdapter final : public TypeAdapter<Node> {
 public:
  MiscountingAdapter() : TypeAdapter(6) {}
  std::shared_ptr<Node> read(BinaryReader&) const override { return std::make_shared<Node>(); }
  void write(BinaryWriter& w, const Node&) const override {
    w.writeFieldCount(2);
    w.writeField(0, 1);
  }
};

TEST_F(EncodingTest, AnAdapterWritingFewerFieldsThanItAnnouncedFails) {
  registry.add(std::make_shared<MiscountingAdapter>());
  EXPECT_THROW(encode(Value(std::make_shared<Node>())), BoxStoreError);
}

TEST(TypeRegistryTest, TypeIdsAreUniqueAndWithinRange) {
  TypeRegistry registry;
  registry.add(std::make_shared<CounterAdapter>());
  registry.add(std::make_shared<CounterAdapter>());  // the same adapter again: no change
  EXPECT_TRUE(registry.isRegistered(71));
  EXPECT_TRUE(registry.isRegistered<Counter>());
  EXPECT_THROW(registry.add(std::make_shared<EnumAdapter<Mood>>(71, 3)), BoxStoreError);  // id taken
  EXPECT_THROW(registry.add(std::make_shared<EnumAdapter<Mood>>(224, 3)), BoxStoreError);
  EXPECT_THROW(registry.add(std::make_shared<EnumAdapter<Mood>>(-1, 3)), BoxStoreError);
  registry.add(std::make_shared<EnumAdapter<Mood>>(223, 3));
  EXPECT_THROW(registry.add(std::make_shared<EnumAdapter<Mood>>(100, 3)), BoxStoreError);  // type taken
}

TEST(ValueTest, ConversionsFollowTheStoredKind) {
  EXPECT_EQ(Value().as<std::optional<int>>(), std::nullopt);
  EXPECT_THROW(Value().as<int>(), TypeError);
  EXPECT_THROW(Value("3").as<int64_t>(), TypeError);
  EXPECT_EQ(Value(std::vector<std::string>{"a", "b"}).as<std::vector<std::string>>(),
            (std::vector<std::string>{"a", "b"}));
  EXPECT_THROW(Value(List{1, "x"}).as<std::vector<int>>(), TypeError);
  auto c = std::make_shared<Counter>();
  EXPECT_EQ(Value(c).object<Counter>(), c);  // the same instance, not a copy
  EXPECT_THROW(Value(c).object<Sample>(), TypeError);
  EXPECT_THROW(Value(Mood::happy).as<std::shared_ptr<Counter>>(), TypeError);
  EXPECT_EQ(Value(Mood::happy).as<Mood>(), Mood::happy);
}

}  // namespace
}  // namespace boxstore::testing
