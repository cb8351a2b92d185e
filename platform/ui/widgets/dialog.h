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
    std::optional<Color> barrierColor = kDefaultBarrierColor;
    bool barrierDismissible = true;
    // Keeps the page clear of the notch and home indicator.
    bool useSafeArea = true;
    RouteSettings settings;
    rt::Duration transitionDuration = rt::Duration::milliseconds(150);
    WidgetBuilder builder;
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

// Pushes a dialog route, by default over everything (the app's navigator), not just the nearest nested
// navigator; the future gives what the dialog was popped with (nothing after a barrier tap).
template <class T = std::any>
rt::Future<std::optional<T>> showDialog(BuildContext& context, DialogRoute::Args a, UseNavigator on = UseNavigator::root) {
  return Navigator::of(context, on == UseNavigator::root).push<T>(DialogRoute::create(std::move(a)));
}

// A rounded card centred on the screen, kept clear of its edges and of the keyboard.
class Dialog : public StatelessWidget {
 public:
  struct Args {
    Key key;
    double minWidth = 280;
    EdgeInsets insetPadding = EdgeInsets::symmetric({.vertical = 24, .horizontal = 40});
    Color backgroundColor = Color(0xFFFFFFFF);
    double cornerRadius = 28;
    WidgetRef child;
  };
  explicit Dialog(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  WidgetRef build(BuildContext& context) const override;
};

}  // namespace ui
