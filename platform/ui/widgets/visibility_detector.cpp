#include "platform/ui/widgets/visibility_detector.h"

#include <vector>

#include "platform/runtime/timer.h"
#include "platform/ui/rendering/view.h"
#include "platform/ui/scheduler/scheduler.h"

namespace ui {

namespace {

double area(const Rect& r) { return r.isEmpty() ? 0.0 : r.width() * r.height(); }

}  // namespace

VisibilityInfo computeVisibility(const RenderBox& box) {
  VisibilityInfo info;
  if (!box.hasSize()) return info;
  info.size = box.size();
  if (!box.attached()) return info;
  Rect bounds = box.paintBounds();
  Rect visible = bounds;
  bool shown = true;
  const RenderObject* child = &box;
  const RenderObject* root = &box;
  for (const RenderObject* parent = box.parent(); parent; child = parent, parent = parent->parent()) {
    root = parent;
    if (!parent->paintsChild(*child)) shown = false;
    Matrix4 m;
    parent->applyPaintTransform(*child, m);
    bounds = m.transformRect(bounds);
    visible = m.transformRect(visible);
    if (auto clip = parent->describeApproximatePaintClip(*child)) visible = visible.intersect(*clip);
  }
  info.globalBounds = bounds;
  // Only a tree hanging from a view is on a screen; a detached subtree shows nothing.
  auto* view = dynamic_cast<const RenderView*>(root);
  if (!view || !shown) return info;
  visible = visible.intersect(Offset() & view->size());
  if (visible.isEmpty()) return info;
  info.visibleGlobalBounds = visible;
  double whole = area(bounds);
  info.visibleFraction = whole > 0 ? std::clamp(area(visible) / whole, 0.0, 1.0) : 0.0;
  return info;
}

// ---- controller ----

VisibilityDetectorController& VisibilityDetectorController::instance() {
  thread_local VisibilityDetectorController controller;
  return controller;
}

void VisibilityDetectorController::add(RenderVisibilityDetector& detector) {
  _detectors.insert(&detector);
  ensureFrameHook();
}

void VisibilityDetectorController::remove(RenderVisibilityDetector& detector) {
  if (!_detectors.erase(&detector)) return;
  Key id = detector.id();
  auto last = lastKnown(id);
  if (last && *last > 0) {
    VisibilityInfo gone;
    gone.key = detector.key;
    if (detector.hasSize()) gone.size = detector.size();
    // Forgotten now rather than when delivered: a batch dropped with its loop must not leave a stale entry.
    _lastReported.erase(id);
    queue(id, gone, detector.onVisibilityChanged, true);
  }
}

void VisibilityDetectorController::ensureFrameHook() {
  if (!_frameHook.expired()) return;
  auto* scheduler = Scheduler::instance();
  if (!scheduler) return;
  auto token = std::make_shared<int>(0);
  _frameHook = token;
  scheduler->addPostFrameCallback([this, token](rt::Duration) {
    // This closure lives until the frame's callbacks are done: hand the hook over to the next frame now.
    _frameHook.reset();
    measureAll();
    if (_updateInterval <= rt::Duration::zero())
      if (auto batch = _batch.lock()) flush(*batch);
    if (!_detectors.empty()) ensureFrameHook();
  });
}

void VisibilityDetectorController::measureAll() {
  // Copied: a report may add or remove detectors.
  std::vector<RenderVisibilityDetector*> detectors(_detectors.begin(), _detectors.end());
  for (auto* d : detectors) {
    if (!_detectors.count(d)) continue;
    VisibilityInfo info = computeVisibility(*d);
    info.key = d->key;
    Key id = d->id();
    auto last = lastKnown(id);
    // A detector first measured as hidden has nothing to report yet.
    if (last ? *last == info.visibleFraction : info.visibleFraction == 0) continue;
    queue(id, info, d->onVisibilityChanged);
  }
}

std::optional<double> VisibilityDetectorController::lastKnown(const Key& id) const {
  if (auto batch = _batch.lock()) {
    auto it = batch->pending.find(id);
    if (it != batch->pending.end()) return it->second.info.visibleFraction;
  }
  auto it = _lastReported.find(id);
  if (it != _lastReported.end()) return it->second;
  return std::nullopt;
}

void VisibilityDetectorController::queue(const Key& id, VisibilityInfo info, VisibilityChangedCallback callback,
                                         bool removal) {
  auto batch = _batch.lock();
  if (!batch) {
    batch = std::make_shared<Batch>();
    _batch = batch;
    if (_updateInterval > rt::Duration::zero()) {
      if (rt::EventLoop::current()) rt::Timer(_updateInterval, [this, batch] { flush(*batch); });
    } else if (auto* scheduler = Scheduler::instance()) {
      // Removed outside a frame (or before the frame hook ran): delivered at the end of the next frame.
      scheduler->addPostFrameCallback([this, batch](rt::Duration) { flush(*batch); });
    }
  }
  batch->pending[id] = Pending{std::move(info), std::move(callback), removal};
}

void VisibilityDetectorController::flush(Batch& batch) {
  auto pending = std::move(batch.pending);
  batch.pending.clear();
  if (auto current = _batch.lock(); current.get() == &batch) _batch.reset();
  for (auto& [id, p] : pending) {
    auto last = _lastReported.find(id);
    if (!p.removal) {
      if (last != _lastReported.end() && last->second == p.info.visibleFraction) continue;
      if (last == _lastReported.end() && p.info.visibleFraction == 0) continue;
    }
    if (p.info.visibleFraction == 0) _lastReported.erase(id);
    else _lastReported[id] = p.info.visibleFraction;
    if (!p.callback) continue;
    try {
      p.callback(p.info);
    } catch (...) {
      reportFrameworkError(std::current_exception(), "reporting visibility");
    }
  }
}

void VisibilityDetectorController::notifyNow() {
  measureAll();
  if (auto batch = _batch.lock()) flush(*batch);
}

void VisibilityDetectorController::forget(const Key& key) {
  _lastReported.erase(key);
  if (auto batch = _batch.lock()) batch->pending.erase(key);
}

// ---- render object and widget ----

RenderVisibilityDetector::~RenderVisibilityDetector() {
  // A tree torn down whole may drop its render objects without detaching them.
  if (_registered) VisibilityDetectorController::instance().remove(*this);
}

Key RenderVisibilityDetector::id() const { return key ? key : Key::object(_identity); }

void RenderVisibilityDetector::attach(PipelineOwner& owner) {
  RenderProxyBox::attach(owner);
  _registered = true;
  VisibilityDetectorController::instance().add(*this);
}

void RenderVisibilityDetector::detach() {
  if (_registered) {
    _registered = false;
    VisibilityDetectorController::instance().remove(*this);
  }
  RenderProxyBox::detach();
}

std::unique_ptr<RenderObject> VisibilityDetector::createRenderObject(BuildContext&) const {
  auto r = std::make_unique<RenderVisibilityDetector>();
  r->key = key();
  r->onVisibilityChanged = onVisibilityChanged;
  return r;
}

void VisibilityDetector::updateRenderObject(BuildContext&, RenderObject& renderObject) const {
  auto& r = static_cast<RenderVisibilityDetector&>(renderObject);
  r.key = key();
  r.onVisibilityChanged = onVisibilityChanged;
}

}  // namespace ui
