#include "platform/foundation/json_reading.h"

#include <gtest/gtest.h>

#include <string>

namespace foundation {
namespace {

std::string nested(int depth, char open, char close, const std::string& inner = "1") {
  std::string text;
  for (int i = 0; i < depth; ++i) text += open == '{' ? std::string("{\"k\":") : std::string(1, open);
  text += inner;
  text += std::string(static_cast<size_t>(depth), close);
  return text;
}

TEST(JsonReadingTest, NestingUpToTheLimitReadsAndOneLevelMoreIsNotJson) {
  const struct {
    const char* name;
    std::string text;
    bool readable;
  } cases[] = {
      {"arrays at the limit", nested(kMaxJsonDepth, '[', ']'), true},
      {"objects at the limit", nested(kMaxJsonDepth, '{', '}'), true},
      {"arrays one past", nested(kMaxJsonDepth + 1, '[', ']'), false},
      {"objects one past", nested(kMaxJsonDepth + 1, '{', '}'), false},
      {"an empty array one past", nested(kMaxJsonDepth, '[', ']', "[]"), false},
      {"100,000 deep", nested(100000, '[', ']'), false},
      {"100,000 deep and cut short", std::string(100000, '['), false},
      {"deep inside a wide document", R"({"a": [1, 2], "b": )" + nested(600, '[', ']') + "}", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(!parseJsonOrDiscarded(c.text).is_discarded(), c.readable);
    EXPECT_EQ(!parseJsonOrDiscarded<nlohmann::ordered_json>(c.text).is_discarded(), c.readable);
    if (c.readable) {
      EXPECT_EQ(parseJson(c.text), nlohmann::json::parse(c.text));
    } else {
      EXPECT_THROW(parseJson(c.text), nlohmann::json::parse_error);
      EXPECT_THROW(parseJson<nlohmann::ordered_json>(c.text), nlohmann::json::exception);
    }
  }
}

TEST(JsonReadingTest, ReadsLikeTheParserOtherwise) {
  auto ordered = parseJson<nlohmann::ordered_json>(R"({"z": 1, "a": [true, null, "x"], "m": {"k": 2.5}})");
  EXPECT_EQ(ordered.dump(), R"({"z":1,"a":[true,null,"x"],"m":{"k":2.5}})");  // key order kept
  EXPECT_THROW(parseJson("{\"a\": tru"), nlohmann::json::parse_error);
  EXPECT_TRUE(parseJsonOrDiscarded("").is_discarded());
  EXPECT_TRUE(parseJsonOrDiscarded("[1] 2").is_discarded());
  try {
    parseJson(nested(1000, '[', ']'));
    FAIL();
  } catch (const nlohmann::json::parse_error& e) {
    EXPECT_NE(std::string(e.what()).find("512"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace foundation
