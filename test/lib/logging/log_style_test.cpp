#include <gtest/gtest.h>

#include "lib/logging/core/log_theme.h"
#include "lib/logging/core/log_theme_json.h"
#include "lib/logging/handler/document/log_tag.h"

namespace direra::vexa {
namespace {

using Json = nlohmann::ordered_json;

TEST(LogStyleTest, PacksAndUnpacks) {
  EXPECT_EQ((LogStyle{.color = LogColor::red, .bold = true, .underline = true}).bitmask(), 0x11F1u);
  EXPECT_EQ((LogStyle{.color = LogColor::red, .bold = true}).bitmask(), 0x1F1u);
  EXPECT_EQ(LogStyle{}.bitmask(), 0xFFu);
  EXPECT_EQ((LogStyle{.bold = false}).bitmask(), LogStyle{}.bitmask());
  // brightWhite shares the code of "no colour" and comes back without one.
  const uint32_t white = LogStyle{.color = LogColor::brightWhite}.bitmask();
  EXPECT_EQ(white, 0xFFu);
  EXPECT_EQ(logStyleFromBitmask(white).color, std::nullopt);

  const LogStyle all = logStyleFromBitmask(0xFF);
  EXPECT_EQ(all, (LogStyle{.bold = false, .dim = false, .italic = false, .inverse = false, .underline = false}));
  EXPECT_EQ(logStyleFromBitmask(0), LogStyle{});
  const LogStyle round = logStyleFromBitmask(LogStyle{.color = LogColor::cyan, .backgroundColor = LogColor::black,
                                                      .dim = true, .inverse = true}.bitmask());
  EXPECT_EQ(round.color, LogColor::cyan);
  EXPECT_EQ(round.backgroundColor, LogColor::black);
  EXPECT_EQ(round.dim, true);
  EXPECT_EQ(round.inverse, true);
  EXPECT_EQ(round.bold, false);
}

TEST(LogStyleTest, MergeLaysEveryFieldOver) {
  const LogStyle base{.color = LogColor::blue, .bold = true, .underline = false};
  EXPECT_EQ(mergeStyle(base, std::nullopt), base);
  EXPECT_EQ(mergeStyle(base, LogStyle{}), base);
  EXPECT_EQ(mergeStyle(base, LogStyle{.color = LogColor::red, .underline = true}),
            (LogStyle{.color = LogColor::red, .bold = true, .underline = true}));
}

TEST(LogStyleTest, SgrCodesInTheirOrder) {
  EXPECT_EQ(sgrParameters(LogStyle{.color = LogColor::red, .backgroundColor = LogColor::black, .bold = true,
                                   .inverse = true, .underline = true}),
            "1;7;4;31;40");
  EXPECT_EQ(sgrSequence(LogStyle{.color = LogColor::brightRed, .backgroundColor = LogColor::brightWhite}),
            "\x1b[91;107m");
  EXPECT_EQ(sgrSequence(LogStyle{.bold = false}), "");
}

TEST(LogStyleTest, EnumerationTextsAndNames) {
  EXPECT_EQ(toString(LogColor::brightRed), "LogColor.brightRed");
  EXPECT_EQ(toString(BoxBorderStyle::double_), "BoxBorderStyle.double");
  EXPECT_EQ(toString(LogBrightness::light), "LogBrightness.light");
  EXPECT_EQ(toString(BoxBorderCorner::left), "BoxBorderCorner.left");
  EXPECT_EQ(boxBorderStyleByName("double"), BoxBorderStyle::double_);
  EXPECT_EQ(getCorner(BoxBorderStyle::rounded, BoxBorderPosition::top, BoxBorderCorner::right), "╮");
  EXPECT_EQ(getCorner(BoxBorderStyle::double_, BoxBorderPosition::middle, BoxBorderCorner::right), "╣");
  EXPECT_EQ(getChar(BoxBorderStyle::sharp, BoxBorderPosition::top), "");
  EXPECT_EQ(getChar(BoxBorderStyle::none, BoxBorderPosition::vertical), "");
}

TEST(LogThemeTest, GetStyleFollowsEmphasisAndRoles) {
  const DarkTheme& dark = *DarkTheme::instance();
  struct Case {
    LogLevel level;
    int tags;
    LogStyle expected;
  };
  const Case cases[] = {
      {LogLevel::info, 0, {.color = LogColor::blue}},
      {LogLevel::info, LogTag::header, {.color = LogColor::blue, .bold = true}},
      {LogLevel::warning, LogTag::header | LogTag::level, {.color = LogColor::yellow, .bold = true}},
      {LogLevel::info, LogTag::header | LogTag::timestamp, {.color = LogColor::blue, .dim = true}},
      {LogLevel::info, LogTag::header | LogTag::loggerName, {.color = LogColor::blue, .dim = true}},
      {LogLevel::info, LogTag::header | LogTag::origin, {.color = LogColor::blue, .bold = true}},
      {LogLevel::info, LogTag::message, {.color = LogColor::blue}},
      {LogLevel::info, LogTag::stackFrame, {.color = LogColor::blue}},
      {LogLevel::error, LogTag::hierarchy, {}},
      {LogLevel::trace, LogTag::prefix, {.color = LogColor::green}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dark.getStyle(c.level, c.tags), c.expected) << "tags " << c.tags;
  }
  // The first role tag set decides: level wins over message.
  LogThemeFields fields = *DarkTheme::instance();
  fields.messageStyle = LogStyle{.italic = true};
  fields.levelStyle = LogStyle{.underline = true};
  const LogTheme custom(fields);
  EXPECT_EQ(custom.getStyle(LogLevel::debug, LogTag::message | LogTag::level),
            (LogStyle{.color = LogColor::white, .bold = true, .underline = true}));
}

TEST(LogThemeTest, EqualityIncludesTheClass) {
  EXPECT_TRUE(DarkTheme().equals(*DarkTheme::instance()));
  EXPECT_FALSE(DarkTheme::instance()->equals(*LegacyDarkTheme::instance()));
  const auto read = deserializeTheme(serializeTheme(*DarkTheme::instance()));
  EXPECT_FALSE(read->equals(*DarkTheme::instance()));
  EXPECT_TRUE(read->equals(*deserializeTheme(serializeTheme(*LegacyDarkTheme::instance()))));
  EXPECT_EQ(read->hash(), DarkTheme::instance()->hash());
  EXPECT_EQ(read->typeName(), "LogTheme");
}

TEST(LogThemeJsonTest, WritesKeysInOrderAndReadsBack) {
  const Json written = serializeTheme(*DarkTheme::instance());
  EXPECT_EQ(written.dump(),
            R"({"brightness":"dark","colorScheme":{"trace":"green","debug":"white","info":"blue","warning":"yellow",)"
            R"("error":"red"},"timestampStyle":{"dim":true},"loggerNameStyle":{"dim":true},"levelStyle":{"bold":true}})");
  const LogStyle full{.color = LogColor::red, .backgroundColor = LogColor::brightCyan, .bold = true, .dim = false,
                      .italic = true, .inverse = false, .underline = true};
  EXPECT_EQ(serializeStyle(full).dump(),
            R"({"color":"red","backgroundColor":"brightCyan","bold":true,"dim":false,"italic":true,"inverse":false,)"
            R"("underline":true})");
  EXPECT_EQ(deserializeStyle(serializeStyle(full)), full);
}

TEST(LogThemeJsonTest, ReadingRules) {
  const Json scheme = Json::parse(R"({"trace":"green","debug":"white","info":"blue","warning":"yellow","error":"red"})");
  const auto plain = deserializeTheme(Json{{"colorScheme", scheme}});
  EXPECT_EQ(plain->brightness, LogBrightness::dark);
  EXPECT_EQ(plain->levelStyle, std::nullopt);

  EXPECT_EQ(deserializeStyle(Json::object()), std::nullopt);
  EXPECT_EQ(deserializeStyle(Json{{"color", nullptr}, {"other", 3}, {"bold", true}}), (LogStyle{.bold = true}));

  const auto legacy = deserializeTheme(Json{{"colorScheme", scheme}, {"errorStyle", {{"bold", true}}},
                                            {"timestampStyle", Json::object()}});
  EXPECT_EQ(legacy->exceptionStyle, (LogStyle{.bold = true}));
  EXPECT_EQ(legacy->timestampStyle, std::nullopt);
  EXPECT_TRUE(serializeTheme(*legacy).contains("exceptionStyle"));
  EXPECT_FALSE(serializeTheme(*legacy).contains("errorStyle"));
  // "exceptionStyle" wins over "errorStyle".
  const auto both = deserializeTheme(Json{{"colorScheme", scheme},
                                          {"exceptionStyle", {{"dim", true}}},
                                          {"errorStyle", {{"bold", true}}}});
  EXPECT_EQ(both->exceptionStyle, (LogStyle{.dim = true}));
}

TEST(LogThemeJsonTest, Failures) {
  try {
    deserializeStyle(Json{{"color", "purple"}});
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Invalid argument (name): No enum value with that name: \"purple\" is not a LogColor");
  }
  EXPECT_THROW(deserializeStyle(Json{{"bold", "yes"}}), JsonTypeError);
  EXPECT_THROW(deserializeStyle(Json{{"color", 3}}), JsonTypeError);
  EXPECT_THROW(deserializeColorScheme(Json{{"trace", "green"}}), JsonTypeError);
  EXPECT_THROW(deserializeTheme(Json{{"brightness", "dark"}}), JsonTypeError);
  EXPECT_THROW(logBrightnessByName("dim"), std::invalid_argument);
}

}  // namespace
}  // namespace direra::vexa
