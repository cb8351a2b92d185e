// The save stack's transform and clip bounds, kept beside the backend so both canvases answer getTransform,
// getSaveCount and the clip-bound queries the same way, and so a bad transform is seen before cairo is.
#pragma once

#include <vector>

#include "platform/ui/painting/geometry.h"

namespace ui {

class CanvasStateStack {
 public:
  explicit CanvasStateStack(Rect rootBounds = Rect::largest()) { _stack.push_back({Matrix4(), rootBounds, false}); }

  void push(bool isLayer) { _stack.push_back({_stack.back().matrix, _stack.back().rootClip, isLayer}); }
  // False at the root (nothing to pop). wasLayer tells whether the popped entry was a layer.
  bool pop(bool* wasLayer = nullptr) {
    if (_stack.size() <= 1) return false;
    if (wasLayer) *wasLayer = _stack.back().isLayer;
    _stack.pop_back();
    return true;
  }
  int saveCount() const { return int(_stack.size()); }

  const Matrix4& matrix() const { return _stack.back().matrix; }
  void concat(const Matrix4& m) { _stack.back().matrix.multiply(m); }

  // A transform cairo can hold: finite, invertible in 2D and not so close to singular that its inverse overflows.
  static bool usable(const Matrix4& m) {
    if (!m.isFinite()) return false;
    double det = m.determinant2D();
    return std::isfinite(det) && std::abs(det) > 1e-24;
  }
  bool transformUsable() const { return usable(matrix()); }

  // Narrows the clip bounds by a local rect under the current transform.
  void clipLocal(const Rect& local) {
    Entry& e = _stack.back();
    if (!transformUsable() || local.hasNaN()) {
      e.rootClip = Rect::zero();
      return;
    }
    e.rootClip = e.rootClip.intersect(e.matrix.transformRect(local));
    if (e.rootClip.isEmpty()) e.rootClip = Rect::zero();
  }
  Rect rootClipBounds() const { return _stack.back().rootClip; }
  Rect localClipBounds() const {
    const Entry& e = _stack.back();
    if (e.rootClip.isEmpty()) return Rect::zero();
    auto r = e.matrix.inverseTransformRect(e.rootClip);
    return r ? *r : Rect::zero();
  }

 private:
  struct Entry {
    Matrix4 matrix;
    Rect rootClip;
    bool isLayer;
  };
  std::vector<Entry> _stack;
};

}  // namespace ui
