// Ties the layers together for one view: the frame scheduler, pointer routing and gesture arena, the render
// tree (pipeline owner and root view), the element tree (build owner and root element) and the platform's
// screen data, which reaches widgets through a MediaQuery at the root. Each frame builds dirty elements, lays
// out, records the frame's picture, unmounts what was removed, then runs post-frame callbacks.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/change_notifier.h"
#include "platform/ui/gestures/binding.h"
#include "platform/ui/rendering/view.h"
#include "platform/ui/scheduler/scheduler.h"
#include "platform/ui/services/keyboard.h"
#include "platform/ui/widgets/framework.h"
#include "platform/ui/widgets/media_query.h"

namespace ui {

class WidgetsBinding {
 public:
  struct Options {
    MediaQueryData platform;
    // False: frames run only when the owner calls drawFrame / the scheduler's handleFrame (tests).
    bool automaticFrames = true;
    // Each frame also rasterises into a retained device surface (compositor()), redrawing only the damage.
    bool composite = false;
    // The old path (every frame re-recorded and rasterised whole); unset: DIRERA_FULL_REPAINT=1 decides.
    std::optional<bool> fullRepaint;
  };
  explicit WidgetsBinding(Options options);
  WidgetsBinding() : WidgetsBinding(Options{}) {}
  ~WidgetsBinding();
  WidgetsBinding(const WidgetsBinding&) = delete;
  WidgetsBinding& operator=(const WidgetsBinding&) = delete;

  // The binding of this thread (the one constructed last on it), or null.
  static WidgetsBinding* instance();

  // Shows `app` (replacing what was shown) and schedules a frame.
  void runApp(WidgetRef app);
  // Runs one frame now.
  void drawFrame();

  // The platform's screen data; changing it rebuilds whatever reads the affected parts.
  const MediaQueryData& platformData() const { return _platform->value(); }
  void setPlatformData(const MediaQueryData& data);

  void handlePointerEvent(const PointerEvent& event);
  // Gives a key event to the keyboard's handlers; a system-back key nobody handled pops the current route
  // (never the last one). True when something handled it.
  bool handleKeyEvent(const KeyEvent& event);
  HardwareKeyboard& keyboard() { return _keyboard; }
  void addPostFrameCallback(FrameCallback callback) { _scheduler.addPostFrameCallback(std::move(callback)); }
  // Runs once after the first frame is drawn (at once when it already was).
  void addFirstFrameCallback(std::function<void()> callback);
  bool firstFrameDrawn() const { return _firstFrameDrawn; }

  // Frame timings (see FrameTiming), delivered in batches.
  int addTimingsCallback(TimingsCallback callback) { return _scheduler.addTimingsCallback(std::move(callback)); }
  void removeTimingsCallback(int id) { _scheduler.removeTimingsCallback(id); }
  // What turns each drawn frame's layers into pixels (a window's compositor), run at the end of drawFrame
  // and timed as the frame's raster phase. Without one, nothing rasterises and the raster phase is empty.
  void setRasterizer(std::function<void()> rasterizer) { _rasterizer = std::move(rasterizer); }

  Scheduler& scheduler() { return _scheduler; }
  GestureBinding& gestures() { return _gestures; }
  PipelineOwner& pipelineOwner() { return _pipeline; }
  BuildOwner& buildOwner() { return _buildOwner; }
  RenderView& renderView() { return *_renderView; }
  Element* rootElement() const { return _root.get(); }
  // The picture of the last drawn frame (logical pixels).
  const Picture& lastFrame() const { return _pipeline.lastFrame(); }
  // The retained device surface frames are composited onto (null unless Options::composite or
  // setCompositing(true)); the device rectangles the last frame redrew, empty when it presented nothing.
  LayerCompositor* compositor() const { return _compositor.get(); }
  void setCompositing(bool on);
  const std::vector<PixelRect>& lastPresentedDamage() const { return _presented; }
  SemanticsNode semanticsTree() const { return buildSemanticsTree(*_renderView); }
  // What a screen reader does: runs the action of the node with this id in the current semantics tree.
  bool performSemanticsAction(int nodeId, SemanticsAction action) const {
    return ui::performSemanticsAction(semanticsTree(), nodeId, action);
  }

  // An element tree over a render view, the binding's own or an off-screen one: the root widget that adopts
  // `view` above `child`; mounting it as the root `owner` builds; unmounting it (disposing every state) before
  // the view goes.
  static WidgetRef rootWidget(RenderView& view, WidgetRef child);
  static std::unique_ptr<Element> mountRoot(BuildOwner& owner, const WidgetRef& root);
  static void unmountRoot(BuildOwner& owner, std::unique_ptr<Element> root);

 private:
  void teardown();

  WidgetsBinding* _previous = nullptr;
  Scheduler _scheduler;
  GestureBinding _gestures;
  HardwareKeyboard _keyboard;
  PipelineOwner _pipeline;
  BuildOwner _buildOwner;
  std::unique_ptr<RenderView> _renderView;
  std::shared_ptr<ValueNotifier<MediaQueryData>> _platform;
  std::unique_ptr<Element> _root;
  std::function<void()> _rasterizer;
  std::unique_ptr<LayerCompositor> _compositor;
  std::vector<PixelRect> _presented;
  bool _firstFrameDrawn = false;
  std::vector<std::function<void()>> _firstFrameCallbacks;
};

}  // namespace ui
