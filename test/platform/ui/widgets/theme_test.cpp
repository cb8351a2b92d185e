// Theme: the nearest theme wins, a light default stands in when there is none, text styles are resolved for the
// brightness, and dependents rebuild only when the theme's data changes.
#include <gtest/gtest.h>

#include "platform/ui/testing/widget_tester.h"
#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/text.h"
#include "platform/ui/widgets/theme.h"

namespace ui {
namespace {

using testing::WidgetTester;

TEST(Theme, NearestThemeWinsWithADefaultWhenNone) {
  WidgetTester tester;
  std::vector<ThemeData> seen;
  auto probe = [&seen] {
    return Builder({.builder = [&seen](BuildContext& c) -> WidgetRef {
      seen.push_back(Theme::of(c));
      return SizedBox::shrink();
    }});
  };
  ThemeData brand;
  brand.primaryColor = Color(0xFF7A4DFF);
  brand.fontFamily = "Rubik";
  brand.textTheme.bodyMedium.fontSize = 15;
  tester.pumpWidget(Column({.children = {probe(), Theme({.data = brand, .child = Theme({.data = ThemeData::dark(), .child = probe()})}),
                                         Theme({.data = brand, .child = probe()})}}));
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], ThemeData::light());
  EXPECT_EQ(seen[1].brightness, Brightness::dark);
  EXPECT_EQ(seen[1].textTheme.bodyMedium.color, Color(0xFFFFFFFF)) << "dark themes have light text";
  EXPECT_EQ(seen[0].textTheme.bodyMedium.color, Color(0xDD000000));
  EXPECT_EQ(seen[2].primaryColor, Color(0xFF7A4DFF));
  EXPECT_EQ(seen[2].textTheme.bodyMedium.fontSize, 15) << "a style set in the theme is kept";
  EXPECT_EQ(seen[2].textTheme.bodyMedium.fontFamily, "Rubik") << "the theme's font family fills the rest";
  EXPECT_EQ(seen[2].textTheme.titleMedium.fontSize, 16);
}

TEST(Theme, DependentsRebuildOnlyWhenTheDataChanges) {
  WidgetTester tester;
  int builds = 0;
  WidgetRef child = Builder({.builder = [&builds](BuildContext& c) -> WidgetRef {
    ++builds;
    return ColoredBox({.color = Theme::of(c).primaryColor});
  }});
  ThemeData data;
  tester.pumpWidget(Theme({.data = data, .child = child}));
  tester.pumpWidget(Theme({.data = data, .child = child}));
  EXPECT_EQ(builds, 1) << "an equal theme does not notify";
  data.primaryColor = Color(0xFFFF0000);
  tester.pumpWidget(Theme({.data = data, .child = child}));
  EXPECT_EQ(builds, 2);
}

}  // namespace
}  // namespace ui
