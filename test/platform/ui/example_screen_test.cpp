// A complete small screen and its test: twenty goal cards with a check mark that animates when a card is
// tapped, an app bar, and a floating button that opens a bottom sheet. Colours and text styles come from the
// theme through the app shell; the test pumps the screen into the shell with pumpApp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/testing/matchers.h"
#include "platform/ui/testing/widget_tester.h"
#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/gesture_detector.h"
#include "platform/ui/widgets/implicit_animations.h"
#include "platform/ui/widgets/list_view.h"
#include "platform/ui/widgets/modal_sheet.h"
#include "platform/ui/widgets/scaffold.h"
#include "platform/ui/widgets/text.h"
#include "platform/ui/widgets/theme.h"
#include "test/platform/ui/golden_path.h"

namespace ui {
namespace {

// ---- the screen ----

struct Goal {
  std::string title;
  std::string subtitle;
};

const std::vector<Goal>& sampleGoals() {
  static const std::vector<Goal> goals = [] {
    std::vector<Goal> all;
    for (int i = 1; i <= 20; ++i) all.push_back({"Goal " + std::to_string(i), std::to_string(i) + " of 8 done"});
    return all;
  }();
  return goals;
}

constexpr rt::Duration kCheckDuration = rt::Duration::milliseconds(200);

WidgetRef checkMark(const ColorScheme& colors, bool done) {
  return AnimatedContainer(
      {.width = 32,
       .height = 32,
       .decoration = {.color = done ? colors.primary : colors.surface,
                                   .border = Border::all({.color = colors.primary, .width = 2}),
                                   .shape = BoxShape::circle},
       .duration = kCheckDuration,
       .child = AnimatedOpacity({.opacity = done ? 1.0 : 0.0,
                                 .duration = kCheckDuration,
                                 .child = Center({.child = Text("✓", {.style = {.color = colors.onPrimary, .fontSize = 18}})})})});
}

UI_STATEFUL_WIDGET(GoalCard, {
  Key key;
  Goal goal;
});

class GoalCardState : public StateOf<GoalCard> {
 public:
  WidgetRef build(BuildContext& context) override {
    const ThemeData& theme = Theme::of(context);
    return GestureDetector(
        {.behavior = HitTestBehavior::opaque,
         .onTap = [this] { setState([this] { _done = !_done; }); },
         .child = Container({.padding = EdgeInsets::all(16),
                             .margin = EdgeInsets::symmetric({.vertical = 6, .horizontal = 16}),
                             .decoration = {.color = theme.colorScheme.surface, .borderRadius = BorderRadius::circular(16)},
                             .child = Row({.children = {Expanded({.child = Column({.crossAxisAlignment = CrossAxisAlignment::start,
                                                                                   .spacing = 4,
                                                                                   .children = {Text(widget().args.goal.title, {.style = theme.textTheme.titleMedium}),
                                                                                                Text(widget().args.goal.subtitle)}})}),
                                                        checkMark(theme.colorScheme, _done)}})})});
  }

 private:
  bool _done = false;
};

UI_CREATE_STATE(GoalCard)

WidgetRef addGoalSheet(BuildContext& context) {
  const ThemeData& theme = Theme::of(context);
  return Container({.padding = EdgeInsets::all(24),
                    .decoration = {.color = theme.colorScheme.surface,
                                                .borderRadius = BorderRadius::only({.topLeft = Radius::circular(16), .topRight = Radius::circular(16)})},
                    .child = Column({.mainAxisSize = MainAxisSize::min,
                                     .spacing = 16,
                                     .children = {Text("New goal", {.style = theme.textTheme.headlineMedium}),
                                                  GestureDetector({.onTap = [&context] { Navigator::of(context).pop(); }, .child = Text("Close")})}})});
}

class GoalListScreen : public StatelessWidget {
 public:
  WidgetRef build(BuildContext& context) const override {
    const ThemeData& theme = Theme::of(context);
    return Scaffold(
        {.appBar = Container({.padding = EdgeInsets::fromLTRB(16, 56, 16, 12),
                              .color = theme.colorScheme.surface,
                              .child = Text("Goals", {.style = theme.textTheme.headlineMedium})}),
         .body = ListView::builder({.padding = EdgeInsets::symmetric({.vertical = 8}),
                                    .itemCount = int(sampleGoals().size()),
                                    .itemBuilder = [](BuildContext&, int i) -> WidgetRef {
                                      return GoalCard({.key = ValueKey(sampleGoals()[i].title), .goal = sampleGoals()[i]});
                                    }}),
         .floatingActionButton = GestureDetector(
             {.onTap = [&context] { rt::unawaited(showModalBottomSheet(context, {.builder = addGoalSheet})); },
              .child = Container({.width = 56,
                                  .height = 56,
                                  .decoration = {.color = theme.colorScheme.primary, .shape = BoxShape::circle},
                                  .child = Center({.child = Text("+", {.style = {.color = theme.colorScheme.onPrimary, .fontSize = 28}})})})})});
  }
};

// ---- its test ----

namespace find = testing::find;

class GoalListScreenTest : public ::testing::Test {
 protected:
  testing::WidgetTester tester;
  void SetUp() override { tester.pumpApp(GoalListScreen()); }
  double checkOpacity(const std::string& title) {
    auto check = find::descendant({.of = find::byKey(ValueKey(title)), .matching = find::byType<AnimatedOpacity>()});
    return tester.widget<AnimatedOpacity>(check).args.opacity;
  }
};

TEST_F(GoalListScreenTest, TappingACardTogglesItsCheck) {
  EXPECT_EQ(checkOpacity("Goal 1"), 0.0);
  tester.tap(find::text("Goal 1"));
  tester.pumpAndSettle();
  EXPECT_EQ(checkOpacity("Goal 1"), 1.0);
  EXPECT_EQ(checkOpacity("Goal 2"), 0.0);
  tester.tap(find::text("Goal 1"));
  tester.pumpAndSettle();
  EXPECT_EQ(checkOpacity("Goal 1"), 0.0);
}

TEST_F(GoalListScreenTest, TheButtonOpensASheetThatClosesOrIsDismissed) {
  tester.tap(find::text("+"));
  tester.pumpAndSettle();
  EXPECT_THAT(find::text("New goal"), testing::findsOne());
  tester.tap(find::text("Close"));
  tester.pumpAndSettle();
  EXPECT_THAT(find::text("New goal"), testing::findsNothing());

  tester.tap(find::text("+"));
  tester.pumpAndSettle();
  tester.tapAt(Offset(20, 20));  // on the barrier, above the sheet
  tester.pumpAndSettle();
  EXPECT_THAT(find::text("New goal"), testing::findsNothing());
  EXPECT_EQ(tester.routeStack().size(), 1u);
}

TEST_F(GoalListScreenTest, MatchesItsGolden) {
  tester.tap(find::text("Goal 2"));
  tester.pumpAndSettle();
  auto result = tester.matchesGolden(find::byType<GoalListScreen>(), testing::goldenPath("example_screen.png"), 3);
  EXPECT_TRUE(result.matches) << result.message;
}

}  // namespace
}  // namespace ui
