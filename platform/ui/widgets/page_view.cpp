#include "platform/ui/widgets/page_view.h"

#include <cmath>

#include "platform/ui/widgets/layout_builder.h"
#include "platform/ui/widgets/notification_listener.h"

namespace ui {

namespace {

// A position that keeps its page when the viewport's size changes (a rotation, a keyboard), and starts on the
// controller's initial page once it knows how long a page is.
class PagePosition final : public ScrollPosition {
 public:
  PagePosition(TickerProvider& vsync, ScrollPhysicsRef physics, Axis axis, double initialPage, double fraction)
      : ScrollPosition(vsync, std::move(physics), axis, 0.0), _page(initialPage), _fraction(fraction) {}

  double pageExtent() const { return viewportDimension() * _fraction; }
  std::optional<double> page() const {
    if (!_known || !(pageExtent() > 0)) return std::nullopt;
    return pixels() / pageExtent();
  }
  bool applyViewportDimension(double viewportDimension) override {
    double old = this->viewportDimension();
    if (_known && old == viewportDimension) return true;
    double page = _known && old > 0 ? pixels() / (old * _fraction) : _page;
    ScrollPosition::applyViewportDimension(viewportDimension);
    _known = true;
    double target = page * pageExtent();
    if (target == pixels()) return true;
    correctPixels(target);
    return false;
  }

 private:
  double _page;
  double _fraction;
  bool _known = false;
};

}  // namespace

PageController::PageController() : PageController(Args{}) {}
PageController::PageController(Args a) : ScrollController(ScrollController::Args{.keepScrollOffset = false}), _pageArgs(a) {}
std::shared_ptr<PageController> PageController::create() { return std::make_shared<PageController>(); }

std::optional<double> PageController::page() const {
  auto* p = dynamic_cast<const PagePosition*>(&position());
  return p ? p->page() : std::nullopt;
}

std::unique_ptr<ScrollPosition> PageController::createScrollPosition(TickerProvider& vsync, ScrollPhysicsRef physics, Axis axis) {
  double start = _pageArgs.initialPage;
  // A view rebuilt (a tab coming back) starts on the page it was on.
  if (_pageArgs.keepPage && _keptPage) start = *_keptPage;
  return std::make_unique<PagePosition>(vsync, std::move(physics), axis, start, _pageArgs.viewportFraction);
}

void PageController::detach(ScrollPosition& position) {
  if (auto* p = dynamic_cast<PagePosition*>(&position); p && _pageArgs.keepPage)
    if (auto page = p->page()) _keptPage = std::round(*page);
  ScrollController::detach(position);
}

void PageController::jumpToPage(int page) {
  for (auto* p : positions())
    if (auto* pp = dynamic_cast<PagePosition*>(p)) pp->jumpTo(page * pp->pageExtent());
}

rt::Future<void> PageController::animateToPage(int page, rt::Duration duration, CurveRef curve) {
  auto& p = dynamic_cast<PagePosition&>(position());
  return p.animateTo(page * p.pageExtent(), duration, std::move(curve));
}

rt::Future<void> PageController::nextPage(rt::Duration duration, CurveRef curve) {
  return animateToPage(int(std::lround(page().value_or(0))) + 1, duration, std::move(curve));
}

rt::Future<void> PageController::previousPage(rt::Duration duration, CurveRef curve) {
  return animateToPage(int(std::lround(page().value_or(0))) - 1, duration, std::move(curve));
}

namespace {

class PageViewState final : public StateOf<PageView> {
 public:
  void initState() override {
    if (!widget().args.controller) _own = PageController::create();
    _lastPage = controller()->initialPage();
  }
  void didUpdateWidget(const Widget&) override {
    if (widget().args.controller) _own.reset();
    else if (!_own) _own = PageController::create();
  }
  WidgetRef build(BuildContext&) override {
    const auto& a = widget().args;
    PageControllerRef c = controller();
    ScrollPhysicsRef physics = a.physics ? a.physics : defaultScrollPhysics();
    if (a.pageSnapping) physics = std::make_shared<const PageScrollPhysics>(physics, c->viewportFraction());
    ListViewport::Args v;
    v.axis = a.scrollDirection;
    v.setItems(a.itemBuilder, a.itemCount, a.children);
    // Pages beside the one in view are not built ahead.
    v.cacheExtent = 0;
    v.clipBehavior = a.clipBehavior;
    double fraction = c->viewportFraction();
    Axis axis = a.scrollDirection;
    return NotificationListener<ScrollUpdateNotification>(
        {.onNotification =
             [this, alive = weak()](const ScrollUpdateNotification& n) {
               if (auto self = alive.lock(); self && mounted()) pageMoved(n);
               return false;
             },
         .child = Scrollable({.axis = axis,
                              .controller = c,
                              .physics = physics,
                              .viewportBuilder = [v, fraction, axis](BuildContext&, ScrollPosition& position) -> WidgetRef {
                                ListViewport::Args args = v;
                                args.position = &position;
                                return LayoutBuilder({.builder = [args, fraction, axis](BuildContext&, const BoxConstraints& c) -> WidgetRef {
                                  ListViewport::Args sized = args;
                                  double extent = axis == Axis::horizontal ? c.maxWidth : c.maxHeight;
                                  sized.layout.itemExtent = extent * fraction;
                                  // Narrower pages sit centred: the page at offset page × page length is in the middle.
                                  double inset = fraction < 1 && std::isfinite(extent) ? extent * (1 - fraction) / 2 : 0.0;
                                  sized.padding = axis == Axis::horizontal ? EdgeInsets::symmetric({.horizontal = inset})
                                                                           : EdgeInsets::symmetric({.vertical = inset});
                                  return ListViewport(std::move(sized));
                                }});
                              }})});
  }

 private:
  PageControllerRef controller() const { return widget().args.controller ? widget().args.controller : _own; }
  void pageMoved(const ScrollUpdateNotification& n) {
    if (n.depth != 0) return;
    double extent = n.metrics.viewportDimension * controller()->viewportFraction();
    if (!(extent > 0)) return;
    int page = int(std::lround(n.metrics.pixels / extent));
    if (page == _lastPage) return;
    _lastPage = page;
    if (widget().args.onPageChanged) widget().args.onPageChanged(page);
  }
  PageControllerRef _own;
  int _lastPage = 0;
};

}  // namespace

std::shared_ptr<State> PageView::createState() const { return std::make_shared<PageViewState>(); }

}  // namespace ui
