#include <gtest/gtest.h>

#include "lib/logging/handler/filter/log_filter.h"
#include "lib/logging/handler/filter/regex_filter.h"

namespace direra::vexa {
namespace {

LogEntry entryWith(std::string message, std::optional<LogContextMap> context = std::nullopt,
                   LogLevel level = LogLevel::info) {
  LogEntry entry;
  entry.message = std::move(message);
  entry.context = std::move(context);
  entry.level = level;
  return entry;
}

TEST(LevelFilter, PassesAtOrAboveTheMinimum) {
  LevelFilter info(LogLevel::info);
  EXPECT_FALSE(info.shouldLog(entryWith("x", std::nullopt, LogLevel::debug)));
  EXPECT_TRUE(info.shouldLog(entryWith("x", std::nullopt, LogLevel::info)));
  EXPECT_TRUE(info.shouldLog(entryWith("x", std::nullopt, LogLevel::error)));
  EXPECT_TRUE(info.equals(LevelFilter(LogLevel::info)));
  EXPECT_FALSE(info.equals(LevelFilter(LogLevel::warning)));
}

TEST(RegexFilter, MatchesAnywhereAndInverts) {
  RegexFilter filter("wor");
  EXPECT_TRUE(filter.shouldLog(entryWith("hello world")));
  EXPECT_FALSE(filter.shouldLog(entryWith("hello")));
  RegexFilter inverted("wor", {}, true);
  EXPECT_FALSE(inverted.shouldLog(entryWith("hello world")));
  EXPECT_TRUE(inverted.shouldLog(entryWith("hello")));
}

TEST(RegexFilter, FlagsChangeTheMatchAndReadBack) {
  struct Case {
    RegexOptions options;
    std::string pattern;
    std::string message;
    bool matches;
  };
  const std::vector<Case> cases = {
      {{}, "WORLD", "hello world", false},
      {{.caseSensitive = false}, "WORLD", "hello world", true},
      {{}, "^b", "a\nb", false},
      {{.multiLine = true}, "^b", "a\nb", true},
      {{}, "a.b", "a\nb", false},
      {{.dotAll = true}, "a.b", "a\nb", true},
      {{}, "^.$", "é", false},  // two bytes without unicode
      {{.unicode = true}, "^.$", "é", true},
      {{.unicode = true}, "\\w", "é", true},  // UCP: letters beyond ASCII are word characters
  };
  for (const auto& c : cases) {
    RegexFilter filter(c.pattern, c.options);
    EXPECT_EQ(filter.matches(c.message), c.matches) << c.pattern << " on " << c.message;
    EXPECT_EQ(filter.options(), c.options) << c.pattern;
  }
}

TEST(RegexFilter, BadPatternFailsAtConstructionWithMessageAndOffset) {
  try {
    RegexFilter filter("ab(c");
    FAIL() << "compiled";
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(), "Invalid regular expression: missing closing parenthesis at offset 4");
  }
}

TEST(RegexFilter, HittingTheMatchLimitCountsAsNoMatch) {
  RegexFilter filter("^(\\w+\\s?)*$");
  std::string message(40, 'a');
  message += "!";
  EXPECT_FALSE(filter.matches(message));
  EXPECT_TRUE(RegexFilter("^(\\w+\\s?)*$", {}, true).shouldLog(entryWith(message)));
}

TEST(RegexFilter, EqualityComparesPatternFlagsAndInvert) {
  EXPECT_TRUE(RegexFilter("a").equals(RegexFilter("a")));
  EXPECT_EQ(RegexFilter("a").hash(), RegexFilter("a").hash());
  EXPECT_FALSE(RegexFilter("a").equals(RegexFilter("b")));
  EXPECT_FALSE(RegexFilter("a").equals(RegexFilter("a", {.dotAll = true})));
  EXPECT_FALSE(RegexFilter("a").equals(RegexFilter("a", {}, true)));
  EXPECT_FALSE(RegexFilter("a").equals(LevelFilter(LogLevel::info)));
}

TEST(ContextFilter, MatchesKeyAndValueByJsonEquality) {
  LogContextMap context = {{"user", {{"id", 1}, {"name", "x"}}}, {"n", 2}};
  ContextFilter anyValue("user");
  EXPECT_TRUE(anyValue.shouldLog(entryWith("m", context)));
  EXPECT_FALSE(anyValue.shouldLog(entryWith("m", LogContextMap{{"other", 1}})));
  EXPECT_FALSE(anyValue.shouldLog(entryWith("m")));
  EXPECT_FALSE(ContextFilter("user", std::nullopt, true).shouldLog(entryWith("m", context)));
  EXPECT_TRUE(ContextFilter("user", std::nullopt, true).shouldLog(entryWith("m")));

  // Key order inside an object and the number's kind do not matter.
  LogContextMap reordered = {{"name", "x"}, {"id", 1.0}};
  EXPECT_TRUE(ContextFilter("user", reordered).shouldLog(entryWith("m", context)));
  EXPECT_FALSE(ContextFilter("n", 3).shouldLog(entryWith("m", context)));
  // A null value is a value: it matches only a null.
  EXPECT_FALSE(ContextFilter("n", nlohmann::ordered_json(nullptr)).shouldLog(entryWith("m", context)));

  ContextFilter a("user", reordered);
  ContextFilter b("user", LogContextMap{{"id", 1}, {"name", "x"}});
  EXPECT_TRUE(a.equals(b));
  EXPECT_EQ(a.hash(), b.hash());
  EXPECT_FALSE(a.equals(ContextFilter("user")));
}

}  // namespace
}  // namespace direra::vexa
