// Paragraph layout over the bundled fonts: line boxes, spacing, line limits, alignment, metrics and
// hit testing, checked in logical pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/foundation/utf16.h"
#include "platform/ui/painting/text/paragraph.h"
#include "platform/ui/painting/text/text_painter.h"

namespace ui {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

TextStyle rubik(double size, FontWeight weight = FontWeight::w400) {
  return {.color = Color(0xFF000000), .fontFamily = "Rubik", .fontSize = size, .fontWeight = weight};
}

std::shared_ptr<Paragraph> paragraph(const std::string& text, TextStyle style, double width = kInf,
                                     ParagraphStyle paragraphStyle = {}) {
  ParagraphBuilder builder(paragraphStyle);
  builder.pushStyle(style);
  builder.addText(text);
  auto p = builder.build();
  p->layout({width});
  return p;
}

TEST(ParagraphLayout, HeightFactorMakesTheLineBoxFontSizeTimesHeight) {
  TextStyle style = rubik(16);
  style.height = 1.2;
  auto p = paragraph("Hello there", style);
  ASSERT_EQ(p->numberOfLines(), 1);
  auto line = *p->getLineMetricsAt(0);
  EXPECT_NEAR(line.height, 19.2, 0.01);
  EXPECT_NEAR(p->height(), 19.2, 0.01);
  // The extra leading is split evenly: the glyphs' own box (ascent + descent) sits in the middle.
  auto natural = paragraph("Hello there", rubik(16));
  double extra = 19.2 - natural->height();
  EXPECT_NEAR(line.ascent, natural->alphabeticBaseline() + extra / 2, 0.01);
  EXPECT_NEAR(p->alphabeticBaseline(), line.ascent, 1e-9);
}

TEST(ParagraphLayout, HeightFactorAppliesToEveryLine) {
  TextStyle style = rubik(20);
  style.height = 1.5;
  auto p = paragraph("one\ntwo\nthree", style);
  ASSERT_EQ(p->numberOfLines(), 3);
  EXPECT_NEAR(p->height(), 90.0, 0.02);
  EXPECT_NEAR(p->getLineMetricsAt(2)->baseline - p->getLineMetricsAt(1)->baseline, 30.0, 0.01);
}

TEST(ParagraphLayout, EmptyParagraphIsOneLineOfItsStyle) {
  ParagraphBuilder builder({.textStyle = {.fontFamily = "Rubik", .fontSize = 16, .height = 1.2}});
  auto p = builder.build();
  p->layout({100});
  EXPECT_EQ(p->numberOfLines(), 1);
  EXPECT_NEAR(p->height(), 19.2, 0.01);
  EXPECT_EQ(p->longestLine(), 0);
}

TEST(ParagraphLayout, LetterSpacingFollowsEveryCharacter) {
  auto plain = paragraph("abcdefghij", rubik(16));
  TextStyle spaced = rubik(16);
  spaced.letterSpacing = 0.8;
  auto wide = paragraph("abcdefghij", spaced);
  EXPECT_NEAR(wide->longestLine() - plain->longestLine(), 8.0, 0.5);
  EXPECT_NEAR(wide->maxIntrinsicWidth(), wide->longestLine(), 1e-6);
}

TEST(ParagraphLayout, TrailingSpacesDoNotCountTowardsWidth) {
  auto a = paragraph("Hello", rubik(16));
  auto b = paragraph("Hello   ", rubik(16));
  EXPECT_NEAR(a->longestLine(), b->longestLine(), 1e-6);
}

TEST(ParagraphLayout, MaxLinesWithEllipsisEndsTheLastLineInEllipsis) {
  const std::string text = "The quick brown fox jumps over the lazy dog and on";
  auto all = paragraph(text, rubik(16), 150);
  ASSERT_EQ(all->numberOfLines(), 3);
  EXPECT_FALSE(all->didExceedMaxLines());

  auto p = paragraph(text, rubik(16), 150, {.maxLines = 2, .ellipsis = std::string(kEllipsis)});
  EXPECT_TRUE(p->didExceedMaxLines());
  ASSERT_EQ(p->numberOfLines(), 2);
  EXPECT_EQ(p->getLineText(0), all->getLineText(0));
  EXPECT_TRUE(p->getLineText(1).ends_with(kEllipsis)) << p->getLineText(1);
  EXPECT_NEAR(p->height(), 2 * all->getLineMetricsAt(0)->height, 0.01);
  EXPECT_LE(p->longestLine(), 150.0);
  // Hit testing past the ellipsis lands in the hidden text, never outside the paragraph.
  auto end = p->getPositionForOffset({149, p->getLineMetricsAt(1)->baseline});
  EXPECT_LE(end.offset, utf16Length(text));
}

TEST(ParagraphLayout, EllipsisAfterALineBreakStillShows) {
  // The second line is complete in itself; the text goes on after it, so it still ends in "…".
  auto p = paragraph("one\ntwo\nthree", rubik(16), 200, {.maxLines = 2, .ellipsis = std::string(kEllipsis)});
  EXPECT_TRUE(p->didExceedMaxLines());
  ASSERT_EQ(p->numberOfLines(), 2);
  EXPECT_EQ(p->getLineText(0), "one");
  EXPECT_EQ(p->getLineText(1), "two\u2026");
  // Too narrow for "two…": pango elides into the literal ellipsis and still ends in one.
  auto narrow = paragraph("one\ntwo two two\nthree", rubik(16), 60, {.maxLines = 2, .ellipsis = "..."});
  EXPECT_TRUE(narrow->getLineText(1).ends_with(kEllipsis)) << narrow->getLineText(1);
  EXPECT_LE(narrow->longestLine(), 60.0);
}

TEST(ParagraphLayout, MaxLinesWithoutEllipsisClipsLines) {
  auto p = paragraph("one\ntwo\nthree\nfour", rubik(16), kInf, {.maxLines = 2});
  EXPECT_TRUE(p->didExceedMaxLines());
  EXPECT_EQ(p->numberOfLines(), 2);
  EXPECT_FALSE(p->getLineNumberAt(10).has_value());  // "three" is not shown
  auto fits = paragraph("one\ntwo", rubik(16), kInf, {.maxLines = 2});
  EXPECT_FALSE(fits->didExceedMaxLines());
}

TEST(ParagraphLayout, EllipsisWithoutMaxLinesKeepsOneLine) {
  auto p = paragraph("A sentence far too long to fit", rubik(16), 100, {.ellipsis = "..."});
  EXPECT_EQ(p->numberOfLines(), 1);
  EXPECT_TRUE(p->didExceedMaxLines());
  auto short_ = paragraph("Short", rubik(16), 100, {.ellipsis = "..."});
  EXPECT_FALSE(short_->didExceedMaxLines());
}

TEST(ParagraphLayout, WrapsAtTheWidthAndBreaksWordsTooLongForALine) {
  auto p = paragraph("Supercalifragilistic", rubik(16), 50);
  EXPECT_GT(p->numberOfLines(), 1);
  EXPECT_LE(p->longestLine(), 50.0 + 1e-6);
  EXPECT_NEAR(p->minIntrinsicWidth(), p->maxIntrinsicWidth(), 1e-6);  // one word
  auto words = paragraph("aa bbbb c", rubik(16), 50);
  auto widest = paragraph("bbbb", rubik(16));
  EXPECT_NEAR(words->minIntrinsicWidth(), widest->longestLine(), 1e-6);
}

TEST(ParagraphLayout, AlignmentPlacesLinesInTheWidth) {
  struct Case {
    TextAlign align;
    TextDirection direction;
    double fraction;
  };
  for (auto c : {Case{TextAlign::left, TextDirection::ltr, 0}, Case{TextAlign::center, TextDirection::ltr, 0.5},
                 Case{TextAlign::right, TextDirection::ltr, 1}, Case{TextAlign::end, TextDirection::ltr, 1},
                 Case{TextAlign::start, TextDirection::rtl, 1}}) {
    auto p = paragraph("Hi", rubik(16), 200, {.textAlign = c.align, .textDirection = c.direction});
    auto line = *p->getLineMetricsAt(0);
    EXPECT_NEAR(line.left, c.fraction * (200 - line.width), 0.01) << int(c.align);
    auto boxes = p->getBoxesForRange(0, 2);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NEAR(boxes[0].left, line.left, 0.01);
  }
}

TEST(ParagraphLayout, PositionsAreUtf16CodeUnits) {
  // "a👍🏽b": the emoji and its skin tone are 4 code units, one character.
  auto p = paragraph("a\U0001F44D\U0001F3FDb", rubik(20));
  EXPECT_EQ(p->codeUnitCount(), 6);
  auto emoji = p->getBoxesForRange(1, 5);
  ASSERT_EQ(emoji.size(), 1u);
  auto glyph = p->getGlyphInfoAt(3);  // inside the cluster
  ASSERT_TRUE(glyph.has_value());
  EXPECT_EQ(glyph->graphemeClusterCodeUnitRange, (TextRange{1, 5}));
  EXPECT_NEAR(glyph->graphemeClusterLayoutBounds.left, emoji[0].left, 0.01);
  auto before = p->getPositionForOffset({emoji[0].left + 1, 10});
  EXPECT_EQ(before.offset, 1);
  auto after = p->getPositionForOffset({emoji[0].right - 1, 10});
  EXPECT_EQ(after.offset, 5);
  EXPECT_EQ(after.affinity, TextAffinity::upstream);
  EXPECT_EQ(p->getPositionForOffset({1000, 10}).offset, 6);
  EXPECT_EQ(p->getPositionForOffset({-5, -5}).offset, 0);
}

TEST(ParagraphLayout, WordAndLineBoundaries) {
  auto p = paragraph("hello big world", rubik(16), 90);
  EXPECT_EQ(p->getWordBoundary({7}), (TextRange{6, 9}));
  EXPECT_EQ(p->getWordBoundary({15}), (TextRange{10, 15}));
  ASSERT_GE(p->numberOfLines(), 2);
  auto first = p->getLineBoundary({1});
  EXPECT_EQ(first.start, 0);
  EXPECT_EQ(p->getLineNumberAt(0), 0);
  EXPECT_EQ(p->getLineNumberAt(14), p->numberOfLines() - 1);
}

TEST(ParagraphLayout, TabularFiguresGiveDigitsOneWidth) {
  auto proportional1 = paragraph("1111", rubik(20));
  auto proportional0 = paragraph("0000", rubik(20));
  TextStyle tabular = rubik(20);
  tabular.fontFeatures = std::vector{FontFeature::tabularFigures()};
  auto tabular1 = paragraph("1111", tabular);
  auto tabular0 = paragraph("0000", tabular);
  EXPECT_NEAR(tabular1->longestLine(), tabular0->longestLine(), 0.01);
  EXPECT_GT(std::abs(proportional1->longestLine() - proportional0->longestLine()), 1.0);
}

TEST(ParagraphLayout, WeightAndItalicPickTheirFaces) {
  auto regular = paragraph("Wide words", rubik(20));
  auto black = paragraph("Wide words", rubik(20, FontWeight::w900));
  EXPECT_GT(black->longestLine(), regular->longestLine() + 2);
  TextStyle italic = rubik(20);
  italic.fontStyle = FontStyle::italic;
  auto slanted = paragraph("Wide words", italic);
  EXPECT_NE(slanted->longestLine(), regular->longestLine());
}

TEST(ParagraphLayout, PlaceholdersTakeTheirSize) {
  ParagraphBuilder builder({});
  builder.pushStyle(rubik(16));
  builder.addText("ab");
  builder.addPlaceholder(30, 12, PlaceholderAlignment::baseline, 1.0, 12.0);
  builder.addText("cd");
  auto p = builder.build();
  p->layout({kInf});
  EXPECT_EQ(p->codeUnitCount(), 5);
  auto boxes = p->getBoxesForPlaceholders();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NEAR(boxes[0].right - boxes[0].left, 30, 0.01);
  EXPECT_NEAR(boxes[0].bottom, p->alphabeticBaseline(), 0.01);
  auto ab = paragraph("abcd", rubik(16));
  EXPECT_NEAR(p->longestLine(), ab->longestLine() + 30, 0.05);
}

TEST(ParagraphLayout, MalformedTextNeverBreaksTheLayout) {
  std::string bad = "ok\xC3(\xFF\0end";
  bad.push_back('\0');
  auto p = paragraph(bad, rubik(16), 100);
  EXPECT_GE(p->numberOfLines(), 1);
  EXPECT_EQ(p->codeUnitCount(), utf16Length(bad));
  auto zero = paragraph("text", rubik(16), std::nan(""));
  EXPECT_GE(zero->numberOfLines(), 1);
  TextStyle broken = rubik(std::numeric_limits<double>::infinity());
  broken.height = std::nan("");
  broken.letterSpacing = -std::numeric_limits<double>::infinity();
  auto odd = paragraph("text", broken, 100);
  EXPECT_TRUE(std::isfinite(odd->height()));
}

}  // namespace
}  // namespace ui
