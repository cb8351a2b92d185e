// A small card rendered to pixels and compared with its committed golden image.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/ui/testing/widget_tester.h"
#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/text.h"

namespace ui {
namespace {

using testing::WidgetTester;
namespace find = testing::find;

std::string goldenPath(const char* name) {
  return (std::filesystem::path(DIRERA_SOURCE_DIR) / "test/platform/ui/goldens" / name).string();
}

WidgetRef goalCard() {
  return Container({
      .key = ValueKey("card"),
      .padding = EdgeInsets::all(16),
      .decoration = BoxDecoration{.color = Color(0xFFFFFFFF),
                                  .borderRadius = BorderRadius::circular(16),
                                  .boxShadow = {BoxShadow{.color = Color(0x33000000), .offset = Offset(0, 4), .blurRadius = 12}}},
      .width = 300,
      .margin = EdgeInsets::all(12),
      .child = Row({.children = {
                        // Icon placeholder.
                        Container({.decoration = BoxDecoration{.color = Color(0xFF7BC8A4), .borderRadius = BorderRadius::circular(12)},
                                   .width = 48,
                                   .height = 48,
                                   .child = Center({.child = SizedBox({.width = 20, .height = 20, .child = DecoratedBox({.decoration = BoxDecoration{.color = Color(0xFFFFFFFF), .shape = BoxShape::circle}})})})}),
                        SizedBox({.width = 12}),
                        Expanded({.child = Column({.mainAxisSize = MainAxisSize::min,
                                                   .crossAxisAlignment = CrossAxisAlignment::start,
                                                   .children = {
                                                       Text("Drink water", {.style = TextStyle{.color = Color(0xFF23292D), .fontSize = 17, .fontWeight = FontWeight::w500}}),
                                                       SizedBox({.height = 4}),
                                                       Text("3 of 8 glasses", {.style = TextStyle{.color = Color(0xFF6B7780), .fontSize = 14}}),
                                                   }})}),
                    }}),
  });
}

TEST(Golden, GoalCardMatchesItsCommittedImage) {
  WidgetTester tester;
  tester.pumpWidget(ColoredBox({.color = Color(0xFFEEF2F5), .child = Center({.child = Container({.key = ValueKey("frame"), .color = Color(0xFFEEF2F5), .child = goalCard()})})}));
  EXPECT_EQ(tester.getSize(find::byKey(ValueKey("frame"))).width, 324);
  auto result = tester.matchesGolden(find::byKey(ValueKey("frame")), goldenPath("goal_card.png"), 3);
  EXPECT_TRUE(result.matches) << result.message;
  // The display list holds the card's shape, shadow and both texts.
  const Picture& frame = tester.displayList();
  EXPECT_FALSE(frame.opsNamed("drawRRect").empty());
  EXPECT_EQ(frame.opsNamed("drawParagraph").size(), 2u);
}

TEST(Golden, ComparisonReportsADifferentImageAndWritesTheActual) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / "direra_golden_test";
  fs::create_directories(dir);
  std::string golden = (dir / "square.png").string();
  Image::filled(4, 4, Color(0xFF102030)).writePng(golden);
  EXPECT_TRUE(testing::compareWithGolden(Image::filled(4, 4, Color(0xFF112131)), golden, 2).matches);
  auto off = testing::compareWithGolden(Image::filled(4, 4, Color(0xFF405060)), golden, 2);
  EXPECT_FALSE(off.matches);
  EXPECT_TRUE(fs::exists(dir / "square.actual.png"));
  EXPECT_FALSE(testing::compareWithGolden(Image::filled(5, 4, Color(0xFF102030)), golden, 2).matches);
  EXPECT_FALSE(testing::compareWithGolden(Image::filled(4, 4, Color(0xFF102030)), (dir / "missing.png").string()).matches);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace ui
