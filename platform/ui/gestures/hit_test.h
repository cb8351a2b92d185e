// Hit testing: the path of targets under a point, innermost first, each with the transform from global to
// its own coordinates. Entries hold a liveness token, so an event is never delivered to a target destroyed
// after the hit test (a tap that rebuilds the screen under the finger).
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/gestures/events.h"
#include "platform/ui/painting/geometry.h"

namespace ui {

class HitTestEntry;

class HitTestTarget {
 public:
  virtual ~HitTestTarget() { *_alive = false; }
  virtual void handleEvent(const PointerEvent& event, const HitTestEntry& entry) = 0;
  std::weak_ptr<bool> aliveToken() const { return _alive; }

 private:
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

class HitTestEntry {
 public:
  HitTestEntry(HitTestTarget* target, std::optional<Matrix4> transform)
      : _target(target), _alive(target->aliveToken()), _transform(std::move(transform)) {}
  // Null once the target is gone.
  HitTestTarget* target() const {
    auto a = _alive.lock();
    return a && *a ? _target : nullptr;
  }
  const std::optional<Matrix4>& transform() const { return _transform; }

 private:
  HitTestTarget* _target;
  std::weak_ptr<bool> _alive;
  std::optional<Matrix4> _transform;
};

class HitTestResult {
 public:
  const std::vector<HitTestEntry>& path() const { return _path; }
  void add(HitTestTarget* target) { _path.emplace_back(target, currentTransform()); }

  // Children are tested in their own coordinates: these push the child-to-parent step and pop it after.
  void pushOffset(Offset offset) { pushTransform(Matrix4::translationValues(-offset.dx, -offset.dy)); }
  // `globalToLocalStep` maps the parent's coordinates to the child's.
  void pushTransform(const Matrix4& parentToChild) {
    Matrix4 top = currentTransform().value_or(Matrix4());
    _transforms.push_back(parentToChild * top);
  }
  void popTransform() { _transforms.pop_back(); }
  std::optional<Matrix4> currentTransform() const {
    if (_transforms.empty()) return std::nullopt;
    return _transforms.back();
  }

 private:
  std::vector<HitTestEntry> _path;
  std::vector<Matrix4> _transforms;
};

}  // namespace ui
