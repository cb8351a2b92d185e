// A small goal list screen: twenty cards with a check mark that animates when a card is tapped, an app bar, and
// a floating button that opens a bottom sheet; with its widget test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/testing/widget_tester.h"
#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/gesture_detector.h"
#include "platform/ui/widgets/implicit_animations.h"
#include "platform/ui/widgets/list_view.h"
#include "platform/ui/widgets/modal_sheet.h"
#include "platform/ui/widgets/navigator.h"
#include "platform/ui/widgets/routes.h"
#include "platform/ui/widgets/scaffold.h"
#include "platform/ui/widgets/text.h"

namespace ui {
namespace {

// ---- the screen ----

constexpr Color kInk = Color(0xFF23292D);
constexpr Color kMuted = Color(0xFF6B7780);
constexpr Color kAccent = Color(0xFF7BC8A4);
constexpr Color kPage = Color(0xFFF4F6F8);
constexpr Color kWhite = Color(0xFFFFFFFF);
constexpr rt::Duration kCheckDuration = rt::Duration::milliseconds(200);

struct Goal {
  std::string title;
  std::string subtitle;
};

std::vector<Goal> sampleGoals() {
  std::vector<Goal> goals;
  for (int i = 1; i <= 20; ++i) goals.push_back({"Goal " + std::to_string(i), std::to_string(i) + " of 8 done"});
  return goals;
}

class CheckMark : public StatelessWidget {
 public:
  explicit CheckMark(bool done) : done(done) {}
  bool done;
  WidgetRef build(BuildContext&) const override {
    return AnimatedContainer({.decoration = BoxDecoration{.color = done ? kAccent : kWhite,
                                                          .border = Border::all({.color = kAccent, .width = 2}),
                                                          .shape = BoxShape::circle},
                              .width = 32,
                              .height = 32,
                              .duration = kCheckDuration,
                              .child = AnimatedOpacity({.opacity = done ? 1.0 : 0.0,
                                                        .duration = kCheckDuration,
                                                        .child = Center({.child = Text("✓", {.style = TextStyle{.color = kWhite, .fontSize = 18}})})})});
  }
};

class GoalCard : public StatefulWidget {
 public:
  struct Args {
    Key key;
    Goal goal;
  };
  explicit GoalCard(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::shared_ptr<State> createState() const override;
};

class GoalCardState : public StateOf<GoalCard> {
 public:
  WidgetRef build(BuildContext&) override {
    const Goal& goal = widget().args.goal;
    return GestureDetector(
        {.onTap = [this] { setState([this] { _done = !_done; }); },
         .behavior = HitTestBehavior::opaque,
         .child = Container(
             {.padding = EdgeInsets::all(16),
              .decoration = BoxDecoration{.color = kWhite, .borderRadius = BorderRadius::circular(16)},
              .margin = EdgeInsets::symmetric({.vertical = 6, .horizontal = 16}),
              .child = Row({.children = {Expanded({.child = Column({.crossAxisAlignment = CrossAxisAlignment::start,
                                                                    .children = {Text(goal.title, {.style = TextStyle{.color = kInk, .fontSize = 17, .fontWeight = FontWeight::w500}}),
                                                                                 SizedBox({.height = 4}),
                                                                                 Text(goal.subtitle, {.style = TextStyle{.color = kMuted, .fontSize = 14}})}})}),
                                         CheckMark(_done)}})})});
  }

 private:
  bool _done = false;
};

std::shared_ptr<State> GoalCard::createState() const { return std::make_shared<GoalCardState>(); }

WidgetRef addGoalSheet(BuildContext& context) {
  return Container({.padding = EdgeInsets::all(24),
                    .decoration = BoxDecoration{.color = kWhite, .borderRadius = BorderRadius::only({.topLeft = Radius::circular(16), .topRight = Radius::circular(16)})},
                    .child = Column({.mainAxisSize = MainAxisSize::min,
                                     .children = {Text("New goal", {.style = TextStyle{.color = kInk, .fontSize = 20, .fontWeight = FontWeight::w500}}),
                                                  SizedBox({.height = 16}),
                                                  GestureDetector({.onTap = [&context] { Navigator::of(context).pop(); },
                                                                   .child = Text("Close", {.style = TextStyle{.color = kAccent, .fontSize = 17}})})}})});
}

class GoalListScreen : public StatelessWidget {
 public:
  WidgetRef build(BuildContext& context) const override {
    static const std::vector<Goal> goals = sampleGoals();
    return Scaffold(
        {.backgroundColor = kPage,
         .appBar = Container({.padding = EdgeInsets::only({.left = 16, .top = 44 + 12, .bottom = 12}),
                              .color = kWhite,
                              .child = Text("Goals", {.style = TextStyle{.color = kInk, .fontSize = 22, .fontWeight = FontWeight::w600}})}),
         .body = ListView::builder({.padding = EdgeInsets::symmetric({.vertical = 8}),
                                    .itemBuilder = [](BuildContext&, int i) -> WidgetRef {
                                      return GoalCard({.key = ValueKey(goals[i].title), .goal = goals[i]});
                                    },
                                    .itemCount = int(goals.size())}),
         .floatingActionButton = GestureDetector(
             {.onTap = [&context] { rt::unawaited(showModalBottomSheet(context, {.builder = addGoalSheet})); },
              .child = Container({.decoration = BoxDecoration{.color = kAccent, .shape = BoxShape::circle},
                                  .width = 56,
                                  .height = 56,
                                  .child = Center({.child = Text("+", {.style = TextStyle{.color = kWhite, .fontSize = 28}})})})})});
  }
};

// ---- its test ----

namespace find = testing::find;

class TrialGoalListScreenTest : public ::testing::Test {
 protected:
  testing::WidgetTester tester;
  void SetUp() override {
    tester.pumpWidget(Navigator({.onGenerateRoute = [](const RouteSettings& s) -> RouteRef {
      return PlatformPageRoute::create({.builder = [](BuildContext&) -> WidgetRef { return GoalListScreen(); }, .settings = s});
    }}));
  }
  double checkOpacity(const std::string& title) {
    auto check = find::descendant({.of = find::byKey(ValueKey(title)), .matching = find::byType<AnimatedOpacity>()});
    return tester.widget<AnimatedOpacity>(check).args.opacity;
  }
};

TEST_F(TrialGoalListScreenTest, TappingACardTogglesItsCheck) {
  EXPECT_EQ(checkOpacity("Goal 1"), 0.0);
  tester.tap(find::text("Goal 1"));
  tester.pumpAndSettle();
  EXPECT_EQ(checkOpacity("Goal 1"), 1.0);
  EXPECT_EQ(checkOpacity("Goal 2"), 0.0);
  tester.tap(find::text("Goal 1"));
  tester.pumpAndSettle();
  EXPECT_EQ(checkOpacity("Goal 1"), 0.0);
}

TEST_F(TrialGoalListScreenTest, TheButtonOpensASheetThatCloses) {
  tester.tap(find::text("+"));
  tester.pumpAndSettle();
  EXPECT_TRUE(find::text("New goal").exists());
  tester.tap(find::text("Close"));
  tester.pumpAndSettle();
  EXPECT_FALSE(find::text("New goal").exists());
  EXPECT_EQ(tester.routeStack().size(), 1u);
}

}  // namespace
}  // namespace ui
