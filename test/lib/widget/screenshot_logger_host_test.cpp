#include "lib/widget/common/screenshot_logger_host.h"

#include <gtest/gtest.h>

#include "lib/util/ui/screenshot_watcher.h"
#include "platform/ui/testing/widget_tester.h"
#include "platform/ui/widgets/navigator.h"
#include "platform/ui/widgets/routes.h"
#include "platform/ui/widgets/text.h"
#include "test/support/fake_analytics.h"
#include "test/support/fake_feature_flags.h"

namespace direra {
namespace {

class ScreenshotLoggerHostTest : public ::testing::Test {
 protected:
  ui::testing::WidgetTester tester;
  testing::ScopedFeatureFlags flags;
  testing::ScopedFakeAnalytics analytics;
  ui::GlobalKey<ui::NavigatorState> navKey{"nav"};

  void pumpHome() {
    tester.pumpWidget(ui::Navigator({.key = navKey, .onGenerateRoute = [](const ui::RouteSettings& s) -> ui::RouteRef {
                                       if (*s.name != "/") {
                                         return ui::PlatformPageRoute::create(
                                             {.settings = s,
                                              .builder = [](ui::BuildContext&) -> ui::WidgetRef { return ui::Text("other"); }});
                                       }
                                       return ui::PlatformPageRoute::create(
                                           {.settings = s,
                                            .builder = [](ui::BuildContext&) -> ui::WidgetRef {
                                              return screenshotLoggerHost({.screenName = "home_screen",
                                                                           .eventProperties = {{"tab", "goals"}},
                                                                           .child = ui::Text("home")});
                                            }});
                                     }}));
  }
};

TEST_F(ScreenshotLoggerHostTest, LogsForTheCurrentRouteAtMostOncePerSecond) {
  flags->on.insert("screenshot_logger");
  pumpHome();
  auto& watcher = ScreenshotWatcher::instance();
  watcher.screenshotTaken();
  ASSERT_EQ(analytics->actions.size(), 1u);
  EXPECT_EQ(analytics->actions[0].name, "screenshot_taken");
  EXPECT_EQ(analytics->actions[0].properties.dump(), R"({"screen_name":"home_screen","tab":"goals"})");

  watcher.screenshotTaken();  // the same gesture reported twice
  tester.pump(rt::Duration::milliseconds(1000));
  watcher.screenshotTaken();
  EXPECT_EQ(analytics->actions.size(), 1u);
  tester.pump(rt::Duration::milliseconds(1));
  watcher.screenshotTaken();
  EXPECT_EQ(analytics->actions.size(), 2u);

  // Covered by another page: not the current route, nothing logged; back on top, it logs again.
  rt::unawaited(navKey.currentState()->pushNamed("/other"));
  tester.pumpAndSettle();
  tester.pump(rt::Duration::seconds(2));
  watcher.screenshotTaken();
  EXPECT_EQ(analytics->actions.size(), 2u);
  navKey.currentState()->pop();
  tester.pumpAndSettle();
  watcher.screenshotTaken();
  EXPECT_EQ(analytics->actions.size(), 3u);

  // Gone: the watcher has nobody left and nothing logs.
  tester.pumpWidget(ui::Text("empty"));
  EXPECT_FALSE(watcher.hasListeners());
  watcher.screenshotTaken();
  EXPECT_EQ(analytics->actions.size(), 3u);
}

TEST_F(ScreenshotLoggerHostTest, InertWhileTheFlagIsOff) {
  pumpHome();
  EXPECT_FALSE(ScreenshotWatcher::instance().hasListeners());
  ScreenshotWatcher::instance().screenshotTaken();
  EXPECT_TRUE(analytics->actions.empty());
}

}  // namespace
}  // namespace direra
