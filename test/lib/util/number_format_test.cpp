#include "lib/util/number_format.h"

#include <gtest/gtest.h>

#include <limits>

namespace direra {
namespace {

TEST(NumberFormatTest, ThousandSeparators) {
  const std::pair<int64_t, const char*> cases[] = {
      {0, "0"},         {999, "999"},         {1000, "1,000"},        {1234567, "1,234,567"},
      {100000, "100,000"}, {-1234, "-1,234"}, {-999, "-999"},
      {std::numeric_limits<int64_t>::min(), "-9,223,372,036,854,775,808"},
  };
  for (const auto& [n, text] : cases) EXPECT_EQ(formatWithThousandSeparator(n), text) << n;
}

TEST(NumberFormatTest, ThousandsK) {
  const std::pair<int64_t, const char*> cases[] = {
      {0, "0"},         {999, "999"},      {1000, "1k"},     {1049, "1k"},       {1050, "1.1k"},
      {1250, "1.3k"},   {1500, "1.5k"},    {1949, "1.9k"},   {1950, "2k"},       {12345, "12.3k"},
      {999949, "999.9k"}, {999950, "1000k"}, {-5000, "-5000"},
  };
  for (const auto& [n, text] : cases) {
    EXPECT_EQ(formatToThousandsK(n), text) << n;
    EXPECT_EQ(getPrettyNumberString(n), text) << n;
  }
}

TEST(NumberFormatTest, Ordinals) {
  const std::pair<int64_t, const char*> cases[] = {
      {0, "0th"},    {1, "1st"},    {2, "2nd"},     {3, "3rd"},     {4, "4th"},     {11, "11th"},  {12, "12th"},
      {13, "13th"},  {21, "21st"},  {22, "22nd"},   {101, "101st"}, {111, "111th"}, {112, "112th"}, {1003, "1003rd"},
      {-1, "-1st"},  {-11, "-11th"},
  };
  for (const auto& [n, text] : cases) {
    EXPECT_EQ(getOrdinalNumberString(n), text) << n;
    EXPECT_EQ(getRankIndicator(n), text) << n;
  }
}

TEST(NumberFormatTest, TryParseIntAcceptsOnlyAWholeDecimalNumber) {
  const std::vector<std::pair<std::string, std::optional<int64_t>>> cases{
      {"812", 812},          {" 812 ", 812},  {"+7", 7},         {"-3", -3},
      {"", std::nullopt},    {"81a", std::nullopt}, {"1.2", std::nullopt}, {"+", std::nullopt},
      {"99999999999999999999", std::nullopt},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(tryParseInt(text), value) << text;
}

}  // namespace
}  // namespace direra
