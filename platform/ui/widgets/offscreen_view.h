// Renders a widget tree that is never shown: its own build owner, pipeline and root view at a chosen logical
// size and pixel ratio, drawn in rounds the owner pumps, then read back as pixels or PNG bytes. It does not
// become the thread's binding, so the app on screen keeps its scheduler, gestures and frames meanwhile.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/runtime/future.h"
#include "platform/ui/painting/image.h"
#include "platform/ui/rendering/view.h"
#include "platform/ui/widgets/framework.h"
#include "platform/ui/widgets/media_query.h"

namespace ui {

// Loads that an off-screen capture should wait for (a picture fetching its file, an image decoding): widgets
// below an off-screen view register them here, through OffscreenLoads::maybeOf(context).
class OffscreenLoads {
 public:
  // The tracker of the off-screen view this context renders in; null on screen.
  static OffscreenLoads* maybeOf(BuildContext& context);
  void track(rt::Future<void> load) { _loads.push_back(std::move(load)); }
  // The loads registered and not finished yet.
  std::vector<rt::Future<void>> pending();

 private:
  std::vector<rt::Future<void>> _loads;
};

class OffscreenView {
 public:
  struct Options {
    Size logicalSize = Size(375, 812);
    double devicePixelRatio = 1.0;
    // The screen data the tree sees; its size and pixel ratio are replaced by the two above. The defaults are
    // what a capture wants: light brightness, no text scaling, no insets.
    MediaQueryData media;
    TextDirection textDirection = TextDirection::ltr;
  };
  OffscreenView(WidgetRef widget, Options options);
  ~OffscreenView();
  OffscreenView(const OffscreenView&) = delete;
  OffscreenView& operator=(const OffscreenView&) = delete;

  // Builds what is dirty, lays out and paints. Layout and paint errors are thrown to the caller.
  void drawFrame();
  // Whether something changed since the last frame (a rebuild, relayout or repaint was asked for).
  bool needsFrame() const { return *_needsFrame; }
  int frameCount() const { return _frames; }
  OffscreenLoads& loads() { return *_loads; }
  Element* rootElement() const { return _root.get(); }
  RenderView& renderView() { return *_view; }

  // The last frame in device pixels (logical size × pixel ratio, rounded up).
  Image toImage() const;
  std::vector<uint8_t> toPng() const { return toImage().encodePng(); }

 private:
  Options _options;
  BuildOwner _buildOwner;
  PipelineOwner _pipeline;
  std::unique_ptr<RenderView> _view;
  std::shared_ptr<OffscreenLoads> _loads = std::make_shared<OffscreenLoads>();
  std::unique_ptr<Element> _root;
  // Shared with the owners' callbacks, which may be called while the view is being torn down.
  std::shared_ptr<bool> _needsFrame = std::make_shared<bool>(true);
  int _frames = 0;
};

}  // namespace ui
