// The app shell: screens get the theme's colours with none given (text on the scaffold's background, in light
// and dark), the theme follows the screen's brightness unless a mode says otherwise, the first page comes from
// the home widget or the route factories, and a builder wraps the navigator under the root overlay and the
// messenger. Text merges its own style onto the default one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/testing/widget_tester.h"
#include "platform/ui/widgets/app.h"
#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/overlay.h"
#include "platform/ui/widgets/routes.h"
#include "platform/ui/widgets/scaffold.h"
#include "platform/ui/widgets/text.h"
#include "platform/ui/widgets/toast.h"

namespace ui {
namespace {

using testing::WidgetTester;
namespace find = testing::find;

// The pixel at a logical point of a frame rendered at 3 device pixels a point.
Color pixelAt(const Image& frame, Offset p) { return frame.pixelAt(int(p.dx * 3), int(p.dy * 3)); }

TEST(App, TextAndScaffoldTakeTheThemesColoursWithNoneGiven) {
  const Color kPaper(0xFFF3EFE6), kInk(0xFF141414);
  struct Case {
    const char* name;
    Brightness platform;
    ThemeMode mode;
    App::Args app;
    Color background, text;
  };
  std::vector<Case> cases = {
      {"light", Brightness::light, ThemeMode::system, {}, Color(0xFFFAFAFA), Color(0xDD000000)},
      {"dark screen", Brightness::dark, ThemeMode::system, {.darkTheme = ThemeData::dark()}, Color(0xFF303030), Color(0xFFFFFFFF)},
      {"dark screen, light mode", Brightness::dark, ThemeMode::light, {.darkTheme = ThemeData::dark()}, Color(0xFFFAFAFA), Color(0xDD000000)},
      {"dark screen, no dark theme", Brightness::dark, ThemeMode::system, {}, Color(0xFFFAFAFA), Color(0xDD000000)},
      {"own scheme", Brightness::light, ThemeMode::system,
       {.theme = ThemeData::from({.background = kPaper, .onSurface = kInk})}, kPaper, kInk},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    WidgetTester tester;
    c.app.themeMode = c.mode;
    // A full block, large, so that its middle is solid ink.
    tester.pumpApp(Scaffold({.body = Center({.child = Text("\u2588", {.style = {.fontSize = 80}})})}),
                   {.size = Size(120, 200), .platformBrightness = c.platform, .app = c.app});
    EXPECT_EQ(Theme::of(tester.element(find::text("\u2588"))).scaffoldBackgroundColor, c.background);
    Image frame = tester.renderToImage();
    EXPECT_EQ(pixelAt(frame, tester.getCenter(find::text("\u2588"))), Color::alphaBlend(c.text, c.background));
    EXPECT_EQ(pixelAt(frame, Offset(8, 150)), c.background);
    EXPECT_EQ(frame.width(), 360) << "the screen size given";
  }
}

class RecordingObserver : public NavigatorObserver {
 public:
  std::vector<std::string> pushed;
  void didPush(Route& route, Route*) override { pushed.push_back(route.settings().name.value_or("")); }
};

WidgetRef page(std::string text) { return Scaffold({.body = Center({.child = Text(std::move(text))})}); }

TEST(App, TheFirstPageComesFromTheHomeOrTheRouteFactoriesAndNamesAreRouted) {
  WidgetTester tester;
  GlobalKey<NavigatorState> nav("app navigator");
  auto observer = std::make_shared<RecordingObserver>();
  RouteFactory routes = [](const RouteSettings& s) -> RouteRef {
    if (s.name != "/goals" && s.name != "/settings") return nullptr;
    return PlatformPageRoute::create({.settings = s, .builder = [name = *s.name](BuildContext&) { return page("page " + name); }});
  };
  RouteFactory unknown = [](const RouteSettings& s) -> RouteRef {
    return PlatformPageRoute::create({.settings = s, .builder = [name = *s.name](BuildContext&) { return page("no page for " + name); }});
  };
  tester.pumpApp(nullptr, {.app = {.navigatorKey = nav, .initialRoute = "/goals", .navigatorObservers = {observer},
                                   .onGenerateRoute = routes, .onUnknownRoute = unknown}});
  EXPECT_EQ(tester.routeNames(), std::vector<std::string>{"/goals"});
  EXPECT_TRUE(find::text("page /goals").exists());
  rt::unawaited(nav.currentState()->pushNamed("/nowhere"));
  tester.pumpAndSettle();
  EXPECT_TRUE(find::text("no page for /nowhere").exists());
  EXPECT_EQ(observer->pushed, (std::vector<std::string>{"/goals", "/nowhere"}));

  // A home answers "/"; other names still go to the factory.
  WidgetTester withHome;
  withHome.pumpApp(page("home"), {.app = {.onGenerateRoute = routes}});
  EXPECT_EQ(withHome.routeNames(), std::vector<std::string>{"/"});
  rt::unawaited(withHome.navigator()->pushNamed("/settings"));
  withHome.pumpAndSettle();
  EXPECT_TRUE(find::text("page /settings").exists());
  withHome.navigator()->pop();
  withHome.pumpAndSettle();
  // The shell rebuilt with another home shows it on the route already there.
  withHome.pumpApp(page("another home"), {.app = {.onGenerateRoute = routes}});
  EXPECT_TRUE(find::text("another home").exists());
  EXPECT_EQ(withHome.routeNames(), std::vector<std::string>{"/"});
}

TEST(App, ABuilderWrapsTheNavigatorUnderTheRootOverlayAndTheMessenger) {
  WidgetTester tester;
  tester.pumpApp(page("home"), {.app = {.builder = [](BuildContext&, const WidgetRef& navigator) -> WidgetRef {
                                  return Stack({.children = {navigator, Positioned({.top = 0, .child = Text("banner")})}});
                                }}});
  ASSERT_TRUE(find::text("banner").exists());
  ASSERT_TRUE(find::text("home").exists());
  OverlayState* root = Overlay::maybeOf(tester.element(find::text("banner")));
  ASSERT_NE(root, nullptr) << "app-wide widgets can add overlay entries";
  EXPECT_NE(root, tester.navigator()->overlay());
  EXPECT_EQ(&Overlay::of(tester.element(find::text("home"))), tester.navigator()->overlay()) << "pages use the navigator's";
  EXPECT_EQ(tester.overlayEntries(), tester.navigator()->overlay()->entries()) << "the tester lists the routes' entries";

  ScaffoldMessenger::of(tester.element(find::text("home"))).showSnackBar(SnackBar({.content = Text("saved")}));
  tester.pumpAndSettle();
  ASSERT_TRUE(find::text("saved").exists());
  EXPECT_EQ(DefaultTextStyle::of(tester.element(find::text("saved"))).style.color, Color(0xFFFFFFFF)) << "light on the dark bar";
}

TEST(App, TextMergesItsOwnStyleOntoTheDefault) {
  WidgetTester tester;
  tester.pumpApp(Column({.children = {Text("sized", {.style = {.fontSize = 30}}),
                                      Text("red", {.style = {.color = Color(0xFFFF0000)}}),
                                      Text("own", {.style = {.inherit = false, .fontSize = 12}})}}));
  const TextStyle body = Theme::of(tester.element(find::text("sized"))).textTheme.bodyMedium;
  auto styleOf = [&](const char* text) {
    const auto& rich = tester.widget<RichText>(find::descendant({.of = find::text(text), .matching = find::byType<RichText>()}));
    return rich.args.text->style().value_or(TextStyle{});
  };
  EXPECT_EQ(styleOf("sized").color, body.color);
  EXPECT_EQ(styleOf("sized").fontSize, 30);
  EXPECT_EQ(styleOf("red").color, Color(0xFFFF0000));
  EXPECT_EQ(styleOf("red").fontSize, body.fontSize);
  EXPECT_EQ(styleOf("own").color, std::nullopt) << "a style that does not inherit starts from the toolkit's defaults";
}

}  // namespace
}  // namespace ui
