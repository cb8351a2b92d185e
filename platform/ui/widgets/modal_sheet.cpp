#include "platform/ui/widgets/modal_sheet.h"

#include <algorithm>

#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/gesture_detector.h"
#include "platform/ui/widgets/layout_builder.h"
#include "platform/ui/widgets/transitions.h"

namespace ui {

namespace {

// The sheet at the bottom of its page: shown up to the route's animation value of its own height, dragged by
// moving that value directly.
class BottomSheetPage final : public StatefulWidget {
 public:
  explicit BottomSheetPage(std::shared_ptr<ModalBottomSheetRoute> route) : route(std::move(route)) {}
  std::shared_ptr<ModalBottomSheetRoute> route;
  std::shared_ptr<State> createState() const override;
};

class BottomSheetPageState final : public StateOf<BottomSheetPage> {
 public:
  WidgetRef build(BuildContext&) override {
    auto route = widget().route;
    const auto& a = route->args();
    WidgetRef sheet = Container({.key = _sheetKey, .color = a.backgroundColor, .child = Builder({.builder = a.builder})});
    if (route->enableDrag()) {
      sheet = GestureDetector({.onVerticalDragUpdate = guard([this](const DragUpdateDetails& d) { dragged(d); }),
                               .onVerticalDragEnd = guard([this](const DragEndDetails& d) { released(d); }),
                               .child = sheet});
    }
    AnimationRef<double> animation = route->animation();
    BoxConstraints extra = a.constraints;
    bool scrollControlled = a.isScrollControlled;
    double ratio = a.scrollControlDisabledMaxHeightRatio;
    WidgetRef page = LayoutBuilder({.builder = [sheet, animation, extra, scrollControlled, ratio](BuildContext&, const BoxConstraints& c) -> WidgetRef {
      // As wide as the page (or the width limit), as tall as its content up to the height limit.
      double width = std::min(c.maxWidth, extra.maxWidth);
      double maxHeight = std::min(scrollControlled ? c.maxHeight : c.maxHeight * ratio, extra.maxHeight);
      WidgetRef sized = ConstrainedBox({.constraints = BoxConstraints{width, width, 0, maxHeight}, .child = sheet});
      return Align({.alignment = Alignment::bottomCenter(),
                    .child = AnimatedBuilder({.animation = animation,
                                              .builder = [animation](BuildContext&, const WidgetRef& child) -> WidgetRef {
                                                return Align({.heightFactor = std::max(0.0, animation->value()),
                                                              .alignment = Alignment::topCenter(),
                                                              .child = child});
                                              },
                                              .child = sized})});
    }});
    return a.useSafeArea ? WidgetRef(SafeArea({.bottom = false, .child = page})) : page;
  }

 private:
  double sheetHeight() const {
    BuildContext* c = _sheetKey.currentContext();
    double h = c ? c->size().height : 0;
    return h > 0 ? h : 1;
  }
  void dragged(const DragUpdateDetails& d) {
    auto& route = *widget().route;
    if (!route.isActive() || !route.controller() || !route.enableDrag()) return;
    route.controller()->setValue(route.controller()->value() - d.primaryDelta.value_or(d.delta.dy) / sheetHeight());
  }
  void released(const DragEndDetails& d) {
    auto& route = *widget().route;
    if (!route.isActive() || !route.controller()) return;
    if (!route.enableDrag()) {
      // Dragging was switched off mid-drag: the sheet goes back up.
      rt::unawaited(route.controller()->forward());
      return;
    }
    double velocity = d.velocity.pixelsPerSecond.dy;
    bool close = velocity > kBottomSheetMinFlingVelocity ||
                 (velocity > -kBottomSheetMinFlingVelocity && route.controller()->value() < kBottomSheetCloseProgressThreshold);
    if (close) route.close();
    else rt::unawaited(route.controller()->forward());
  }
  GlobalKey<> _sheetKey{"bottom sheet"};
};

std::shared_ptr<State> BottomSheetPage::createState() const { return std::make_shared<BottomSheetPageState>(); }

}  // namespace

WidgetRef ModalBottomSheetRoute::buildPage(BuildContext&, AnimationRef<double>, AnimationRef<double>) {
  return BottomSheetPage(std::static_pointer_cast<ModalBottomSheetRoute>(shared_from_this()));
}

void ModalBottomSheetRoute::close() {
  NavigatorState* nav = navigator();
  if (!nav || !isActive()) return;
  if (isCurrent()) nav->pop();
  else nav->removeRoute(shared_from_this());
}

}  // namespace ui
