// Dialogs and modal bottom sheets over a navigator: barrier taps (dismissible or not), results, drag and fling
// to close past the threshold, a drag that falls short settling back, the height limit, scroll control, a
// maximum width, and the sheets that refuse barrier taps and drags.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/testing/widget_tester.h"
#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/dialog.h"
#include "platform/ui/widgets/gesture_detector.h"
#include "platform/ui/widgets/modal_sheet.h"
#include "platform/ui/widgets/navigator.h"
#include "platform/ui/widgets/routes.h"
#include "platform/ui/widgets/text.h"

namespace ui {
namespace {

using testing::WidgetTester;
namespace find = testing::find;

rt::Duration ms(int64_t v) { return rt::Duration::milliseconds(v); }

class ModalRouteTest : public ::testing::Test {
 protected:
  WidgetTester tester;
  GlobalKey<NavigatorState> navKey{"nav"};
  int homeTaps = 0;

  void SetUp() override {
    tester.pumpWidget(Navigator({.key = navKey, .onGenerateRoute = [this](const RouteSettings& s) -> RouteRef {
                                   return PlatformPageRoute::create(
                                       {.settings = s,
                                        .builder = [this](BuildContext&) -> WidgetRef {
                                          return GestureDetector({.behavior = HitTestBehavior::opaque, .onTap = [this] { ++homeTaps; }, .child = Text("home")});
                                        }});
                                 }}));
  }
  BuildContext& context() { return *navKey.currentContext(); }
  NavigatorState& nav() { return *navKey.currentState(); }

  static WidgetRef dialogBody(std::string text) {
    return Dialog({.child = SizedBox({.width = 200, .height = 100, .child = Text(std::move(text))})});
  }
  static WidgetBuilder sheetOf(double height, std::string text = "sheet") {
    return [height, text](BuildContext&) -> WidgetRef { return SizedBox({.height = height, .child = Text(text)}); };
  }
};

TEST_F(ModalRouteTest, ABarrierTapClosesADismissibleDialogWithNoResult) {
  auto result = showDialog<std::string>(context(), {.builder = [](BuildContext&) { return dialogBody("hello"); }});
  tester.pumpAndSettle();
  EXPECT_TRUE(find::text("hello").exists());
  EXPECT_TRUE(find::text("home").exists()) << "the page shows through";
  EXPECT_EQ(tester.widget<ModalBarrier>(find::byType<ModalBarrier>().last()).args.color, kDefaultBarrierColor);

  tester.tap(find::text("hello"));
  tester.pumpAndSettle();
  EXPECT_TRUE(find::text("hello").exists()) << "a tap on the dialog itself is not a barrier tap";

  tester.tapAt(Offset(10, 10));
  tester.pumpAndSettle();
  EXPECT_FALSE(find::text("hello").exists());
  EXPECT_EQ(tester.runAsync(result), std::nullopt);
  EXPECT_EQ(homeTaps, 0) << "the barrier took the tap";
  EXPECT_EQ(tester.routeStack().size(), 1u);
}

TEST_F(ModalRouteTest, ANonDismissibleDialogStaysOnABarrierTapAndGivesItsResult) {
  auto result = showDialog<std::string>(context(), {.barrierDismissible = false, .builder = [](BuildContext&) { return dialogBody("sure?"); }});
  tester.pumpAndSettle();
  tester.tapAt(Offset(10, 10));
  tester.pumpAndSettle();
  EXPECT_TRUE(find::text("sure?").exists());
  EXPECT_EQ(homeTaps, 0) << "nothing below the barrier is hit";

  Navigator::of(tester.element(find::text("sure?"))).pop("yes");
  tester.pumpAndSettle();
  EXPECT_EQ(tester.runAsync(result), std::optional<std::string>("yes"));
  tester.tapAt(Offset(10, 10));
  EXPECT_EQ(homeTaps, 1) << "with the dialog gone the page takes taps again";
}

TEST_F(ModalRouteTest, ASheetDraggedDownPastItsThresholdClosesWithNothing) {
  auto result = showModalBottomSheet<std::string>(context(), {.builder = sheetOf(300)});
  tester.pumpAndSettle();
  EXPECT_DOUBLE_EQ(tester.getRect(find::text("sheet")).top, 812 - 300);

  tester.drag(find::text("sheet"), Offset(0, 200));
  tester.pumpAndSettle();
  EXPECT_FALSE(find::text("sheet").exists());
  EXPECT_EQ(tester.runAsync(result), std::nullopt);
  EXPECT_EQ(tester.routeStack().size(), 1u);
}

TEST_F(ModalRouteTest, ASheetDraggedLessThanItsThresholdSettlesBack) {
  rt::unawaited(showModalBottomSheet(context(), {.builder = sheetOf(300)}));
  tester.pumpAndSettle();
  auto g = tester.startGesture(tester.getCenter(find::text("sheet")));
  g.moveBy(Offset(0, 20));
  tester.pump(ms(300));
  g.moveBy(Offset(0, 40));
  tester.pump(ms(300));
  EXPECT_GT(tester.getRect(find::text("sheet")).top, 812 - 300 + 30) << "the sheet follows the finger";
  g.up();
  tester.pumpAndSettle();
  EXPECT_DOUBLE_EQ(tester.getRect(find::text("sheet")).top, 812 - 300);
  EXPECT_EQ(tester.routeStack().size(), 2u);
}

TEST_F(ModalRouteTest, AFastFlingDownClosesTheSheetFromAnywhere) {
  auto result = showModalBottomSheet(context(), {.builder = sheetOf(300)});
  tester.pumpAndSettle();
  tester.fling(find::text("sheet"), Offset(0, 60), 2000);
  tester.pumpAndSettle();
  EXPECT_FALSE(find::text("sheet").exists());
  EXPECT_FALSE(tester.runAsync(result).has_value());
}

TEST_F(ModalRouteTest, BarrierTapsAndDragsCloseASheetOnlyWhenAllowed) {
  rt::unawaited(showModalBottomSheet(context(), {.isDismissible = false, .enableDrag = false, .builder = sheetOf(300)}));
  tester.pumpAndSettle();
  tester.tapAt(Offset(10, 10));
  tester.drag(find::text("sheet"), Offset(0, 250));
  tester.pumpAndSettle();
  EXPECT_TRUE(find::text("sheet").exists());
  EXPECT_EQ(homeTaps, 0);

  nav().pop();
  tester.pumpAndSettle();
  auto result = showModalBottomSheet(context(), {.builder = sheetOf(300)});
  tester.pumpAndSettle();
  tester.tapAt(Offset(10, 10));
  tester.pumpAndSettle();
  EXPECT_FALSE(find::text("sheet").exists());
  EXPECT_FALSE(tester.runAsync(result).has_value());
}

TEST_F(ModalRouteTest, SheetHeightIsLimitedUnlessScrollControlledAndWidthCanBeLimited) {
  rt::unawaited(showModalBottomSheet(context(), {.builder = sheetOf(800, "tall")}));
  tester.pumpAndSettle();
  EXPECT_DOUBLE_EQ(tester.getSize(find::text("tall")).height, 812 * 9.0 / 16.0);
  EXPECT_DOUBLE_EQ(tester.getSize(find::text("tall")).width, 375);
  nav().pop();
  tester.pumpAndSettle();

  rt::unawaited(showModalBottomSheet(context(), {.isScrollControlled = true, .builder = sheetOf(800, "full")}));
  tester.pumpAndSettle();
  EXPECT_DOUBLE_EQ(tester.getSize(find::text("full")).height, 800);
  nav().pop();
  tester.pumpAndSettle();

  rt::unawaited(showModalBottomSheet(context(), {.constraints = BoxConstraints{0, 300, 0, kInfinity}, .builder = sheetOf(200, "narrow")}));
  tester.pumpAndSettle();
  Rect r = tester.getRect(find::text("narrow"));
  EXPECT_DOUBLE_EQ(r.width(), 300);
  EXPECT_DOUBLE_EQ(r.left, 37.5);
  tester.tapAt(Offset(10, 700));  // beside the narrow sheet: the barrier
  tester.pumpAndSettle();
  EXPECT_FALSE(find::text("narrow").exists());
}

// The show-functions take the route's own arguments, so none is lost on the way: here the height ratio and the
// transition durations, which a hand-copied subset once dropped.
TEST_F(ModalRouteTest, ShowFunctionsPassEveryRouteArgumentThrough) {
  auto sheet = showModalBottomSheet(context(), {.scrollControlDisabledMaxHeightRatio = 0.25,
                                                .transitionDuration = ms(400),
                                                .reverseTransitionDuration = ms(100),
                                                .builder = sheetOf(800, "quarter")});
  tester.pump();
  tester.pump(ms(200));
  double full = 812 * 0.25;
  EXPECT_NEAR(tester.getRect(find::text("quarter")).top, 812 - full / 2, 0.5) << "half way up after 200 of 400 ms";
  tester.pumpAndSettle();
  EXPECT_DOUBLE_EQ(tester.getSize(find::text("quarter")).height, full);
  nav().pop();
  tester.pump();
  tester.pump(ms(100));
  tester.pump();
  EXPECT_FALSE(find::text("quarter").exists()) << "gone after the 100 ms reverse transition";
  EXPECT_FALSE(tester.runAsync(sheet).has_value());

  rt::unawaited(showDialog(context(), {.transitionDuration = ms(300), .builder = [](BuildContext&) { return dialogBody("slow"); }},
                           UseNavigator::nearest));
  tester.pump();
  tester.pump(ms(150));
  auto fade = find::ancestor({.of = find::text("slow"), .matching = find::byType<Opacity>()});
  EXPECT_NEAR(tester.widget<Opacity>(fade.first()).opacity, Curves::easeOut->transform(0.5), 1e-9);
}

// A sheet whose dismissal can be switched off while it shows.
class LockableSheetRoute : public ModalBottomSheetRoute {
 public:
  using ModalBottomSheetRoute::ModalBottomSheetRoute;
  bool dismissible = true;
  bool barrierDismissible() const override { return dismissible; }
  bool enableDrag() const override { return dismissible; }
};

TEST_F(ModalRouteTest, ASheetsDismissalCanBeSwitchedOffAndOnWhileItShows) {
  auto route = std::make_shared<LockableSheetRoute>(ModalBottomSheetRoute::Args{.builder = sheetOf(300)});
  auto result = nav().push(route);
  tester.pumpAndSettle();
  route->dismissible = false;
  route->changedInternalState();
  tester.pump();
  tester.tapAt(Offset(10, 10));
  tester.drag(find::text("sheet"), Offset(0, 250));
  tester.pumpAndSettle();
  EXPECT_TRUE(find::text("sheet").exists());
  EXPECT_DOUBLE_EQ(tester.getRect(find::text("sheet")).top, 812 - 300);

  route->dismissible = true;
  route->changedInternalState();
  tester.pump();
  tester.drag(find::text("sheet"), Offset(0, 250));
  tester.pumpAndSettle();
  EXPECT_FALSE(find::text("sheet").exists());
  EXPECT_FALSE(tester.runAsync(result).has_value());
}

TEST_F(ModalRouteTest, SystemBackClosesTheTopSheetFirst) {
  auto result = showModalBottomSheet<int>(context(), {.builder = sheetOf(200)});
  tester.pumpAndSettle();
  EXPECT_TRUE(tester.pageBack());
  tester.pumpAndSettle();
  EXPECT_FALSE(find::text("sheet").exists());
  EXPECT_EQ(tester.runAsync(result), std::nullopt);
  EXPECT_FALSE(tester.pageBack()) << "then back leaves the app";
}

}  // namespace
}  // namespace ui
