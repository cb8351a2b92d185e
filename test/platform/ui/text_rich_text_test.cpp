// Rich text: span trees laid out by the text painter, positions mapped back to spans, taps resolved
// to the span under them.
#include <gtest/gtest.h>

#include <limits>

#include "platform/ui/painting/text/text_painter.h"

namespace ui {
namespace {

TextStyle rubik(double size) { return {.color = Color(0xFF000000), .fontFamily = "Rubik", .fontSize = size}; }

TEST(RichText, TapInsideASpanResolvesToThatSpan) {
  auto first = std::make_shared<TextSpan>(TextSpan::Args{.text = "Read the "});
  auto second = std::make_shared<TextSpan>(TextSpan::Args{.text = "terms", .style = TextStyle{.fontWeight = FontWeight::w700}});
  auto third = std::make_shared<TextSpan>(TextSpan::Args{.text = " first."});
  TextPainter painter({.text = TextSpan({.style = rubik(16), .children = {first, second, third}})});
  painter.layout();

  auto boxes = painter.getBoxesForSelection({9, 14});
  ASSERT_EQ(boxes.size(), 1u);
  Rect terms = boxes[0].toRect();
  for (double fx : {0.05, 0.5, 0.95}) {
    Offset tap(terms.left + terms.width() * fx, terms.top + terms.height() / 2);
    EXPECT_EQ(painter.getSpanForOffset(tap), second.get()) << fx;
  }
  EXPECT_EQ(painter.getSpanForOffset({1, terms.top + 5}), first.get());
  EXPECT_EQ(painter.getSpanForOffset({painter.width() - 1, terms.top + 5}), third.get());
  // Beside the text or below it there is no span.
  EXPECT_EQ(painter.getSpanForOffset({painter.width() + 20, terms.top + 5}), nullptr);
  EXPECT_EQ(painter.getSpanForOffset({terms.left + 2, painter.height() + 10}), nullptr);
}

TEST(RichText, TapOnASecondLineFindsItsSpan) {
  auto link = std::make_shared<TextSpan>(TextSpan::Args{.text = "tap here"});
  TextPainter painter({.text = TextSpan({.style = rubik(16),
                                         .children = {TextSpan({.text = "A long lead text that wraps, then "}), link}})});
  painter.layout(0, 150);
  ASSERT_GE(painter.computeLineMetrics().size(), 2u);
  auto boxes = painter.getBoxesForSelection({34, 42});
  ASSERT_FALSE(boxes.empty());
  Rect last = boxes.back().toRect();
  EXPECT_GT(last.top, 0);
  EXPECT_EQ(painter.getSpanForOffset(last.center()), link.get());
}

TEST(RichText, SpanForPositionFollowsAffinity) {
  auto a = std::make_shared<TextSpan>(TextSpan::Args{.text = "ab"});
  auto b = std::make_shared<TextSpan>(TextSpan::Args{.text = "cd"});
  TextSpan root({.children = {a, b}});
  EXPECT_EQ(root.getSpanForPosition({0}), a.get());
  EXPECT_EQ(root.getSpanForPosition({2, TextAffinity::downstream}), b.get());
  EXPECT_EQ(root.getSpanForPosition({2, TextAffinity::upstream}), a.get());
  EXPECT_EQ(root.getSpanForPosition({4, TextAffinity::upstream}), b.get());
  EXPECT_EQ(root.getSpanForPosition({4, TextAffinity::downstream}), nullptr);
  EXPECT_EQ(root.toPlainText(), "abcd");
  EXPECT_EQ(root.codeUnitCount(), 4);
}

TEST(RichText, ChildStylesInheritFromTheirParent) {
  // Only the second span is bold: it must be wider than the same letters in the parent's weight.
  TextPainter plain({.text = TextSpan({.style = rubik(20), .children = {TextSpan({.text = "WWW"}), TextSpan({.text = "WWW"})}})});
  TextPainter mixed({.text = TextSpan({.style = rubik(20),
                                       .children = {TextSpan({.text = "WWW"}),
                                                    TextSpan({.text = "WWW", .style = TextStyle{.fontWeight = FontWeight::w900}})}})});
  plain.layout();
  mixed.layout();
  auto plainFirst = plain.getBoxesForSelection({0, 3})[0];
  auto mixedFirst = mixed.getBoxesForSelection({0, 3})[0];
  EXPECT_NEAR(plainFirst.right - plainFirst.left, mixedFirst.right - mixedFirst.left, 0.01);
  EXPECT_GT(mixed.width(), plain.width() + 1);
  EXPECT_NEAR(plain.height(), mixed.height(), 0.01);  // size and family came from the parent
}

TEST(RichText, TextScalerScalesFontSizes) {
  TextPainter one({.text = TextSpan({.text = "Scale me", .style = rubik(16)})});
  TextPainter two({.text = TextSpan({.text = "Scale me", .style = rubik(16)}), .textScaler = TextScaler::linear(2)});
  one.layout();
  two.layout();
  EXPECT_NEAR(two.width(), 2 * one.width(), 0.05);
  EXPECT_NEAR(two.height(), 2 * one.height(), 0.05);
  EXPECT_NEAR(two.preferredLineHeight(), 2 * one.preferredLineHeight(), 0.05);
}

TEST(RichText, PainterBoxFollowsAlignmentAndWidthBasis) {
  TextPainter centred({.text = TextSpan({.text = "Hi", .style = rubik(16)}), .textAlign = TextAlign::center});
  centred.layout(200, 200);
  EXPECT_EQ(centred.width(), 200);
  auto line = centred.computeLineMetrics()[0];
  EXPECT_NEAR(line.left, (200 - line.width) / 2, 0.01);
  // Loose constraints: the box shrinks to the text and the text sits at its start.
  centred.layout(0, 200);
  EXPECT_NEAR(centred.width(), centred.computeLineMetrics()[0].width, 0.01);
  EXPECT_NEAR(centred.computeLineMetrics()[0].left, 0, 0.01);

  const auto wrapping = TextSpan({.text = "Several words that wrap onto lines", .style = rubik(16)});
  TextPainter parent({.text = wrapping});
  TextPainter longest({.text = wrapping, .textWidthBasis = TextWidthBasis::longestLine});
  parent.layout(0, 120);
  longest.layout(0, 120);
  EXPECT_EQ(parent.width(), 120);
  EXPECT_LT(longest.width(), 120);
}

TEST(RichText, CaretAndLineQueries) {
  TextPainter painter({.text = TextSpan({.text = "ab\ncd", .style = rubik(16)})});
  painter.layout();
  auto start = painter.getOffsetForCaret({0}, Rect());
  auto afterB = painter.getOffsetForCaret({2, TextAffinity::upstream}, Rect());
  auto lineTwo = painter.getOffsetForCaret({3}, Rect());
  EXPECT_NEAR(start.dx, 0, 0.01);
  EXPECT_GT(afterB.dx, 10);
  EXPECT_NEAR(lineTwo.dx, 0, 0.01);
  EXPECT_NEAR(lineTwo.dy, painter.computeLineMetrics()[1].baseline - painter.computeLineMetrics()[1].ascent, 0.01);
  EXPECT_EQ(painter.getLineBoundary({4}), (TextRange{3, 5}));
  EXPECT_NEAR(*painter.getFullHeightForCaret({0}), painter.computeLineMetrics()[0].height, 0.01);
}

TEST(RichText, PlaceholdersReserveRoomAndAreNotHitAsText) {
  auto before = std::make_shared<TextSpan>(TextSpan::Args{.text = "x"});
  TextPainter painter({.text = TextSpan({.style = rubik(16),
                                         .children = {before, PlaceholderSpan({.alignment = PlaceholderAlignment::middle}),
                                                      TextSpan({.text = "y"})}})});
  painter.setPlaceholderDimensions({{.size = {24, 24}, .alignment = PlaceholderAlignment::middle}});
  painter.layout();
  auto boxes = painter.inlinePlaceholderBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NEAR(boxes[0].right - boxes[0].left, 24, 0.01);
  EXPECT_EQ(painter.plainText(), "x\uFFFCy");
  EXPECT_EQ(painter.getSpanForOffset(boxes[0].toRect().center()), nullptr);
  EXPECT_GE(painter.height(), 24);
}

TEST(RichText, SpanComparisonSaysWhatChanged) {
  TextSpan a({.text = "hi", .style = rubik(16)});
  TextSpan recoloured({.text = "hi", .style = rubik(16).copyWith({.color = Color(0xFFFF0000)})});
  TextSpan resized({.text = "hi", .style = rubik(18)});
  TextSpan same({.text = "hi", .style = rubik(16)});
  EXPECT_EQ(a.compareTo(same), RenderComparison::identical);
  EXPECT_EQ(a.compareTo(recoloured), RenderComparison::paint);
  EXPECT_EQ(a.compareTo(resized), RenderComparison::layout);
}

}  // namespace
}  // namespace ui
