// Layout through widgets: flex sharing, stack positioning, intrinsic widths of text, alignment and padding.
#include <gtest/gtest.h>

#include "platform/ui/painting/text/text_painter.h"
#include "test/platform/ui/painting/pixel_probe.h"
#include "platform/ui/testing/widget_tester.h"
#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/text.h"

namespace ui {
namespace {

using testing::WidgetTester;
namespace find = testing::find;

WidgetRef box(const char* key, std::optional<double> w = std::nullopt, std::optional<double> h = std::nullopt) {
  return SizedBox({.key = ValueKey(key), .width = w, .height = h});
}

TEST(FlexLayout, FixedAndFlexibleChildrenShareTheRow) {
  WidgetTester tester;
  tester.pumpWidget(Align({.alignment = Alignment::topLeft(),
                           .child = SizedBox({.width = 350,
                                              .height = 40,
                                              .child = Row({.crossAxisAlignment = CrossAxisAlignment::stretch,
                                                            .children = {box("a", 50),
                                                                         Expanded({.child = box("b")}),
                                                                         Expanded({.flex = 2, .child = box("c")})}})})}));
  EXPECT_EQ(tester.getRect(find::byKey(ValueKey("a"))), Rect::fromLTWH(0, 0, 50, 40));
  EXPECT_EQ(tester.getRect(find::byKey(ValueKey("b"))), Rect::fromLTWH(50, 0, 100, 40));
  EXPECT_EQ(tester.getRect(find::byKey(ValueKey("c"))), Rect::fromLTWH(150, 0, 200, 40));
}

TEST(FlexLayout, MainAxisAlignmentPlacesTheFreeSpace) {
  struct Case {
    MainAxisAlignment alignment;
    double first, second;  // left edges of two 50-wide boxes in a 300-wide row
  };
  for (Case c : {Case{MainAxisAlignment::start, 0, 50}, Case{MainAxisAlignment::end, 200, 250},
                 Case{MainAxisAlignment::center, 100, 150}, Case{MainAxisAlignment::spaceBetween, 0, 250},
                 Case{MainAxisAlignment::spaceAround, 50, 200}, Case{MainAxisAlignment::spaceEvenly, 200.0 / 3, 100 + 200.0 / 3 * 2 - 50}}) {
    WidgetTester tester;
    tester.pumpWidget(Align({.alignment = Alignment::topLeft(),
                             .child = SizedBox({.width = 300,
                                                .child = Row({.mainAxisAlignment = c.alignment,
                                                              .children = {box("1", 50, 10), box("2", 50, 10)}})})}));
    EXPECT_NEAR(tester.getRect(find::byKey(ValueKey("1"))).left, c.first, 1e-9) << int(c.alignment);
    EXPECT_NEAR(tester.getRect(find::byKey(ValueKey("2"))).left, c.second, 1e-9) << int(c.alignment);
  }
}

TEST(FlexLayout, ColumnStretchesAndRightToLeftRowsFlip) {
  WidgetTester tester;
  tester.pumpWidget(Align({.alignment = Alignment::topLeft(),
                           .child = SizedBox({.width = 200,
                                              .child = Column({.mainAxisSize = MainAxisSize::min,
                                                               .crossAxisAlignment = CrossAxisAlignment::stretch,
                                                               .children = {box("top", std::nullopt, 30),
                                                                            Row({.textDirection = TextDirection::rtl,
                                                                                 .children = {box("r1", 20, 20), box("r2", 30, 20)}})}})})}));
  EXPECT_EQ(tester.getRect(find::byKey(ValueKey("top"))), Rect::fromLTWH(0, 0, 200, 30));
  EXPECT_EQ(tester.getRect(find::byKey(ValueKey("r1"))), Rect::fromLTWH(180, 30, 20, 20));
  EXPECT_EQ(tester.getRect(find::byKey(ValueKey("r2"))), Rect::fromLTWH(150, 30, 30, 20));
}

TEST(StackLayout, PositionedChildSitsAtItsEdges) {
  WidgetTester tester;
  tester.pumpWidget(Align({.alignment = Alignment::topLeft(),
                           .child = Padding({.padding = EdgeInsets::fromLTRB(5, 7, 0, 0),
                                             .child = SizedBox({.width = 200,
                                                                .height = 100,
                                                                .child = Stack({.children = {
                                                                                    Positioned({.width = 20, .height = 20, .right = 10, .bottom = 10, .child = box("p")}),
                                                                                    Positioned({.left = 10, .top = 5, .right = 30, .child = box("stretched", std::nullopt, 8)}),
                                                                                    Align({.alignment = Alignment::center(), .child = box("centred", 40, 40)}),
                                                                                }})})})}));
  EXPECT_EQ(tester.getRect(find::byKey(ValueKey("p"))), Rect::fromLTWH(5 + 170, 7 + 70, 20, 20));
  EXPECT_EQ(tester.getRect(find::byKey(ValueKey("stretched"))), Rect::fromLTWH(15, 12, 160, 8));
  EXPECT_EQ(tester.getRect(find::byKey(ValueKey("centred"))), Rect::fromLTWH(5 + 80, 7 + 30, 40, 40));
}

TEST(TextLayout, IntrinsicWidthOfATextRowIsTheParagraphs) {
  WidgetTester tester;
  TextStyle style{.fontSize = 17};
  tester.pumpWidget(Align({.alignment = Alignment::topLeft(),
                           .child = IntrinsicWidth({.child = Row({.key = ValueKey("row"),
                                                                  .children = {Text("Good morning", {.style = style}),
                                                                               Text("little bird", {.style = style})}})})}));
  auto measure = [&](const std::string& s) {
    TextPainter p({.text = TextSpan({.text = s, .style = style})});
    p.layout();
    return p.maxIntrinsicWidth();
  };
  double expected = measure("Good morning") + measure("little bird");
  auto& row = tester.renderObject<RenderFlex>(find::byKey(ValueKey("row")));
  EXPECT_NEAR(row.getMaxIntrinsicWidth(kInfinity), expected, 1e-6);
  EXPECT_NEAR(tester.getSize(find::byKey(ValueKey("row"))).width, expected, 1e-6);
  EXPECT_NEAR(tester.getSize(find::text("little bird")).width, measure("little bird"), 1e-6);
  EXPECT_GT(expected, 100);
}

TEST(TextLayout, TextWrapsToItsWidthAndEllipsizes) {
  WidgetTester tester;
  tester.pumpWidget(Align({.alignment = Alignment::topLeft(),
                           .child = SizedBox({.width = 80,
                                              .child = Column({.children = {
                                                                   Text("one two three four five", {.key = ValueKey("wrapped")}),
                                                                   Text("one two three four five", {.key = ValueKey("cut"), .overflow = TextOverflow::ellipsis, .maxLines = 1}),
                                                               }})})}));
  auto& wrapped = tester.renderObject<RenderParagraph>(find::byKey(ValueKey("wrapped")));
  auto& cut = tester.renderObject<RenderParagraph>(find::byKey(ValueKey("cut")));
  EXPECT_GT(wrapped.size().height, 2 * cut.size().height - 1);
  EXPECT_TRUE(cut.didExceedMaxLines());
  EXPECT_LE(wrapped.size().width, 80);
}

TEST(BoxLayout, ContainerCombinesMarginPaddingAndSize) {
  WidgetTester tester;
  tester.pumpWidget(Align({.alignment = Alignment::topLeft(),
                           .child = Container({.key = ValueKey("outer"),
                                               .width = 100,
                                               .height = 60,
                                               .alignment = Alignment::bottomRight(),
                                               .padding = EdgeInsets::all(4),
                                               .margin = EdgeInsets::symmetric({.horizontal = 10}),
                                               .color = Color(0xFF00FF00),
                                               .child = box("inner", 20, 10)})}));
  EXPECT_EQ(tester.getRect(find::byKey(ValueKey("outer"))), Rect::fromLTWH(0, 0, 120, 60));
  EXPECT_EQ(tester.getRect(find::byKey(ValueKey("inner"))), Rect::fromLTWH(10 + 100 - 4 - 20, 60 - 4 - 10, 20, 10));
}

TEST(BoxLayout, ContainerStyleArgumentsTakeBareBraces) {
  WidgetTester tester;
  const Color fill(0xFF2060A0), red(0xFFFF0000);
  tester.pumpWidget(Align({.alignment = Alignment::topLeft(),
                           .child = Container({.key = ValueKey("card"),
                                               .constraints = {.minWidth = 60},
                                               .padding = {.left = 6, .top = 4, .start = 2},
                                               .margin = {.top = 10},
                                               .decoration = {.color = fill,
                                                              .border = {.bottom = {.color = red, .width = 3}},
                                                              .borderRadius = {.topLeft = Radius::circular(8)},
                                                              .boxShadow = {{.color = red, .offset = Offset(0, 4)}}},
                                               .child = box("inner", 20, 10)})}));
  // Padding 6 + 2 on the left and 4 on top below the margin; the bottom border takes 3 more.
  EXPECT_EQ(tester.getRect(find::byKey(ValueKey("inner"))), Rect::fromLTWH(8, 14, 52, 10));
  EXPECT_EQ(tester.getSize(find::byKey(ValueKey("card"))), Size(60, 27));
  Image shot = tester.renderToImage(find::byKey(ValueKey("card")));
  EXPECT_TRUE(testing::pixelNear(shot, 30 * 3, 19 * 3, fill));
  EXPECT_TRUE(testing::pixelNear(shot, 30 * 3, 25 * 3, red)) << "the bottom border";
}

TEST(BoxLayout, AspectRatioFractionAndFittedBoxes) {
  WidgetTester tester;
  tester.pumpWidget(Align({.alignment = Alignment::topLeft(),
                           .child = SizedBox({.width = 200,
                                              .child = Column({.crossAxisAlignment = CrossAxisAlignment::start,
                                                               .children = {
                                                                   AspectRatio({.aspectRatio = 2, .child = box("ratio")}),
                                                                   SizedBox({.height = 50, .child = FractionallySizedBox({.widthFactor = 0.25, .alignment = Alignment::topLeft(), .child = box("quarter")})}),
                                                                   SizedBox({.width = 40, .height = 40, .child = FittedBox({.child = box("fitted", 80, 20)})}),
                                                               }})})}));
  EXPECT_EQ(tester.getSize(find::byKey(ValueKey("ratio"))), Size(200, 100));
  EXPECT_EQ(tester.getRect(find::byKey(ValueKey("quarter"))), Rect::fromLTWH(0, 100, 50, 50));
  // 80 × 20 scaled by half into the 40 × 40 box, centred vertically.
  EXPECT_EQ(tester.getRect(find::byKey(ValueKey("fitted"))), Rect::fromLTWH(0, 150 + 15, 40, 10));
}

TEST(BoxLayout, WrapStartsANewRunWhenFull) {
  WidgetTester tester;
  tester.pumpWidget(Align({.alignment = Alignment::topLeft(),
                           .child = SizedBox({.width = 100,
                                              .child = Wrap({.spacing = 10, .runSpacing = 5,
                                                             .children = {box("1", 40, 20), box("2", 40, 30), box("3", 40, 20)}})})}));
  EXPECT_EQ(tester.getRect(find::byKey(ValueKey("2"))), Rect::fromLTWH(50, 0, 40, 30));
  EXPECT_EQ(tester.getRect(find::byKey(ValueKey("3"))), Rect::fromLTWH(0, 35, 40, 20));
}

}  // namespace
}  // namespace ui
