#include "lib/app/app_root.h"

#include "lib/app/global_navigator_key.h"
#include "lib/logging/log.h"
#include "lib/util/test_mode/maestro_test_mode.h"
#include "platform/host/native_splash.h"
#include "platform/ui/widgets/app.h"
#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/binding.h"
#include "platform/ui/widgets/theme.h"

namespace direra {

// ---- restart ----

class RestartableRootState : public ui::StateOf<RestartableRoot> {
 public:
  ui::WidgetRef build(ui::BuildContext&) override {
    // A new key below makes every element under it new: fresh state, nothing kept.
    auto child = widget().args.child;
    return ui::Builder({.key = ui::ValueKey(_generation), .builder = [child](ui::BuildContext&) { return child; }});
  }
  void restart() { setState([this] { ++_generation; }); }

 private:
  int64_t _generation = 0;
};
UI_CREATE_STATE(RestartableRoot)

bool RestartableRoot::restart(ui::BuildContext& context) {
  auto* state = context.findAncestorStateOfType<RestartableRootState>();
  if (!state) return false;
  state->restart();
  return true;
}

void restartApp(ui::BuildContext& context) {
  // Taken before the new key replaces the one the navigator is mounted with.
  ui::BuildContext* global = globalNavigatorContext();
  ui::BuildContext& from = global ? *global : context;
  rt::unawaited(initGlobalNavigatorKey());
  RestartableRoot::restart(from);
}

// ---- the app ----

class DireraAppState : public ui::StateOf<DireraApp> {
 public:
  void initState() override {
    if (!widget().args.removeNativeSplashOnShow) return;
    // The root is visible once its first frame is drawn.
    if (auto* binding = ui::WidgetsBinding::instance()) {
      binding->addPostFrameCallback([](rt::Duration) { host::NativeSplash::instance().remove(); });
    }
  }

  ui::WidgetRef build(ui::BuildContext&) override {
    auto key = globalNavigatorKey();
    return ui::App({.navigatorKey = key ? ui::Key(*key) : ui::Key(),
                    .home = ui::Builder({.builder = [](ui::BuildContext& context) -> ui::WidgetRef {
                      // The root controller's first state: the theme's plain background.
                      return ui::ColoredBox({.color = ui::Theme::of(context).scaffoldBackgroundColor});
                    }})});
  }
};
UI_CREATE_STATE(DireraApp)

ui::WidgetRef buildDireraAppRoot(DireraAppRootOptions options) {
  // The error-reporting root, the update runtime's shell and the asset bundle pass their child through here: the
  // hub is process-wide and every widget reads the app's bundle as the root bundle.
  return RestartableRoot({.child = DireraApp({.removeNativeSplashOnShow = options.removeNativeSplashOnShow})});
}

// ---- the splash choice ----

StartupSplashInputs currentStartupSplashInputs() {
  StartupSplashInputs inputs;
  inputs.inMaestroTest = isInMaestroTestSync();
  inputs.maestroOverridesAnimatedSplash = getMaestroExperimentOverride("animated_splash_screen").has_value();
  inputs.maestroDisablesAnimations = shouldMaestroDisableAnimations();
  if (auto* binding = ui::WidgetsBinding::instance()) {
    const auto& data = binding->platformData();
    inputs.accessibilityDisablesAnimations = data.disableAnimations || data.reduceMotion;
  }
  return inputs;
}

bool shouldShowAnimatedStartupSplash(bool initializationFailed, bool rebuildScreenShown) {
  return shouldShowAnimatedStartupSplash(initializationFailed, rebuildScreenShown, currentStartupSplashInputs());
}

bool shouldShowAnimatedStartupSplash(bool initializationFailed, bool rebuildScreenShown, const StartupSplashInputs& inputs) {
  if (rebuildScreenShown || initializationFailed) return false;
  if (inputs.inMaestroTest && !inputs.maestroOverridesAnimatedSplash) return false;
  if (inputs.accessibilityDisablesAnimations) return false;
  if (inputs.maestroDisablesAnimations) return false;
  try {
    auto sources = InstalledAnimatedSplashSources::get();
    if (sources->isDisableAnimationsPreferenceOn()) return false;
    return sources->isInAnimatedSplashTreatment();
  } catch (...) {
    Logger::e(std::current_exception(), "Skipping decorative splash because startup state is unavailable", "AnimatedSplash");
    return false;
  }
}

}  // namespace direra
