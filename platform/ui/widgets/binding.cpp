#include "platform/ui/widgets/binding.h"

#include "platform/ui/widgets/navigator.h"

#include <algorithm>
#include <exception>

#include "platform/runtime/clock.h"

namespace ui {

namespace {

thread_local WidgetsBinding* tCurrent = nullptr;

// The root of an element tree: adopts the render view it shows in.
class RootWidget final : public SingleChildRenderObjectWidget {
 public:
  RootWidget(RenderView* view, WidgetRef child) : SingleChildRenderObjectWidget({}, std::move(child)), view(view) {}
  RenderView* view;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override { return nullptr; }
  std::unique_ptr<Element> createElement() const override;
};

class RootElement final : public SingleChildRenderObjectElement {
 public:
  void mount(Element* parent, Slot slot) override {
    adoptExternalRenderObject(static_cast<const RootWidget&>(widget()).view);
    SingleChildRenderObjectElement::mount(parent, slot);
  }
};

std::unique_ptr<Element> RootWidget::createElement() const { return std::make_unique<RootElement>(); }

// Provides the platform's screen data to the app and rebuilds when it changes.
UI_STATEFUL_WIDGET(PlatformMediaQuery, {
  std::shared_ptr<ValueNotifier<MediaQueryData>> data;
  WidgetRef child;
});

class PlatformMediaQueryState final : public StateOf<PlatformMediaQuery> {
 public:
  void initState() override {
    _listener = widget().args.data->addListener(guard([this] { setState(); }));
  }
  void dispose() override { widget().args.data->removeListener(_listener); }
  WidgetRef build(BuildContext&) override { return MediaQuery({.data = widget().args.data->value(), .child = widget().args.child}); }

 private:
  ListenerId _listener = 0;
};

UI_CREATE_STATE(PlatformMediaQuery)

}  // namespace

WidgetsBinding::WidgetsBinding(Options options)
    : _previous(tCurrent),
      _scheduler(options.automaticFrames),
      _renderView(std::make_unique<RenderView>(ViewConfiguration{options.platform.size, options.platform.devicePixelRatio})),
      _platform(std::make_shared<ValueNotifier<MediaQueryData>>(options.platform)) {
  tCurrent = this;
  if (options.fullRepaint) _pipeline.fullRepaint = *options.fullRepaint;
  if (options.composite) _compositor = std::make_unique<LayerCompositor>();
  _buildOwner.onBuildScheduled = [this] { _scheduler.scheduleFrame(); };
  _pipeline.onNeedVisualUpdate = [this] { _scheduler.scheduleFrame(); };
  _pipeline.setRootNode(_renderView.get());
  _gestures.hitTestRoot = [this](HitTestResult& result, Offset position) { _renderView->hitTest(result, position); };
  _scheduler.addPersistentFrameCallback([this](rt::Duration) { drawFrame(); });
}

WidgetsBinding::~WidgetsBinding() {
  teardown();
  if (tCurrent == this) tCurrent = _previous;
}

void WidgetsBinding::teardown() {
  if (_root) unmountRoot(_buildOwner, std::move(_root));
}

WidgetRef WidgetsBinding::rootWidget(RenderView& view, WidgetRef child) { return RootWidget(&view, std::move(child)); }

std::unique_ptr<Element> WidgetsBinding::mountRoot(BuildOwner& owner, const WidgetRef& root) {
  std::unique_ptr<Element> element = createElementFor(root);
  element->_owner = &owner;
  owner.buildScope(element.get(), [&] { element->mount(nullptr, Slot{}); });
  return element;
}

void WidgetsBinding::unmountRoot(BuildOwner& owner, std::unique_ptr<Element> root) {
  root->detachRenderObject();
  owner.addInactiveForTeardown(std::move(root));
  owner.finalizeTree();
}

WidgetsBinding* WidgetsBinding::instance() { return tCurrent; }

void WidgetsBinding::runApp(WidgetRef app) {
  WidgetRef wrapped = rootWidget(*_renderView, PlatformMediaQuery({.data = _platform, .child = std::move(app)}));
  if (_root) _buildOwner.buildScope(_root.get(), [&] { _root->update(wrapped); });
  else _root = mountRoot(_buildOwner, wrapped);
  _scheduler.scheduleFrame();
}

void WidgetsBinding::setPlatformData(const MediaQueryData& data) {
  _renderView->setConfiguration({data.size, data.devicePixelRatio});
  _platform->setValue(data);
}

void WidgetsBinding::drawFrame() {
  FrameTiming timing;
  timing.buildStart = rt::clock().monotonicMicros();
  // Drawn outside the scheduler's frame (a direct call), the frame begins here.
  timing.vsyncStart = _scheduler.phase() == SchedulerPhase::persistentCallbacks
                          ? std::min(_scheduler.frameStartMicros(), timing.buildStart)
                          : timing.buildStart;
  if (_root) _buildOwner.buildScope(_root.get());
  try {
    _pipeline.flushLayout();
  } catch (...) {
    reportFrameworkError(std::current_exception(), "laying out");
  }
  try {
    _pipeline.flushPaint();
  } catch (...) {
    reportFrameworkError(std::current_exception(), "painting");
  }
  timing.buildFinish = timing.rasterStart = rt::clock().monotonicMicros();
  _presented = _pipeline.lastDamage();
  try {
    if (_compositor && _pipeline.rootLayer()) {
      PixelRect s = _pipeline.surfaceRect();
      _presented = _compositor->composite(*_pipeline.rootLayer(), s.width(), s.height(), _pipeline.lastDamage());
    }
    if (_rasterizer) _rasterizer();
  } catch (...) {
    reportFrameworkError(std::current_exception(), "rasterising");
  }
  timing.rasterFinish = rt::clock().monotonicMicros();
  // Elements removed this frame go after the frame is drawn: their layers were still in its tree.
  _buildOwner.finalizeTree();
  _scheduler.reportTiming(timing);
  if (!_firstFrameDrawn && _root) {
    _firstFrameDrawn = true;
    auto callbacks = std::move(_firstFrameCallbacks);
    _firstFrameCallbacks.clear();
    for (auto& cb : callbacks) _scheduler.addPostFrameCallback([cb](rt::Duration) { cb(); });
  }
}

void WidgetsBinding::setCompositing(bool on) {
  if (on && !_compositor) _compositor = std::make_unique<LayerCompositor>();
  if (!on) _compositor.reset();
}

void WidgetsBinding::addFirstFrameCallback(std::function<void()> callback) {
  if (_firstFrameDrawn) callback();
  else _firstFrameCallbacks.push_back(std::move(callback));
}

void WidgetsBinding::handlePointerEvent(const PointerEvent& event) { _gestures.handlePointerEvent(event); }

bool WidgetsBinding::handleKeyEvent(const KeyEvent& event) {
  if (_keyboard.handleKeyEvent(event)) return true;
  if (!isSystemBackKey(event)) return false;
  rt::unawaited(Navigator::handleSystemBack());
  return true;
}

}  // namespace ui
