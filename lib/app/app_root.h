// The root of the app's widget tree: the chain every screen sits under, its restart, and the choice between the
// animated and the plain splash.
#pragma once

#include "lib/util/installed.h"
#include "platform/ui/widgets/framework.h"

namespace direra {

// Asking it to restart rebuilds everything below it with fresh state; nothing above it (and no start-up work)
// runs again.
class RestartableRoot : public ui::StatefulWidget {
 public:
  struct Args {
    ui::Key key;
    ui::WidgetRef child;
  };
  UI_STATEFUL_WIDGET_ARGS(RestartableRoot)
  // Restarts the nearest restartable root above `context`; false when there is none.
  static bool restart(ui::BuildContext& context);
};

// Restarts the UI tree from the global navigator's context when it is mounted, else from `context`; starts a
// new navigator key first (not awaited).
void restartApp(ui::BuildContext& context);

struct DireraAppRootOptions {
  bool removeNativeSplashOnShow = true;
};

// Outermost first: the error-reporting root, the restartable root, the app shell of the update runtime, the
// app's asset bundle and the app. The app is the global navigator over the root's first state, a plain
// background, until the root controller lands.
ui::WidgetRef buildDireraAppRoot(DireraAppRootOptions options = {});

// The app under the root chain: the global navigator's shell whose home is the plain background.
class DireraApp : public ui::StatefulWidget {
 public:
  struct Args {
    ui::Key key;
    bool removeNativeSplashOnShow = true;
  };
  UI_STATEFUL_WIDGET_ARGS(DireraApp)
};

// The app's animation preference (the animation-preference feature) and the animated-splash experiment
// (experiments); null: the preference is off and the user is not in the treatment group. Either may throw.
class AnimatedSplashSources {
 public:
  virtual ~AnimatedSplashSources() = default;
  virtual bool isDisableAnimationsPreferenceOn() = 0;
  virtual bool isInAnimatedSplashTreatment() = 0;
};

class NullAnimatedSplashSources final : public AnimatedSplashSources {
 public:
  bool isDisableAnimationsPreferenceOn() override { return false; }
  bool isInAnimatedSplashTreatment() override { return false; }
};

using InstalledAnimatedSplashSources = Installed<AnimatedSplashSources, NullAnimatedSplashSources>;

// The start-up inputs of the splash choice that are not the two flags.
struct StartupSplashInputs {
  bool inMaestroTest = false;
  bool maestroOverridesAnimatedSplash = false;  // the test mode forces a value for "animated_splash_screen"
  bool accessibilityDisablesAnimations = false;  // the system asks to disable animations or reduce motion
  bool maestroDisablesAnimations = false;
};

// The first rule that applies decides: a rebuilt store or failed start-up, the test mode without an override,
// the system's accessibility settings, the test mode's flag, the app's own preference, then the experiment.
// The inputs as the running app gives them (the test mode, the host's screen data).
StartupSplashInputs currentStartupSplashInputs();
bool shouldShowAnimatedStartupSplash(bool initializationFailed, bool rebuildScreenShown);
bool shouldShowAnimatedStartupSplash(bool initializationFailed, bool rebuildScreenShown, const StartupSplashInputs& inputs);

}  // namespace direra
