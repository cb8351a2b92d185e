// A wrapper that reports which fraction (0..1) of its child is visible on screen, some time after layout,
// scrolling or a route change moved it, and a final 0 when it leaves the tree.
#pragma once

#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "platform/runtime/duration.h"
#include "platform/ui/rendering/proxy_box.h"
#include "platform/ui/widgets/framework.h"

namespace ui {

struct VisibilityInfo {
  Key key;
  // The child's own size (local, untransformed).
  Size size;
  // Where the child is on screen, and the part of that left after the ancestors' clips and the screen's edges
  // (global logical pixels; empty when nothing shows).
  Rect globalBounds;
  Rect visibleGlobalBounds;
  // Visible area over the whole area on screen; 0 for a child of no area.
  double visibleFraction = 0;
};

// The callback may run after its widget was removed (the final 0): a callback that reaches a State checks a
// weak handle first (State::guard).
using VisibilityChangedCallback = std::function<void(const VisibilityInfo&)>;

// Where a render box shows on screen: its paint bounds carried up through each ancestor's paint transform,
// cut by each ancestor's clip (describeApproximatePaintClip) and by the root's screen rectangle; nothing
// shows when an ancestor does not paint it (paintsChild: offstage, transparent, an indexed stack's other
// children) or when it is not in a laid-out tree. Scroll viewports and routes take part through those hooks.
VisibilityInfo computeVisibility(const RenderBox& box);

class RenderVisibilityDetector;

// Collects the detectors, measures them after every frame and batches the reports: changes are delivered
// `updateInterval` after the first change of a batch (at the end of the frame when it is zero), one report
// per detector with its latest fraction, and only when that differs from the one it last reported.
class VisibilityDetectorController {
 public:
  // The controller of this thread.
  static VisibilityDetectorController& instance();

  // 500 ms, as the platform's own detector batches; tests set zero to get reports at the end of each frame.
  rt::Duration updateInterval() const { return _updateInterval; }
  void setUpdateInterval(rt::Duration interval) { _updateInterval = interval; }
  // Measures every detector and delivers what changed at once, without waiting for the batch.
  void notifyNow();
  // Forgets what the detector with this key reported last, so its next measure reports even when unchanged.
  void forget(const Key& key);
  size_t detectorCount() const { return _detectors.size(); }

 private:
  friend class RenderVisibilityDetector;
  struct Pending {
    VisibilityInfo info;
    VisibilityChangedCallback callback;
    bool removal = false;
  };
  struct Batch {
    std::unordered_map<Key, Pending, KeyHash> pending;
  };

  void add(RenderVisibilityDetector& detector);
  void remove(RenderVisibilityDetector& detector);
  void measureAll();
  void queue(const Key& id, VisibilityInfo info, VisibilityChangedCallback callback, bool removal = false);
  void flush(Batch& batch);
  void ensureFrameHook();
  std::optional<double> lastKnown(const Key& id) const;

  rt::Duration _updateInterval = rt::Duration::milliseconds(500);
  std::unordered_set<RenderVisibilityDetector*> _detectors;
  std::unordered_map<Key, double, KeyHash> _lastReported;
  // The batch is owned by the timer (or frame callback) that delivers it, so a loop torn down with its tree
  // takes its undelivered reports with it instead of calling into a later test's or window's objects.
  std::weak_ptr<Batch> _batch;
  std::weak_ptr<int> _frameHook;
};

class RenderVisibilityDetector : public RenderProxyBox {
 public:
  RenderVisibilityDetector() = default;
  ~RenderVisibilityDetector() override;
  Key key;
  VisibilityChangedCallback onVisibilityChanged;
  // The key reports are filed under: the widget's key, else this object.
  Key id() const;
  void attach(PipelineOwner& owner) override;
  void detach() override;

 private:
  std::shared_ptr<int> _identity = std::make_shared<int>(0);
  bool _registered = false;
};

class VisibilityDetector : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    // Identifies the tracked area across rebuilds; keep it unique among detectors shown together.
    Key key;
    VisibilityChangedCallback onVisibilityChanged;
    WidgetRef child;
  };
  explicit VisibilityDetector(Args a)
      : SingleChildRenderObjectWidget(a.key, std::move(a.child)), onVisibilityChanged(std::move(a.onVisibilityChanged)) {}
  VisibilityChangedCallback onVisibilityChanged;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override;
  void updateRenderObject(BuildContext& context, RenderObject& renderObject) const override;
};

}  // namespace ui
