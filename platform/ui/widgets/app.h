// The app shell: the one widget an app (or a screen test) starts from. It hands down the theme (light or dark,
// following the screen's brightness), the reading direction, the theme's body text as the default text style,
// a messenger for transient bars and a root overlay, and shows a navigator whose first route is the home widget
// or the route factory's page for the initial route. A builder can wrap the navigator (app-wide overlays,
// banners); what it builds sits under the root overlay, so it can add entries to it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/widgets/framework.h"
#include "platform/ui/widgets/navigator.h"
#include "platform/ui/widgets/theme.h"
#include "platform/ui/widgets/transitions.h"

namespace ui {

class App : public StatefulWidget {
 public:
  struct Args {
    Key key;
    ThemeData theme = ThemeData::light();
    // Used when the mode (or, for `system`, the screen's brightness) asks for dark; `theme` when unset.
    std::optional<ThemeData> darkTheme;
    ThemeMode themeMode = ThemeMode::system;
    // Given to the navigator, so code outside the tree (a notification tap) can push.
    Key navigatorKey;
    // The first route's name. With a home widget, "/" is the home.
    std::string initialRoute = "/";
    std::vector<std::shared_ptr<NavigatorObserver>> navigatorObservers;
    RouteFactory onGenerateRoute;
    // For names neither the home nor onGenerateRoute answer.
    RouteFactory onUnknownRoute;
    // Wraps the navigator: gets the navigator as its child.
    TransitionBuilder builder;
    // The page for "/".
    WidgetRef home;
  };
  explicit App(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::shared_ptr<State> createState() const override;

  // The theme the args give for a screen brightness.
  const ThemeData& themeFor(Brightness platformBrightness) const;
};

}  // namespace ui
