// The navigator: named routes through the factory, typed pop results, replace/remove/pop-until, observers and
// route-aware subscribers in order, ModalRoute::of, pop guards on system back, the page transitions, and the
// routes under an opaque page kept offstage with their tickers muted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/animation/animation_controller.h"
#include "platform/ui/testing/widget_tester.h"
#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/navigator.h"
#include "platform/ui/widgets/routes.h"
#include "platform/ui/widgets/text.h"
#include "platform/ui/widgets/ticker_provider.h"
#include "platform/ui/widgets/transitions.h"

namespace ui {
namespace {

using testing::WidgetTester;
namespace find = testing::find;

rt::Duration ms(int64_t v) { return rt::Duration::milliseconds(v); }

std::string nameOf(const Route* r) { return r ? r->settings().name.value_or("?") : "-"; }

class RecordingObserver : public NavigatorObserver {
 public:
  std::vector<std::string> log;
  void didPush(Route& r, Route* prev) override { log.push_back("push " + nameOf(&r) + " over " + nameOf(prev)); }
  void didPop(Route& r, Route* prev) override { log.push_back("pop " + nameOf(&r) + " to " + nameOf(prev)); }
  void didReplace(Route* n, Route* o) override { log.push_back("replace " + nameOf(o) + " by " + nameOf(n)); }
  void didRemove(Route& r, Route* prev) override { log.push_back("remove " + nameOf(&r) + " above " + nameOf(prev)); }
};

// Subscribes to its route on the shared observer and logs what it hears, tagged with its name.
class AwarePage : public StatefulWidget {
 public:
  AwarePage(std::string name, std::shared_ptr<RouteObserver> observer, std::vector<std::string>* log)
      : name(std::move(name)), observer(std::move(observer)), log(log) {}
  std::string name;
  std::shared_ptr<RouteObserver> observer;
  std::vector<std::string>* log;
  std::shared_ptr<State> createState() const override;
};

class AwarePageState : public StateOf<AwarePage>, public RouteAware {
 public:
  void didChangeDependencies() override {
    if (ModalRoute* r = ModalRoute::of(context())) widget().observer->subscribe(*this, *r);
  }
  void dispose() override { widget().observer->unsubscribe(*this); }
  WidgetRef build(BuildContext&) override { return Text(widget().name); }
  void didPush() override { widget().log->push_back(widget().name + ".didPush"); }
  void didPop() override { widget().log->push_back(widget().name + ".didPop"); }
  void didPushNext() override { widget().log->push_back(widget().name + ".didPushNext"); }
  void didPopNext() override { widget().log->push_back(widget().name + ".didPopNext"); }
};

std::shared_ptr<State> AwarePage::createState() const { return std::make_shared<AwarePageState>(); }

class NavigatorTest : public ::testing::Test {
 protected:
  WidgetTester tester;
  GlobalKey<NavigatorState> navKey{"nav"};
  std::shared_ptr<RecordingObserver> observer = std::make_shared<RecordingObserver>();
  std::shared_ptr<RouteObserver> routeObserver = std::make_shared<RouteObserver>();
  std::vector<std::string> awareLog;

  // "/" shows "home"; "/x" shows "x"; names with "?" are unknown.
  RouteRef page(const RouteSettings& s) {
    std::string name = *s.name;
    if (name.find('?') != std::string::npos) return nullptr;
    std::string label = name == "/" ? "home" : name.substr(1);
    auto ro = routeObserver;
    auto* log = &awareLog;
    return PlatformPageRoute::create({.settings = s,
                                      .builder = [label, ro, log](BuildContext&) -> WidgetRef { return AwarePage(label, ro, log); }});
  }

  void pumpApp() {
    tester.pumpWidget(Navigator({.key = navKey,
                                 .observers = {observer, routeObserver},
                                 .onGenerateRoute = [this](const RouteSettings& s) { return page(s); },
                                 .onUnknownRoute = [](const RouteSettings& s) -> RouteRef {
                                   return PlatformPageRoute::create(
                                       {.settings = s, .builder = [](BuildContext&) -> WidgetRef { return Text("unknown"); }});
                                 }}));
  }
  NavigatorState& nav() { return *navKey.currentState(); }
};

TEST_F(NavigatorTest, PushingAThenBPutsBOnTopAndKeepsAOffstage) {
  pumpApp();
  EXPECT_EQ(tester.routeNames(), (std::vector<std::string>{"/"}));
  rt::unawaited(nav().pushNamed("/a"));
  tester.pumpAndSettle();
  rt::unawaited(nav().pushNamed("/b"));
  tester.pumpAndSettle();

  EXPECT_EQ(tester.routeNames(), (std::vector<std::string>{"/", "/a", "/b"}));
  EXPECT_TRUE(find::text("b").exists());
  EXPECT_FALSE(find::text("a").exists()) << "a page under an opaque page is offstage";
  EXPECT_TRUE(find::text("a", false).exists()) << "but keeps its state";
  auto routes = tester.routeStack();
  EXPECT_TRUE(routes[2]->isCurrent());
  EXPECT_FALSE(routes[1]->isCurrent());
  EXPECT_TRUE(routes[0]->isFirst());
  EXPECT_TRUE(nav().canPop());
}

TEST_F(NavigatorTest, PopCompletesThePushFutureWithTheTypedResult) {
  pumpApp();
  auto withX = nav().pushNamed<std::string>("/b");
  tester.pumpAndSettle();
  nav().pop("x");
  EXPECT_EQ(tester.runAsync(withX), std::optional<std::string>("x"));
  tester.pumpAndSettle();
  EXPECT_EQ(tester.routeNames(), (std::vector<std::string>{"/"}));
  EXPECT_TRUE(find::text("home").exists());

  auto nothing = nav().pushNamed<std::string>("/c");
  tester.pumpAndSettle();
  nav().pop();
  EXPECT_EQ(tester.runAsync(nothing), std::nullopt);

  auto wrongType = nav().pushNamed<int>("/d");
  tester.pumpAndSettle();
  nav().pop("not a number");
  EXPECT_THROW(tester.runAsync(wrongType), std::bad_any_cast);
  tester.pumpAndSettle();

  EXPECT_THROW(nav().pop(), std::logic_error) << "the first route stays";
}

TEST_F(NavigatorTest, ObserversAndRouteAwareSubscribersHearChangesInOrder) {
  pumpApp();
  rt::unawaited(nav().pushNamed("/a"));
  tester.pumpAndSettle();
  rt::unawaited(nav().pushNamed("/b"));
  tester.pumpAndSettle();
  nav().pop();
  tester.pumpAndSettle();
  auto a = nav().currentRoute();
  nav().replace(a, page({.name = "/r"}));
  tester.pumpAndSettle();
  rt::unawaited(nav().pushNamed("/c"));
  tester.pumpAndSettle();
  nav().removeRoute(nav().currentRoute());
  tester.pumpAndSettle();

  EXPECT_EQ(observer->log, (std::vector<std::string>{"push / over -", "push /a over /", "push /b over /a", "pop /b to /a",
                                                     "replace /a by /r", "push /c over /r", "remove /c above /r"}));
  EXPECT_EQ(awareLog, (std::vector<std::string>{"home.didPush", "home.didPushNext", "a.didPush", "a.didPushNext", "b.didPush",
                                                "b.didPop", "a.didPopNext", "r.didPush", "r.didPushNext", "c.didPush"}));
  EXPECT_EQ(tester.routeNames(), (std::vector<std::string>{"/", "/r"}));
}

TEST_F(NavigatorTest, ReplacementRemovalAndPopUntilCompleteTheFuturesTheyEnd) {
  pumpApp();
  auto a = nav().pushNamed<int>("/a");
  tester.pumpAndSettle();
  auto b = nav().pushReplacementNamed("/b", {}, std::any(7));
  EXPECT_EQ(tester.runAsync(a), std::optional<int>(7)) << "the replaced route completes at once";
  tester.pump(ms(150));
  EXPECT_TRUE(find::text("a").exists()) << "and stays under the new page while it slides in";
  tester.pumpAndSettle();
  EXPECT_FALSE(find::text("a", false).exists());
  EXPECT_EQ(tester.routeNames(), (std::vector<std::string>{"/", "/b"}));

  auto c = nav().pushNamed("/c");
  auto d = nav().pushNamed("/d");
  tester.pumpAndSettle();
  nav().removeRoute(tester.routeStack()[2]);  // c, under d
  EXPECT_EQ(tester.runAsync(c), std::nullopt);
  EXPECT_EQ(tester.routeNames(), (std::vector<std::string>{"/", "/b", "/d"}));

  nav().popUntil(Route::withName("/"));
  tester.pumpAndSettle();
  EXPECT_EQ(tester.routeNames(), (std::vector<std::string>{"/"}));
  EXPECT_EQ(tester.runAsync(d), std::nullopt);
  EXPECT_FALSE(tester.runAsync(b).has_value());

  rt::unawaited(nav().pushNamed("/e"));
  rt::unawaited(nav().pushNamed("/f"));
  rt::unawaited(nav().pushAndRemoveUntil(page({.name = "/g"}), Route::withName("/")));
  tester.pumpAndSettle();
  EXPECT_EQ(tester.routeNames(), (std::vector<std::string>{"/", "/g"}));
}

TEST_F(NavigatorTest, UnknownNamesGoToTheUnknownRouteFactory) {
  pumpApp();
  rt::unawaited(nav().pushNamed("/settings?tab=2"));
  tester.pumpAndSettle();
  EXPECT_TRUE(find::text("unknown").exists());
  EXPECT_EQ(tester.routeNames().back(), "/settings?tab=2");

  WidgetTester bare;
  GlobalKey<NavigatorState> key;
  bare.pumpWidget(Navigator({.key = key, .onGenerateRoute = [this](const RouteSettings& s) { return page(s); }}));
  EXPECT_THROW(key.currentState()->pushNamed("/x?y"), std::logic_error);
}

TEST_F(NavigatorTest, TheNavigatorKeyGivesAGlobalContext) {
  pumpApp();
  BuildContext* global = navKey.currentContext();
  ASSERT_NE(global, nullptr);
  EXPECT_EQ(&Navigator::of(*global), &nav());
  rt::unawaited(Navigator::of(*global).pushNamed("/from-anywhere"));
  tester.pumpAndSettle();
  EXPECT_TRUE(find::text("from-anywhere").exists());
  EXPECT_EQ(&Navigator::of(tester.element(find::text("from-anywhere"))), &nav());
}

// Shows its route's name, arguments and whether it is current, as of its last build.
class RouteReport : public StatelessWidget {
 public:
  WidgetRef build(BuildContext& context) const override {
    ModalRoute* r = ModalRoute::of(context);
    if (!r) return Text("no route");
    const std::any& args = r->settings().arguments;
    std::string arg = args.has_value() ? std::any_cast<std::string>(args) : "none";
    return Text(*r->settings().name + " " + arg + (r->isCurrent() ? " current" : " covered"));
  }
};

TEST_F(NavigatorTest, ModalRouteOfGivesTheEnclosingRouteAndRebuildsWhenItStopsBeingCurrent) {
  tester.pumpWidget(Navigator({.key = navKey, .onGenerateRoute = [](const RouteSettings& s) -> RouteRef {
                                 if (s.name == "/") return PlatformPageRoute::create({.settings = s, .builder = [](BuildContext&) { return WidgetRef(RouteReport()); }});
                                 return PageRouteBuilder::fade([](BuildContext&) { return WidgetRef(RouteReport()); }, s);
                               }}));
  EXPECT_TRUE(find::text("/ none current").exists());
  rt::unawaited(nav().pushNamed("/day", std::string("2024-01-15")));
  tester.pump(ms(100));
  EXPECT_TRUE(find::text("/day 2024-01-15 current").exists());
  EXPECT_TRUE(find::text("/ none covered").exists()) << "seen through the fading page, and rebuilt";
}

// A page with a pop guard that logs what it is told.
WidgetRef guardedPage(bool canPop, std::vector<std::string>* log) {
  return PopScope({.canPop = canPop,
                   .onPopInvoked = [log](bool didPop, const std::any&) { log->push_back(didPop ? "popped" : "refused"); },
                   .child = Text(canPop ? "open" : "guarded")});
}

TEST_F(NavigatorTest, APopGuardKeepsTheRouteOnSystemBack) {
  std::vector<std::string> log;
  tester.pumpWidget(Navigator({.key = navKey, .onGenerateRoute = [&log](const RouteSettings& s) -> RouteRef {
                                 bool canPop = s.name != "/guarded";
                                 return PlatformPageRoute::create({.settings = s,
                                                                   .builder = [canPop, &log](BuildContext&) { return guardedPage(canPop, &log); }});
                               }}));
  EXPECT_FALSE(tester.pageBack()) << "back on the first route goes to the system";

  rt::unawaited(nav().pushNamed("/guarded"));
  tester.pumpAndSettle();
  EXPECT_TRUE(tester.pageBack()) << "handled: refused";
  tester.pumpAndSettle();
  EXPECT_EQ(tester.routeNames(), (std::vector<std::string>{"/", "/guarded"}));
  EXPECT_EQ(log, std::vector<std::string>{"refused"});

  nav().pop();  // an explicit pop passes the guard, which is told
  tester.pumpAndSettle();
  EXPECT_EQ(tester.routeNames(), (std::vector<std::string>{"/"}));
  EXPECT_EQ(log, (std::vector<std::string>{"refused", "popped"}));

  rt::unawaited(nav().pushNamed("/open"));
  tester.pumpAndSettle();
  EXPECT_TRUE(tester.pageBack());
  tester.pumpAndSettle();
  EXPECT_EQ(tester.routeNames(), (std::vector<std::string>{"/"}));
}

// A repeating animation: it asks for frames for as long as its ticker is not muted.
class Spinner : public StatefulWidget {
 public:
  std::shared_ptr<State> createState() const override;
};

class SpinnerState : public SingleTickerProviderStateMixin<StateOf<Spinner>> {
 public:
  void initState() override {
    controller = AnimationController::create(*this, {.duration = ms(1000)});
    rt::unawaited(controller->repeat());
  }
  void dispose() override {
    controller->dispose();
    TickerProviderBase::dispose();
  }
  WidgetRef build(BuildContext&) override { return Text("spinning"); }
  std::shared_ptr<AnimationController> controller;
};

std::shared_ptr<State> Spinner::createState() const { return std::make_shared<SpinnerState>(); }

TEST_F(NavigatorTest, TickersUnderAnOpaqueRouteAreMutedAndWakeWhenItIsPopped) {
  tester.pumpWidget(Navigator({.key = navKey, .onGenerateRoute = [](const RouteSettings& s) -> RouteRef {
                                 if (s.name == "/") return PlatformPageRoute::create({.settings = s, .builder = [](BuildContext&) { return WidgetRef(Spinner()); }});
                                 if (s.name == "/dialog")
                                   return PageRouteBuilder::create({.settings = s,
                                                                    .opaque = false,
                                                                    .pageBuilder = [](BuildContext&, auto, auto) { return WidgetRef(Text("see-through")); }});
                                 return PlatformPageRoute::create({.settings = s, .builder = [](BuildContext&) { return WidgetRef(Text("still")); }});
                               }}));
  EXPECT_THROW(tester.pumpAndSettle(ms(100), ms(2000)), std::runtime_error) << "the spinner keeps asking for frames";

  rt::unawaited(nav().pushNamed("/still"));
  EXPECT_NO_THROW(tester.pumpAndSettle(ms(100), ms(2000))) << "offstage, the spinner asks for no frames";
  EXPECT_FALSE(find::text("spinning").exists());

  nav().pop();
  tester.pump();
  tester.pump(ms(400));
  EXPECT_TRUE(find::text("spinning").exists());
  EXPECT_TRUE(tester.binding().scheduler().hasScheduledFrame()) << "back onstage, it ticks again";

  rt::unawaited(nav().pushNamed("/dialog"));
  EXPECT_THROW(tester.pumpAndSettle(ms(100), ms(2000)), std::runtime_error) << "a see-through route leaves it running";
  EXPECT_TRUE(find::text("spinning").exists());
}

TEST(TickerModeWiring, OffstageAndHiddenVisibilityMuteTickersUnlessAnimationIsMaintained) {
  WidgetTester tester;
  auto settles = [&tester] {
    try {
      tester.pumpAndSettle(ms(100), ms(1000));
      return true;
    } catch (const std::runtime_error&) {
      return false;
    }
  };
  tester.pumpWidget(Offstage({.offstage = true, .child = Spinner()}));
  EXPECT_TRUE(settles());
  tester.pumpWidget(Offstage({.offstage = false, .child = Spinner()}));
  EXPECT_FALSE(settles()) << "the same spinner runs again once onstage";

  tester.pumpWidget(Visibility({.visible = false, .maintainState = true, .child = Spinner()}));
  EXPECT_TRUE(settles());
  tester.pumpWidget(Visibility({.visible = false, .maintainState = true, .maintainAnimation = true, .child = Spinner()}));
  EXPECT_FALSE(settles());
  tester.pumpWidget(Visibility({.visible = false, .maintainState = true, .maintainAnimation = true, .maintainSize = true, .child = Spinner()}));
  EXPECT_FALSE(settles());
  tester.pumpWidget(Visibility({.visible = false, .maintainState = true, .maintainSize = true, .child = Spinner()}));
  EXPECT_TRUE(settles());
}

TEST_F(NavigatorTest, ANavigatorThatGoesAwayCompletesThePushFuturesLeft) {
  pumpApp();
  auto pending = nav().pushNamed<std::string>("/a");
  tester.pumpAndSettle();
  tester.pumpWidget(Text("elsewhere"));
  EXPECT_EQ(tester.runAsync(pending), std::nullopt);
  EXPECT_EQ(tester.navigator(), nullptr);
  EXPECT_FALSE(tester.pageBack());
}

TEST_F(NavigatorTest, PlatformPagesSlideInFromTheRightAndPushThePageBelowAside) {
  pumpApp();
  rt::unawaited(nav().pushNamed("/b"));
  tester.pump();  // the entrance starts
  tester.pump(ms(150));
  double bLeft = tester.getTopLeft(find::text("b")).dx;
  double homeLeft = tester.getTopLeft(find::text("home")).dx;
  EXPECT_GT(bLeft, 0);
  EXPECT_LT(bLeft, 375);
  EXPECT_LT(homeLeft, 0);
  EXPECT_GT(homeLeft, -125.01);
  tester.pumpAndSettle();
  EXPECT_DOUBLE_EQ(tester.getTopLeft(find::text("b")).dx, 0);
  EXPECT_DOUBLE_EQ(tester.getTopLeft(find::text("home", false)).dx, -125);

  rt::unawaited(nav().push(PlatformPageRoute::create(
      {.fullscreenDialog = true, .builder = [](BuildContext&) -> WidgetRef { return Text("sheet"); }})));
  tester.pump();
  tester.pump(ms(150));
  EXPECT_GT(tester.getTopLeft(find::text("sheet")).dy, 0) << "a full-screen dialog comes up from below";
  EXPECT_DOUBLE_EQ(tester.getTopLeft(find::text("sheet")).dx, 0);
  EXPECT_DOUBLE_EQ(tester.getTopLeft(find::text("b")).dx, 0) << "and leaves the page below in place";
}

TEST_F(NavigatorTest, ASwipeFromTheLeftEdgeGoesBackUnlessItFallsShortOrAGuardRefuses) {
  std::vector<std::string> log;
  tester.pumpWidget(Navigator({.key = navKey, .onGenerateRoute = [&log](const RouteSettings& s) -> RouteRef {
                                 bool canPop = s.name != "/guarded";
                                 return PlatformPageRoute::create({.settings = s,
                                                                   .builder = [canPop, &log](BuildContext&) { return guardedPage(canPop, &log); }});
                               }}));
  auto result = nav().pushNamed("/open");
  tester.pumpAndSettle();
  auto g = tester.startGesture(Offset(5, 400));
  g.moveBy(Offset(19, 0));
  tester.pump(ms(300));
  g.moveBy(Offset(60, 0));
  tester.pump(ms(300));
  EXPECT_NEAR(tester.getTopLeft(find::text("open").last()).dx, 79, 1) << "the page follows the finger";
  g.up();
  tester.pumpAndSettle();
  EXPECT_EQ(tester.routeNames().size(), 2u) << "a short swipe settles back";
  EXPECT_EQ(tester.getTopLeft(find::text("open", false).last()).dx, 0);

  tester.dragFrom(Offset(5, 400), Offset(250, 0));
  tester.pumpAndSettle();
  EXPECT_EQ(tester.routeNames(), (std::vector<std::string>{"/"}));
  EXPECT_FALSE(tester.runAsync(result).has_value());

  rt::unawaited(nav().pushNamed("/guarded"));
  tester.pumpAndSettle();
  tester.dragFrom(Offset(5, 400), Offset(250, 0));
  tester.pumpAndSettle();
  EXPECT_EQ(tester.routeNames(), (std::vector<std::string>{"/", "/guarded"}));
  EXPECT_EQ(tester.getTopLeft(find::text("guarded")).dx, 0);
}

TEST_F(NavigatorTest, APageRouteBuilderUsesItsOwnDurationsEachWay) {
  pumpApp();
  auto route = PageRouteBuilder::create({.transitionDuration = ms(200),
                                         .reverseTransitionDuration = ms(500),
                                         .transitionsBuilder = [](BuildContext&, AnimationRef<double> a, auto, WidgetRef child) -> WidgetRef {
                                           return FadeTransition({.opacity = a, .child = child});
                                         },
                                         .pageBuilder = [](BuildContext&, auto, auto) { return WidgetRef(Text("custom")); }});
  rt::unawaited(nav().push(route));
  tester.pump();
  tester.pump(ms(100));
  EXPECT_NEAR(route->animation()->value(), 0.5, 1e-9);
  EXPECT_TRUE(find::text("home").exists()) << "the page below shows while the new one fades in";
  tester.pump(ms(100));
  EXPECT_TRUE(route->animation()->isCompleted());
  tester.pump();
  EXPECT_FALSE(find::text("home").exists());

  nav().pop();
  tester.pump();
  tester.pump(ms(250));
  EXPECT_NEAR(route->animation()->value(), 0.5, 1e-9);
  EXPECT_FALSE(route->isDisposed());
  EXPECT_TRUE(find::text("custom").exists()) << "still fading out";
  tester.pump(ms(250));
  tester.pump();
  EXPECT_TRUE(route->isDisposed());
  EXPECT_FALSE(find::text("custom", false).exists());
  EXPECT_EQ(tester.overlayEntries().size(), 2u) << "only the home route's barrier and page are left";
}

}  // namespace
}  // namespace ui
