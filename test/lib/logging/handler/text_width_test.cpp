#include "lib/logging/handler/layout/text_width.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace direra::vexa {
namespace {

TEST(TextWidth, CountsColumnsByCluster) {
  struct Case {
    std::string text;
    int startX;
    int width;
  };
  const std::vector<Case> cases = {
      {"", 0, 0},
      {"hello", 0, 5},
      {"a\tb", 0, 9},          // tab to column 8
      {"a\tb", 3, 6},          // from column 3 the tab reaches 8
      {"\t", 8, 8},            // at a multiple of 8 a tab is a full stop
      {"漢字", 0, 4},          // wide code units
      {"e\xCC\x81", 0, 2},     // a letter with a combining mark is two units: wide
      {"👍🏽", 0, 2},           // one cluster of several code points
      {"🇩🇪x", 0, 3},          // a flag is one cluster
      {"\xE3\x80\xBF", 0, 1},  // U+303F is the exception inside the wide range
      {"é", 0, 1},             // precomposed: one unit
  };
  for (const auto& c : cases) EXPECT_EQ(textWidth(c.text, c.startX), c.width) << c.text << " from " << c.startX;
}

TEST(TextWidth, FittingPrefixTakesWholeClusters) {
  EXPECT_EQ(fittingPrefix("abcdef", 4), 4u);
  EXPECT_EQ(fittingPrefix("漢字", 3), 3u);  // one wide character (3 bytes) fits in 3 columns, two do not
  EXPECT_EQ(fittingPrefix("漢字", 1), 0u);
  EXPECT_EQ(fittingPrefix("漢字", 1, 0, true), 3u);  // at least one cluster when asked
  EXPECT_EQ(fittingPrefix("👍🏽ab", 3), std::string("👍🏽a").size());
  EXPECT_EQ(fittingPrefix("a\tb", 8, 0), 2u);  // the tab ends exactly at 8
  EXPECT_EQ(fittingPrefix("a\tb", 6, 2), 2u);  // from column 2 the tab takes 5 columns, not 7
}

TEST(TextWidth, ExpandsTabsFromTheStartColumn) {
  int end = 0;
  EXPECT_EQ(expandTabs("a\tb", 2, &end), "a     b");
  EXPECT_EQ(end, 9);
  EXPECT_EQ(expandTabs("漢\t", 0, &end), "漢      ");
  EXPECT_EQ(end, 8);
}

TEST(TextWidth, WordsKeepTheirSpace) {
  std::vector<std::string> words;
  forEachWord("a  bc d", [&](std::string_view w) { words.emplace_back(w); });
  EXPECT_EQ(words, (std::vector<std::string>{"a ", " ", "bc ", "d"}));
}

TEST(TextWidth, NestedWalksOnOneThreadDoNotDisturbEachOther) {
  std::vector<std::string> outer;
  std::vector<int> inner;
  ClusterWalk::each("é漢👍🏽", [&](std::string_view cluster) {
    outer.emplace_back(cluster);
    inner.push_back(textWidth("ü字"));
    return true;
  });
  EXPECT_EQ(outer, (std::vector<std::string>{"é", "漢", "👍🏽"}));
  EXPECT_EQ(inner, (std::vector<int>{3, 3, 3}));
}

}  // namespace
}  // namespace direra::vexa
