// Dialog routes: a see-through route that fades its page in over a barrier (dismissed by a tap when allowed),
// shown with showDialog; and the Dialog card that centres its content on the screen.
#pragma once

#include <any>
#include <optional>

#include "platform/ui/painting/color.h"
#include "platform/ui/widgets/navigator.h"
#include "platform/ui/widgets/routes.h"

namespace ui {

// Black at 54 %: the usual barrier under dialogs and sheets.
inline constexpr Color kDefaultBarrierColor = Color(0x8A000000);

class DialogRoute : public PopupRoute {
 public:
  struct Args {
    WidgetBuilder builder;
    bool barrierDismissible = true;
    std::optional<Color> barrierColor = kDefaultBarrierColor;
    // Keeps the page clear of the notch and home indicator.
    bool useSafeArea = true;
    RouteSettings settings;
    rt::Duration transitionDuration = rt::Duration::milliseconds(150);
  };
  explicit DialogRoute(Args a) : PopupRoute(a.settings), _args(std::move(a)) {}
  static std::shared_ptr<DialogRoute> create(Args a) { return std::make_shared<DialogRoute>(std::move(a)); }
  rt::Duration transitionDuration() const override { return _args.transitionDuration; }
  bool barrierDismissible() const override { return _args.barrierDismissible; }
  std::optional<Color> barrierColor() const override { return _args.barrierColor; }
  WidgetRef buildPage(BuildContext& context, AnimationRef<double> animation, AnimationRef<double> secondaryAnimation) override;
  WidgetRef buildTransitions(BuildContext& context, AnimationRef<double> animation, AnimationRef<double> secondaryAnimation,
                             WidgetRef child) override;

 private:
  Args _args;
};

struct ShowDialogArgs {
  WidgetBuilder builder;
  bool barrierDismissible = true;
  std::optional<Color> barrierColor = kDefaultBarrierColor;
  bool useSafeArea = true;
  // Over everything (the app's navigator), not just the nearest nested navigator.
  bool useRootNavigator = true;
  RouteSettings routeSettings;
};

// Pushes a dialog route; the future gives what the dialog was popped with (nothing after a barrier tap).
template <class T = std::any>
rt::Future<std::optional<T>> showDialog(BuildContext& context, ShowDialogArgs a) {
  return Navigator::of(context, a.useRootNavigator)
      .push<T>(DialogRoute::create({.builder = std::move(a.builder),
                                    .barrierDismissible = a.barrierDismissible,
                                    .barrierColor = a.barrierColor,
                                    .useSafeArea = a.useSafeArea,
                                    .settings = std::move(a.routeSettings)}));
}

// A rounded card centred on the screen, kept clear of its edges and of the keyboard.
class Dialog : public StatelessWidget {
 public:
  struct Args {
    Key key;
    Color backgroundColor = Color(0xFFFFFFFF);
    double cornerRadius = 28;
    EdgeInsets insetPadding = EdgeInsets::symmetric({.vertical = 24, .horizontal = 40});
    double minWidth = 280;
    WidgetRef child;
  };
  explicit Dialog(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  WidgetRef build(BuildContext& context) const override;
};

}  // namespace ui
