#include "platform/ui/widgets/app.h"

#include "platform/ui/widgets/binding.h"
#include "platform/ui/widgets/media_query.h"
#include "platform/ui/widgets/overlay.h"
#include "platform/ui/widgets/routes.h"
#include "platform/ui/widgets/text.h"
#include "platform/ui/widgets/toast.h"

namespace ui {

namespace {

// What the root overlay's entry and the home route build, handed down so that both follow a rebuilt app
// (their builders are made once).
class AppScope final : public InheritedWidget {
 public:
  AppScope(WidgetRef home, WidgetRef navigator, TransitionBuilder builder, WidgetRef child)
      : InheritedWidget({}, std::move(child)), home(std::move(home)), navigator(std::move(navigator)), builder(std::move(builder)) {}
  WidgetRef home;
  WidgetRef navigator;
  TransitionBuilder builder;

  static const AppScope& of(BuildContext& context) { return *context.dependOnInheritedWidgetOfExactType<AppScope>(); }
  bool updateShouldNotify(const InheritedWidget& oldWidget) const override {
    const auto& o = static_cast<const AppScope&>(oldWidget);
    // A rebuilt app brings a new navigator description, which the entry must pass on.
    return o.home != home || o.navigator != navigator;
  }
};

RouteFactory withHome(bool hasHome, RouteFactory onGenerateRoute) {
  return [hasHome, onGenerateRoute = std::move(onGenerateRoute)](const RouteSettings& settings) -> RouteRef {
    if (hasHome && settings.name == "/") {
      return PlatformPageRoute::create({.settings = settings, .builder = [](BuildContext& c) { return AppScope::of(c).home; }});
    }
    return onGenerateRoute ? onGenerateRoute(settings) : nullptr;
  };
}

class AppState final : public StateOf<App> {
 public:
  void initState() override {
    _root = OverlayEntry::create({.opaque = true,
                                  .maintainState = true,
                                  .builder = [](BuildContext& c) -> WidgetRef {
                                    const AppScope& scope = AppScope::of(c);
                                    return scope.builder ? scope.builder(c, scope.navigator) : scope.navigator;
                                  }});
  }

  WidgetRef build(BuildContext& context) override {
    const App::Args& a = widget().args;
    const ThemeData& theme = widget().themeFor(MediaQuery::platformBrightnessOf(context));
    WidgetRef navigator;
    if (a.home || a.onGenerateRoute || a.onUnknownRoute) {
      navigator = Navigator({.key = a.navigatorKey,
                             .initialRoute = a.initialRoute,
                             .observers = a.navigatorObservers,
                             .onGenerateRoute = withHome(static_cast<bool>(a.home), a.onGenerateRoute),
                             .onUnknownRoute = a.onUnknownRoute});
    } else {
      navigator = SizedBox::shrink();
    }
    WidgetRef shell =
        Theme({.data = theme,
               .child = Directionality({.child = DefaultTextStyle(
                                            {.style = theme.resolved().textTheme.bodyMedium,
                                             .child = ScaffoldMessenger({.child = AppScope(a.home, navigator, a.builder,
                                                                                           Overlay({.initialEntries = {_root}}))})})})});
    // Every root the binding or the off-screen view makes provides screen data; a shell mounted anywhere else
    // still gives its screens the defaults.
    if (context.getInheritedWidgetOfExactType<MediaQuery>()) return shell;
    WidgetsBinding* binding = WidgetsBinding::instance();
    return MediaQuery({.data = binding ? binding->platformData() : MediaQueryData{}, .child = shell});
  }

 private:
  OverlayEntryRef _root;
};

}  // namespace

std::shared_ptr<State> App::createState() const { return std::make_shared<AppState>(); }

const ThemeData& App::themeFor(Brightness platformBrightness) const {
  bool dark = args.themeMode == ThemeMode::dark || (args.themeMode == ThemeMode::system && platformBrightness == Brightness::dark);
  return dark && args.darkTheme ? *args.darkTheme : args.theme;
}

}  // namespace ui
