// The screen frame: an app bar slot on top, the body between, a bottom bar at the bottom and a floating button
// above the bottom bar's right end. With resizeToAvoidBottomInset the body (and the floating button) end above
// the keyboard, as the media query's view insets tell; the bottom bar stays under the keyboard. The background
// is the theme's unless one is given.
#pragma once

#include <optional>

#include "platform/ui/painting/color.h"
#include "platform/ui/rendering/render_box.h"
#include "platform/ui/widgets/framework.h"

namespace ui {

class Scaffold : public StatelessWidget {
 public:
  struct Args {
    Key key;
    // Default: the theme's scaffold background.
    std::optional<Color> backgroundColor;
    bool resizeToAvoidBottomInset = true;
    WidgetRef appBar;
    WidgetRef body;
    WidgetRef bottomNavigationBar;
    WidgetRef floatingActionButton;
  };
  explicit Scaffold(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  WidgetRef build(BuildContext& context) const override;
};

// Lays out the scaffold's four slots: children are body, app bar, bottom bar, floating button (in paint order).
class RenderScaffoldLayout : public ContainerRenderBox<BoxParentData> {
 public:
  // The part of the bottom the body must keep clear of (the keyboard), when resizing for it.
  double bottomInset = 0;
  static constexpr double kFloatingButtonMargin = 16;

  void performLayout() override;
  bool hitTestChildren(HitTestResult& result, Offset position) override { return defaultHitTestChildren(result, position); }
  void paint(PaintingContext& context, Offset offset) override { defaultPaint(context, offset); }
};

}  // namespace ui
