#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>

#include "lib/logging/core/map_equals.h"
#include "lib/logging/handler/layout/text_cleanup.h"
#include "lib/logging/handler/layout/text_width.h"

namespace direra::vexa {
namespace {

TEST(TextWidthTest, WideClusters) {
  struct Case {
    const char* cluster;
    bool wide;
  };
  const Case cases[] = {
      {"a", false},        {"é", false},      {"e\u0301", true},  {"👍", true},     {"👍🏽", true},
      {"\u1100", true},    {"\u115F", true},  {"\u1160", false},  {"\u2329", true}, {"\u303F", false},
      {"\u3040", true},    {"中", true},      {"\uA4CF", true},   {"\uA4D0", false}, {"\uAC00", true},
      {"\uFE19", true},    {"\uFE1A", false}, {"\uFF01", true},   {"\uFF61", false}, {"\uFFE6", true},
  };
  for (const auto& c : cases) EXPECT_EQ(isWide(c.cluster), c.wide) << c.cluster;
}

TEST(TextWidthTest, VisualAndVisibleLength) {
  EXPECT_EQ(visualLength("abc"), 3);
  EXPECT_EQ(visualLength("a\tb"), 9);
  EXPECT_EQ(visualLength("\t", 3), 5);
  EXPECT_EQ(visualLength("中文x"), 5);
  EXPECT_EQ(visualLength("é\t", 0), 8);
  EXPECT_EQ(visualLength("\x1b[31mab"), 7);  // escapes are text here
  EXPECT_EQ(visibleLength("\x1b[31mab\x1b[0m"), 2);
  EXPECT_EQ(visibleLength("abc\r\nabcdef\nab"), 6);
  EXPECT_EQ(visibleLength("👍🏽x"), 3);
  EXPECT_EQ(visibleLength(""), 0);
}

TEST(TextWidthTest, FittingPrefixTakesAtLeastOneCluster) {
  int width = 0;
  EXPECT_EQ(fittingPrefix("abcdef", 0, 4, &width), 4u);
  EXPECT_EQ(width, 4);
  EXPECT_EQ(fittingPrefix("中文", 0, 3, &width), std::string("中").size());
  EXPECT_EQ(fittingPrefix("中文", 0, 1, &width), std::string("中").size());
  EXPECT_EQ(width, 2);
  EXPECT_EQ(fittingPrefix("", 0, 3), 0u);
}

TEST(SanitizeTest, ControlCharacters) {
  const std::string input = "a\rb\r\nc\x1b[31m";
  EXPECT_EQ(sanitizeControlCharacters(input, false), "a\nb\nc^[[31m");
  EXPECT_EQ(sanitizeControlCharacters(input, true), "a\nb\nc\x1b[31m");
  EXPECT_EQ(sanitizeControlCharacters(input, false, /*keep=*/true), input);
  // An escape that is no SGR sequence is neutralised even when SGR is allowed; the rest stays as text.
  EXPECT_EQ(sanitizeControlCharacters("\x1b[2J", true), "^[[2J");
  EXPECT_EQ(sanitizeControlCharacters(std::string("x\0y\x07\x7f\tz\n", 8), false), "xy\tz\n");
  EXPECT_EQ(sanitizeControlCharacters("a\u0085b\u2028c\u2029d", false), "a\nb\nc\nd");
  EXPECT_EQ(sanitizeControlCharacters("\u200eab\u202e\u2066c\u0090", false), "abc");
  EXPECT_EQ(sanitizeControlCharacters("plain é 中", false), "plain é 中");
}

TEST(ResolveFileUrisTest, ShortensPaths) {
  char buffer[PATH_MAX];
  ASSERT_NE(::getcwd(buffer, sizeof buffer), nullptr);
  const std::string cwd = buffer;
  EXPECT_EQ(resolveFileUris("no uri here"), "no uri here");
  EXPECT_EQ(resolveFileUris("at (file://" + cwd + "/lib/a.src:3:4) done"), "at (lib/a.src:3:4) done");
  EXPECT_EQ(resolveFileUris("file:///elsewhere/pkgs/vexa/src/x.src:1"), "src/x.src:1");
  EXPECT_EQ(resolveFileUris("file:///elsewhere/y.src next"), "file:///elsewhere/y.src next");
  EXPECT_EQ(resolveFileUris("file:///tmp/%zz"), "file:///tmp/%zz");
  EXPECT_EQ(resolveFileUris("file://" + cwd + "/a%20b.txt"), "a b.txt");
  EXPECT_EQ(resolveFileUris("two file:///a/vexa/1 file:///b/vexa/2"), "two 1 2");
}

TEST(MapEqualsTest, IgnoresKeyOrder) {
  using Json = nlohmann::ordered_json;
  const Json a = Json::parse(R"({"x":1,"y":{"p":true,"q":[1,2]}})");
  const Json b = Json::parse(R"({"y":{"q":[1,2],"p":true},"x":1})");
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(mapEquals(a, b));
  EXPECT_EQ(mapHash(a), mapHash(b));
  EXPECT_FALSE(mapEquals(a, Json::parse(R"({"x":1})")));
  EXPECT_FALSE(mapEquals(a, Json::parse(R"({"x":2,"y":{"p":true,"q":[1,2]}})")));
  EXPECT_FALSE(mapEquals(Json::parse(R"({"q":[1,2]})"), Json::parse(R"({"q":[2,1]})")));
  EXPECT_TRUE(mapEquals(a, a));
}

}  // namespace
}  // namespace direra::vexa
