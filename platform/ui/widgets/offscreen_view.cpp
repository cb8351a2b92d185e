#include "platform/ui/widgets/offscreen_view.h"

#include <cmath>

#include "platform/ui/widgets/binding.h"

namespace ui {

namespace {

// Hands the load tracker to the tree below.
class OffscreenLoadsScope final : public InheritedWidget {
 public:
  OffscreenLoadsScope(std::shared_ptr<OffscreenLoads> loads, WidgetRef child)
      : InheritedWidget({}, std::move(child)), loads(std::move(loads)) {}
  std::shared_ptr<OffscreenLoads> loads;
  bool updateShouldNotify(const InheritedWidget& old) const override {
    return static_cast<const OffscreenLoadsScope&>(old).loads != loads;
  }
};

}  // namespace

OffscreenLoads* OffscreenLoads::maybeOf(BuildContext& context) {
  auto* scope = context.getInheritedWidgetOfExactType<OffscreenLoadsScope>();
  return scope ? scope->loads.get() : nullptr;
}

std::vector<rt::Future<void>> OffscreenLoads::pending() {
  std::erase_if(_loads, [](const rt::Future<void>& f) { return f.isCompleted(); });
  return _loads;
}

OffscreenView::OffscreenView(WidgetRef widget, Options options)
    : _options(options), _view(std::make_unique<RenderView>(ViewConfiguration{options.logicalSize, options.devicePixelRatio})) {
  auto flag = _needsFrame;
  _buildOwner.onBuildScheduled = [flag] { *flag = true; };
  _pipeline.onNeedVisualUpdate = [flag] { *flag = true; };
  _pipeline.setRootNode(_view.get());

  MediaQueryData media = options.media;
  media.size = options.logicalSize;
  media.devicePixelRatio = options.devicePixelRatio;
  WidgetRef tree = WidgetsBinding::rootWidget(
      *_view,
      OffscreenLoadsScope(_loads, MediaQuery({.data = media,
                                              .child = Directionality({.textDirection = options.textDirection,
                                                                       .child = std::move(widget)})})));
  _root = WidgetsBinding::mountRoot(_buildOwner, tree);
}

OffscreenView::~OffscreenView() {
  if (_root) WidgetsBinding::unmountRoot(_buildOwner, std::move(_root));
}

void OffscreenView::drawFrame() {
  *_needsFrame = false;
  _buildOwner.buildScope(_root.get());
  _pipeline.flushLayout();
  _pipeline.flushPaint();
  _buildOwner.finalizeTree();
  ++_frames;
}

Image OffscreenView::toImage() const {
  double ratio = _options.devicePixelRatio;
  return _pipeline.lastFrame().toImage(int(std::ceil(_options.logicalSize.width * ratio - 1e-9)),
                                       int(std::ceil(_options.logicalSize.height * ratio - 1e-9)), ratio);
}

}  // namespace ui
