#include "lib/app/app_root.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "lib/app/global_navigator_key.h"
#include "platform/foundation/get_it.h"
#include "platform/host/native_splash.h"
#include "platform/ui/testing/widget_tester.h"
#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/text.h"

namespace direra {
namespace {

class ScriptedSplashSources final : public AnimatedSplashSources {
 public:
  bool isDisableAnimationsPreferenceOn() override {
    if (fails) throw std::runtime_error("settings closed");
    return preferenceOn;
  }
  bool isInAnimatedSplashTreatment() override { return treatment; }
  bool preferenceOn = false;
  bool treatment = true;
  bool fails = false;
};

TEST(StartupSplash, TheFirstRuleThatAppliesDecides) {
  auto sources = std::make_shared<ScriptedSplashSources>();
  auto previous = InstalledAnimatedSplashSources::set(sources);
  struct Case {
    const char* name;
    bool failed = false, rebuilt = false;
    StartupSplashInputs inputs;
    bool preferenceOn = false, treatment = true, fails = false;
    bool animated;
  };
  const Case cases[] = {
      {.name = "treatment", .animated = true},
      {.name = "control", .treatment = false, .animated = false},
      {.name = "failed start-up", .failed = true, .animated = false},
      {.name = "rebuild screen shown", .rebuilt = true, .animated = false},
      {.name = "test mode without override", .inputs = {.inMaestroTest = true}, .animated = false},
      {.name = "test mode with override", .inputs = {.inMaestroTest = true, .maestroOverridesAnimatedSplash = true},
       .animated = true},
      {.name = "reduce motion", .inputs = {.accessibilityDisablesAnimations = true}, .animated = false},
      {.name = "test mode's animations off", .inputs = {.maestroDisablesAnimations = true}, .animated = false},
      {.name = "own preference", .preferenceOn = true, .animated = false},
      {.name = "unreadable state", .fails = true, .animated = false},
  };
  for (const auto& c : cases) {
    sources->preferenceOn = c.preferenceOn;
    sources->treatment = c.treatment;
    sources->fails = c.fails;
    EXPECT_EQ(shouldShowAnimatedStartupSplash(c.failed, c.rebuilt, c.inputs), c.animated) << c.name;
  }
  InstalledAnimatedSplashSources::set(previous);
}

// Counts its builds' states: a fresh state starts again at zero.
UI_STATEFUL_WIDGET(Counter, {ui::Key key;});
class CounterState : public ui::StateOf<Counter> {
 public:
  ui::WidgetRef build(ui::BuildContext&) override { return ui::Text("count " + std::to_string(count)); }
  int count = 0;
};
UI_CREATE_STATE(Counter)

TEST(AppRoot, RestartGivesFreshStateBelowTheRootAndANewNavigatorKey) {
  foundation::getIt.reset();
  ui::testing::WidgetTester tester;
  tester.runAsync(initGlobalNavigatorKey());
  auto firstKey = globalNavigatorKey();
  tester.pumpWidget(RestartableRoot({.child = Counter({})}));
  namespace find = ui::testing::find;
  tester.state<CounterState>(find::byType<Counter>()).count = 5;
  tester.state<CounterState>(find::byType<Counter>()).setState();
  tester.pump();
  EXPECT_EQ(find::text("count 5").count(), 1u);

  restartApp(tester.element(find::byType<Counter>()));
  tester.pump();
  EXPECT_EQ(find::text("count 0").count(), 1u);
  ASSERT_NE(globalNavigatorKey(), nullptr);
  EXPECT_NE(globalNavigatorKey(), firstKey);
  foundation::getIt.reset();
}

TEST(AppRoot, ThePlainRootShowsTheBackgroundUnderTheGlobalNavigatorAndRemovesTheSplash) {
  foundation::getIt.reset();
  host::NativeSplash::instance().resetForTesting();
  host::NativeSplash::instance().preserve();
  ui::testing::WidgetTester tester;
  tester.runAsync(initGlobalNavigatorKey());
  tester.pumpWidget(buildDireraAppRoot());
  tester.pump();
  EXPECT_FALSE(host::NativeSplash::instance().isShown());
  ASSERT_NE(globalNavigatorContext(), nullptr);
  EXPECT_EQ(tester.navigator(), globalNavigatorKey()->currentState());
  EXPECT_EQ(tester.renderToImage().pixelAt(10, 10), ui::ThemeData::light().scaffoldBackgroundColor);

  // The animated branch keeps the native splash for the splash to hand over.
  host::NativeSplash::instance().resetForTesting();
  host::NativeSplash::instance().preserve();
  ui::testing::WidgetTester second;
  second.pumpWidget(buildDireraAppRoot({.removeNativeSplashOnShow = false}));
  second.pump();
  EXPECT_TRUE(host::NativeSplash::instance().isShown());
  host::NativeSplash::instance().resetForTesting();
  foundation::getIt.reset();
}

}  // namespace
}  // namespace direra
