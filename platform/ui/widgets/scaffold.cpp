#include "platform/ui/widgets/scaffold.h"

#include <algorithm>

#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/media_query.h"
#include "platform/ui/widgets/theme.h"

namespace ui {

namespace {

class ScaffoldLayout final : public MultiChildRenderObjectWidget {
 public:
  ScaffoldLayout(double bottomInset, Widgets children) : MultiChildRenderObjectWidget({}, std::move(children)), bottomInset(bottomInset) {}
  double bottomInset;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override {
    auto r = std::make_unique<RenderScaffoldLayout>();
    updateRenderObject(context, *r);
    return r;
  }
  void updateRenderObject(BuildContext&, RenderObject& ro) const override {
    auto& r = static_cast<RenderScaffoldLayout&>(ro);
    if (r.bottomInset != bottomInset) {
      r.bottomInset = bottomInset;
      r.markNeedsLayout();
    }
  }
};

}  // namespace

void RenderScaffoldLayout::performLayout() {
  Size full = constraints().biggest();
  if (!full.isFinite()) full = constraints().smallest();
  setSize(full);
  const auto& kids = children();
  if (kids.size() < 4) return;
  RenderBox& body = *kids[0];
  RenderBox& appBar = *kids[1];
  RenderBox& bottomBar = *kids[2];
  RenderBox& fab = *kids[3];
  BoxConstraints fullWidth{full.width, full.width, 0, full.height};

  appBar.layout(fullWidth, true);
  setChildOffset(appBar, Offset(0, 0));
  double top = appBar.size().height;

  bottomBar.layout(fullWidth, true);
  double bottomBarHeight = bottomBar.size().height;
  setChildOffset(bottomBar, Offset(0, full.height - bottomBarHeight));

  double contentBottom = std::max(0.0, full.height - std::max(bottomBarHeight, bottomInset));
  body.layout(BoxConstraints::tight(Size(full.width, std::max(0.0, contentBottom - top))), true);
  setChildOffset(body, Offset(0, top));

  fab.layout(BoxConstraints::loose(full), true);
  Size f = fab.size();
  double fabTop = contentBottom - f.height - (f.height > 0 ? kFloatingButtonMargin : 0);
  setChildOffset(fab, Offset(full.width - f.width - (f.width > 0 ? kFloatingButtonMargin : 0), std::max(top, fabTop)));
}

WidgetRef Scaffold::build(BuildContext& context) const {
  const MediaQueryData& media = MediaQuery::of(context);
  bool hasAppBar = static_cast<bool>(args.appBar);
  bool hasBottomBar = static_cast<bool>(args.bottomNavigationBar);
  // The body does not pad again for what the bars and the resize already keep it clear of.
  MediaQueryData bodyData = media.removePadding(false, hasAppBar, false, hasBottomBar);
  if (args.resizeToAvoidBottomInset) bodyData = bodyData.removeViewInsets(false, false, false, true);
  WidgetRef body = args.body ? WidgetRef(MediaQuery({.data = bodyData, .child = args.body})) : WidgetRef(SizedBox::shrink());
  double inset = args.resizeToAvoidBottomInset ? media.viewInsets.bottom : 0;
  auto orEmpty = [](const WidgetRef& w) { return w ? w : WidgetRef(SizedBox::shrink()); };
  return ColoredBox({.color = args.backgroundColor.value_or(Theme::of(context).scaffoldBackgroundColor),
                     .child = ScaffoldLayout(inset, {body, orEmpty(args.appBar), orEmpty(args.bottomNavigationBar),
                                                     orEmpty(args.floatingActionButton)})});
}

}  // namespace ui
