#include "lib/logging/handler/layout/terminal_layout.h"

#include <gtest/gtest.h>

#include "lib/logging/handler/layout/text_width.h"
#include "test/lib/logging/handler/layout_fixture.h"

namespace direra::vexa {
namespace {

using namespace layout_fixture;
using Lines = std::vector<std::string>;

TEST(TerminalLayoutTest, BoxAtWidth20) {
  auto box = holding<BoxNode>(message("hi"));
  const Lines out = lines(std::move(box), 20);
  const std::string rule = [] {
    std::string r;
    for (int i = 0; i < 18; ++i) r += "─";
    return r;
  }();
  ASSERT_EQ(out, (Lines{"╭" + rule + "╮", "│ hi" + std::string(15, ' ') + "│", "╰" + rule + "╯"}));
  for (const auto& line : out) EXPECT_EQ(visualLength(line), 20) << line;
}

TEST(TerminalLayoutTest, WrapsAtSpacesAndCutsOverlongWords) {
  struct Case {
    std::string text;
    int width;
    Lines expected;
  };
  const std::vector<Case> cases = {
      {"hello world", 8, {"hello", "world"}},
      {"abcdefghij", 4, {"abcd", "efgh", "ij"}},              // pieces of the width, the rest starts a line
      {"ab abcdefghij cd", 4, {"ab", "abcd", "efgh", "ij", "cd"}},
      {"漢字", 3, {"漢", "字"}},                                // two columns each: one per line at width 3
      {"a\n\nb", 80, {"a", "b"}},                              // blank lines inside a text are dropped
      {"a\n", 80, {"a"}},
      {"ab", 0, {"a", "b"}},                                   // width 0: one cluster per line
      {"a\rb\r\nc\x1b[31m", 80, {"a", "b", "c^[[31m"}},        // sanitised
      {"see file:///nowhere/vexa/lib/x.cc)", 30, {"see lib/x.cc)"}},  // too long for the fast path
  };
  for (const auto& c : cases) EXPECT_EQ(lines(message(c.text), c.width), c.expected) << c.text << " at " << c.width;
}

TEST(TerminalLayoutTest, FastPathKeepsTrailingSpacesTheGeneralPathTrims) {
  EXPECT_EQ(lines(message("ab  "), 80), (Lines{"ab  "}));
  EXPECT_EQ(lines(message("a\tb  "), 80), (Lines{"a\tb"}));
  EXPECT_EQ(lines(content({run("a  "), run("b"), run("  ")}), 80), (Lines{"a  b"}));
  EXPECT_EQ(lines(message("é  "), 80), (Lines{"é"}));
  EXPECT_EQ(lines(message(""), 80), (Lines{""}));
  // The fast path keeps the very segment, tags and style included.
  auto physical = TerminalLayout(80, StandardPipelineFactory::instance())
                      .layout(*documentOf(content({run("x", 4, LogStyle{.bold = true})})), LogLevel::info);
  ASSERT_EQ(physical->lines.size(), 1u);
  EXPECT_EQ(physical->lines[0]->segments, (StyledTextList{run("x", 4, LogStyle{.bold = true})}));
}

TEST(TerminalLayoutTest, TagsHideKeepRawAndHoldWords) {
  EXPECT_EQ(lines(content({run("a "), run("secret", LogTag::terminalHidden), run("b")}), 80), (Lines{"a b"}));
  EXPECT_EQ(lines(content({run("a\x01", LogTag::raw)}), 80), (Lines{"a\x01"}));
  EXPECT_EQ(lines(content({run("a\x01")}), 80), (Lines{"a"}));
  // A no-wrap segment stays whole where words would have been broken.
  EXPECT_EQ(lines(content({run("aa bb cc", LogTag::noWrap)}), 4), (Lines{"aa bb cc"}));
}

TEST(TerminalLayoutTest, SgrSequencesAreKeptAndNotMeasuredWhenAllowed) {
  const std::string red = "\x1b[31mred\x1b[0m";
  EXPECT_EQ(lines(message(red + " " + red), 7, true), (Lines{red + " " + red}));
  EXPECT_EQ(lines(message(red), 80, false), (Lines{"^[[31mred^[[0m"}));
}

TEST(TerminalLayoutTest, RowsFillersAndWidthZero) {
  auto row = std::make_unique<RowNode>();
  row->children.push_back(message("ab"));
  auto filler = std::make_unique<FillerNode>();
  filler->fillChar = "_";
  row->children.push_back(std::move(filler));
  EXPECT_EQ(lines(std::move(row), 6), (Lines{"ab____"}));

  auto standalone = std::make_unique<FillerNode>();
  standalone->fillChar = "=";
  EXPECT_EQ(lines(std::move(standalone), 4), (Lines{"===="}));

  auto emptyRow = holding<RowNode>(message("ab"));
  EXPECT_TRUE(lines(std::move(emptyRow), 0).empty());
  auto zeroFiller = std::make_unique<FillerNode>();
  zeroFiller->fillChar = "=";
  EXPECT_TRUE(lines(std::move(zeroFiller), 0).empty());
}

TEST(TerminalLayoutTest, IndentationShiftsAndCutsChildLines) {
  auto indented = holding<IndentationNode>(message("abcdef"));
  indented->indent = "> ";
  EXPECT_EQ(lines(std::move(indented), 5), (Lines{"> abc", "> def"}));
}

TEST(TerminalLayoutTest, BoxExpandsTabsFromItsInnerColumn) {
  const Lines out = lines(holding<BoxNode>(content({run("a\tb")})), 20);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[1], "│ a     b" + std::string(10, ' ') + "│");  // "a" at column 2, the tab to 8
}

std::unique_ptr<DecoratedNode> decorated(std::string leading, int leadingWidth, NodePtr child) {
  auto node = holding<DecoratedNode>(std::move(child));
  node->leading = StyledTextList{run(std::move(leading))};
  node->leadingWidth = leadingWidth;
  return node;
}

TEST(TerminalLayoutTest, DecorationGuttersAndTheNarrowForm) {
  {
    auto node = decorated("----|", 5, message("one two three"));
    node->kind = "structured_message";
    node->alignTrailing = false;
    EXPECT_EQ(lines(std::move(node), 18), (Lines{"----|one two three"}));
  }
  {
    auto node = decorated("____", 4, message("aaaa bbbb cccc dddd"));
    node->kind = "structured_header";
    node->alignTrailing = false;
    EXPECT_EQ(lines(std::move(node), 16), (Lines{"____aaaa bbbb", "____cccc dddd"}));
  }
  {
    // Content width 11: the leading text stands alone and the content follows undecorated.
    auto node = decorated("____", 4, message("abc"));
    EXPECT_EQ(lines(std::move(node), 15), (Lines{"____", "abc"}));
  }
  {
    auto node = decorated("> ", 2, message("abcdefghijkl"));
    node->repeatLeading = true;
    node->alignTrailing = false;
    EXPECT_EQ(lines(std::move(node), 8), (Lines{"> abcdef", "> ghijkl"}));
  }
  {
    auto node = decorated("|", 1, message("ab"));
    node->kind = "hierarchy_trace";
    node->trailing = StyledTextList{run("<")};
    node->trailingWidth = 1;
    EXPECT_EQ(lines(std::move(node), 15), (Lines{"|ab           <"}));
  }
}

TEST(TerminalLayoutTest, MapNodeIsCompactJson) {
  auto map = std::make_unique<MapNode>();
  map->data = {{"k", 5}, {"s", "v"}};
  EXPECT_EQ(lines(std::move(map), 80), (Lines{R"({"k":5,"s":"v"})"}));
}

TEST(TerminalLayoutTest, TruncateTakesWholeSegmentsThenClusters) {
  PhysicalLine line;
  line.segments = {run("ab"), run("漢字", 4), run("z")};
  EXPECT_FALSE(truncate(line, 7));
  EXPECT_TRUE(truncate(line, 5));
  EXPECT_EQ(line.segments, (StyledTextList{run("ab"), run("漢", 4)}));
  PhysicalLine wide;
  wide.segments = {run("a"), run("漢")};
  EXPECT_TRUE(truncate(wide, 2));
  EXPECT_EQ(wide.segments, (StyledTextList{run("a")}));  // no half of a wide character
}

}  // namespace
}  // namespace direra::vexa
