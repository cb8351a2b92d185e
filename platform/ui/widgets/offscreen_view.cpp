#include "platform/ui/widgets/offscreen_view.h"

#include <cmath>

namespace ui {

namespace {

// The root of an off-screen element tree: adopts the view's render view.
class OffscreenRootWidget final : public SingleChildRenderObjectWidget {
 public:
  OffscreenRootWidget(RenderView* view, WidgetRef child) : SingleChildRenderObjectWidget({}, std::move(child)), view(view) {}
  RenderView* view;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override { return nullptr; }
  std::unique_ptr<Element> createElement() const override;
};

class OffscreenRootElement final : public SingleChildRenderObjectElement {
 public:
  void mount(Element* parent, Slot slot) override {
    adoptExternalRenderObject(static_cast<const OffscreenRootWidget&>(widget()).view);
    SingleChildRenderObjectElement::mount(parent, slot);
  }
};

std::unique_ptr<Element> OffscreenRootWidget::createElement() const { return std::make_unique<OffscreenRootElement>(); }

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
  WidgetRef tree = OffscreenRootWidget(
      _view.get(),
      OffscreenLoadsScope(_loads, MediaQuery({.data = media,
                                              .child = Directionality({.textDirection = options.textDirection,
                                                                       .child = std::move(widget)})})));
  _root = createElementFor(tree);
  _root->_owner = &_buildOwner;
  _buildOwner.buildScope(_root.get(), [&] { _root->mount(nullptr, Slot{}); });
}

OffscreenView::~OffscreenView() {
  if (!_root) return;
  // Unmount everything (disposing states) before the render view goes.
  std::unique_ptr<Element> root = std::move(_root);
  root->detachRenderObject();
  _buildOwner.addInactiveForTeardown(std::move(root));
  _buildOwner.finalizeTree();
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
