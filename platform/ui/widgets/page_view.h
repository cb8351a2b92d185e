// Pages that scroll one at a time: PageView snaps to whole pages after a drag or fling, and a PageController
// reads the current page and jumps or animates to another.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/ui/widgets/list_view.h"

namespace ui {

class PageController : public ScrollController {
 public:
  struct Args {
    int initialPage = 0;
    // Each page's share of the viewport along the axis; narrower pages are centred, with their neighbours in
    // view on either side.
    double viewportFraction = 1.0;
    // Remembers the page when the view goes and comes back.
    bool keepPage = true;
  };
  PageController();
  explicit PageController(Args a);
  static std::shared_ptr<PageController> create();
  static std::shared_ptr<PageController> create(Args a) { return std::make_shared<PageController>(a); }

  int initialPage() const { return _pageArgs.initialPage; }
  double viewportFraction() const { return _pageArgs.viewportFraction; }
  // The fractional page on screen (1.5: half way between the second and third), or nothing before layout.
  std::optional<double> page() const;
  void jumpToPage(int page);
  rt::Future<void> animateToPage(int page, rt::Duration duration, CurveRef curve = nullptr);
  rt::Future<void> nextPage(rt::Duration duration, CurveRef curve = nullptr);
  rt::Future<void> previousPage(rt::Duration duration, CurveRef curve = nullptr);

  std::unique_ptr<ScrollPosition> createScrollPosition(TickerProvider& vsync, ScrollPhysicsRef physics, Axis axis) override;
  void detach(ScrollPosition& position) override;

 private:
  Args _pageArgs;
  std::optional<double> _keptPage;
};

using PageControllerRef = std::shared_ptr<PageController>;

class PageView : public StatefulWidget {
 public:
  struct Args {
    Key key;
    Axis scrollDirection = Axis::horizontal;
    Clip clipBehavior = Clip::hardEdge;
    // Null: the view makes its own.
    PageControllerRef controller;
    // Applied under the page snapping (which pageSnapping: false leaves out).
    ScrollPhysicsRef physics;
    bool pageSnapping = true;
    std::function<void(int)> onPageChanged;
    std::optional<int> itemCount;
    IndexedWidgetBuilder itemBuilder;
    Widgets children;
  };
  explicit PageView(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  static PageView builder(Args a) { return PageView(std::move(a)); }
  Args args;
  std::shared_ptr<State> createState() const override;
};

}  // namespace ui
