#include "platform/host/message_codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace host {
namespace {

TEST(MessageCodec, EveryTypeRoundTrips) {
  EncodableMap map;
  map[EncodableValue("k")] = EncodableValue(int64_t{7});
  map[EncodableValue(int64_t{1})] = EncodableList{EncodableValue(), true};
  const std::vector<std::pair<const char*, EncodableValue>> cases = {
      {"null", EncodableValue()},
      {"true", EncodableValue(true)},
      {"false", EncodableValue(false)},
      {"int32", EncodableValue(int32_t{-123456})},
      {"int64", EncodableValue(std::numeric_limits<int64_t>::min())},
      {"double", EncodableValue(3.25)},
      {"negative zero", EncodableValue(-0.0)},
      {"empty text", EncodableValue(std::string())},
      {"text", EncodableValue(std::string("grüße 🐦"))},
      {"long text (two-byte size)", EncodableValue(std::string(300, 'x'))},
      {"very long text (four-byte size)", EncodableValue(std::string(70000, 'y'))},
      {"bytes", EncodableValue(std::vector<uint8_t>{0, 255, 7})},
      {"int32 list", EncodableValue(std::vector<int32_t>{1, -2, 3})},
      {"int64 list", EncodableValue(std::vector<int64_t>{int64_t{1} << 40, -5})},
      {"float32 list", EncodableValue(std::vector<float>{1.5f, -2.25f})},
      {"float64 list", EncodableValue(std::vector<double>{0.1, 1e300})},
      {"list", EncodableValue(EncodableList{EncodableValue("a"), EncodableValue(1.5), EncodableList{}})},
      {"map", EncodableValue(map)},
      {"custom record", EncodableValue(CustomValue(129, EncodableList{EncodableValue(int64_t{1}), EncodableValue("s")}))},
      {"custom enum", EncodableValue(CustomValue(255, EncodableValue(int64_t{2})))},
      {"custom inside a list", EncodableValue(EncodableList{CustomValue(130, EncodableValue())})},
  };
  for (auto& [name, value] : cases) {
    // A one-byte prefix shifts the alignment of the typed lists and doubles inside.
    EXPECT_EQ(decodeMessage(encodeMessage(value)), value) << name;
    EncodableValue wrapped = EncodableList{EncodableValue(true), value};
    EXPECT_EQ(decodeMessage(encodeMessage(wrapped)), wrapped) << name << " (shifted)";
  }
}

TEST(MessageCodec, KnownEncodings) {
  EXPECT_EQ(encodeMessage(EncodableValue()), (Bytes{0}));
  EXPECT_EQ(encodeMessage(EncodableValue(int64_t{1})), (Bytes{4, 1, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(encodeMessage(EncodableValue("ab")), (Bytes{7, 2, 'a', 'b'}));
  // A double is aligned to 8 bytes from the start of the message.
  EXPECT_EQ(encodeMessage(EncodableValue(1.0)), (Bytes{6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xf0, 0x3f}));
  EXPECT_EQ(encodeMessage(EncodableValue(CustomValue(129, EncodableValue(true)))), (Bytes{129, 1}));
  auto longList = encodeMessage(EncodableValue(std::vector<uint8_t>(254, 0)));
  EXPECT_EQ((Bytes(longList.begin(), longList.begin() + 4)), (Bytes{8, 254, 254, 0}));
}

TEST(MessageCodec, MalformedMessagesFailClearly) {
  Bytes deep;  // a thousand nested one-element lists
  for (int i = 0; i < 1000; ++i) deep.insert(deep.end(), {12, 1});
  deep.push_back(0);
  const std::vector<std::pair<const char*, Bytes>> cases = {
      {"empty", {}},
      {"unknown type", {99}},
      {"truncated int64", {4, 1, 2}},
      {"text longer than the message", {7, 200, 'a'}},
      {"list claiming four billion items", {12, 255, 0xff, 0xff, 0xff, 0xff}},
      {"int64 list claiming too many", {10, 255, 0xff, 0xff, 0xff, 0x0f, 0, 0}},
      {"trailing bytes", {0, 0}},
      {"custom type without its value", {130}},
      {"nested too deeply", deep},
  };
  for (auto& [name, bytes] : cases) EXPECT_THROW(decodeMessage(bytes), CodecError) << name;
  EXPECT_THROW(encodeMessage(EncodableValue(CustomValue(12, EncodableValue()))), CodecError);
}

TEST(MessageCodec, WrapResponseEnvelopes) {
  EXPECT_EQ(wrapResponse({.result = EncodableValue(int64_t{5})}), (EncodableValue(EncodableList{EncodableValue(int64_t{5})})));
  EXPECT_EQ(wrapResponse({.result = EncodableValue()}), (EncodableValue(EncodableList{EncodableValue()})));
  EXPECT_EQ(wrapResponse({.empty = true}), (EncodableValue(EncodableList{})));
  EXPECT_EQ(wrapResponse({.error = ResponseError{"bad", std::nullopt, EncodableValue(1.5)}}),
            (EncodableValue(EncodableList{EncodableValue("bad"), EncodableValue(), EncodableValue(1.5)})));
}

}  // namespace
}  // namespace host
