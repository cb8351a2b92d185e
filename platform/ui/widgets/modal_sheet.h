// Modal bottom sheets: a see-through route whose page rises from the bottom edge over a barrier. The sheet can
// be dragged down to close (past half its height, or flung), takes at most 9/16 of the height unless it is
// scroll-controlled, can be limited in width, and can refuse barrier taps and drags.
#pragma once

#include <any>
#include <optional>

#include "platform/ui/rendering/box_constraints.h"
#include "platform/ui/widgets/dialog.h"
#include "platform/ui/widgets/navigator.h"
#include "platform/ui/widgets/routes.h"

namespace ui {

// A downward fling faster than this (logical pixels a second) closes the sheet wherever it is.
inline constexpr double kBottomSheetMinFlingVelocity = 700;
// Released with less than this share of its height showing, the sheet closes.
inline constexpr double kBottomSheetCloseProgressThreshold = 0.5;

class ModalBottomSheetRoute : public PopupRoute {
 public:
  struct Args {
    // The sheet may take the full height (for sheets that scroll); otherwise at most the ratio below.
    bool isScrollControlled = false;
    double scrollControlDisabledMaxHeightRatio = 9.0 / 16.0;
    // Further limits (a maximum width): the sheet is centred when narrower than the screen.
    BoxConstraints constraints;
    std::optional<Color> barrierColor = kDefaultBarrierColor;
    std::optional<Color> backgroundColor;
    // A barrier tap closes the sheet.
    bool isDismissible = true;
    // Dragging the sheet down closes it.
    bool enableDrag = true;
    // Keeps the sheet below the notch.
    bool useSafeArea = false;
    RouteSettings settings;
    rt::Duration transitionDuration = rt::Duration::milliseconds(250);
    rt::Duration reverseTransitionDuration = rt::Duration::milliseconds(200);
    WidgetBuilder builder;
  };
  explicit ModalBottomSheetRoute(Args a) : PopupRoute(a.settings), _args(std::move(a)) {}
  static std::shared_ptr<ModalBottomSheetRoute> create(Args a) { return std::make_shared<ModalBottomSheetRoute>(std::move(a)); }
  const Args& args() const { return _args; }

  rt::Duration transitionDuration() const override { return _args.transitionDuration; }
  rt::Duration reverseTransitionDuration() const override { return _args.reverseTransitionDuration; }
  // Both virtual, so a subclass can switch dismissal off and on while the sheet shows (then it calls
  // changedInternalState() to rebuild the barrier and the sheet).
  bool barrierDismissible() const override { return _args.isDismissible; }
  virtual bool enableDrag() const { return _args.enableDrag; }
  std::optional<Color> barrierColor() const override { return _args.barrierColor; }
  WidgetRef buildPage(BuildContext& context, AnimationRef<double> animation, AnimationRef<double> secondaryAnimation) override;

  // Closes the sheet without a value (a pop when it is on top, a removal otherwise).
  void close();

 private:
  Args _args;
};

// Pushes a sheet on the nearest navigator unless told otherwise; the future gives what it was popped with
// (nothing after a drag, fling or barrier tap).
template <class T = std::any>
rt::Future<std::optional<T>> showModalBottomSheet(BuildContext& context, ModalBottomSheetRoute::Args a,
                                                  UseNavigator on = UseNavigator::nearest) {
  return Navigator::of(context, on == UseNavigator::root).push<T>(ModalBottomSheetRoute::create(std::move(a)));
}

}  // namespace ui
