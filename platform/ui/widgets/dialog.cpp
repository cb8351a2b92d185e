#include "platform/ui/widgets/dialog.h"

#include "platform/ui/animation/animation.h"
#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/media_query.h"
#include "platform/ui/widgets/transitions.h"

namespace ui {

WidgetRef DialogRoute::buildPage(BuildContext& context, AnimationRef<double>, AnimationRef<double>) {
  WidgetRef page = _args.builder(context);
  return _args.useSafeArea ? WidgetRef(SafeArea({.child = page})) : page;
}

WidgetRef DialogRoute::buildTransitions(BuildContext&, AnimationRef<double> animation, AnimationRef<double>, WidgetRef child) {
  return FadeTransition({.opacity = CurvedAnimation::create({.parent = std::move(animation), .curve = Curves::easeOut}),
                         .child = std::move(child)});
}

WidgetRef Dialog::build(BuildContext& context) const {
  EdgeInsets inset = args.insetPadding;
  EdgeInsets keyboard = MediaQuery::viewInsetsOf(context);
  inset = EdgeInsets::fromLTRB(inset.left + keyboard.left, inset.top + keyboard.top, inset.right + keyboard.right,
                               inset.bottom + keyboard.bottom);
  return Padding({.padding = inset,
                  .child = Center({.child = ConstrainedBox({.constraints = BoxConstraints{args.minWidth, kInfinity, 0, kInfinity},
                                                           .child = DecoratedBox({.decoration = {.color = args.backgroundColor,
                                                                                                 .borderRadius = BorderRadius::circular(args.cornerRadius)},
                                                                                  .child = args.child})})})});
}

}  // namespace ui
