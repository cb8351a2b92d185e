#include "platform/ui/animation/animation.h"

namespace ui {

const char* toString(AnimationStatus status) {
  switch (status) {
    case AnimationStatus::dismissed:
      return "dismissed";
    case AnimationStatus::forward:
      return "forward";
    case AnimationStatus::reverse:
      return "reverse";
    case AnimationStatus::completed:
      return "completed";
  }
  return "?";
}

CurvedAnimation::CurvedAnimation(Args a)
    : DerivedAnimation(std::move(a.parent)), curve(a.curve ? std::move(a.curve) : Curves::linear),
      reverseCurve(std::move(a.reverseCurve)) {
  updateCurveDirection(_parent->status());
  // Removed in the destructor, so the raw pointer never dangles.
  _statusListener = _parent->addStatusListener([this](AnimationStatus s) { updateCurveDirection(s); });
}

CurvedAnimation::~CurvedAnimation() { _parent->removeStatusListener(_statusListener); }

void CurvedAnimation::updateCurveDirection(AnimationStatus status) {
  switch (status) {
    case AnimationStatus::dismissed:
    case AnimationStatus::completed:
      _curveDirection.reset();
      break;
    case AnimationStatus::forward:
      if (!_curveDirection) _curveDirection = AnimationStatus::forward;
      break;
    case AnimationStatus::reverse:
      if (!_curveDirection) _curveDirection = AnimationStatus::reverse;
      break;
  }
}

double CurvedAnimation::value() const {
  bool useReverse = reverseCurve && (_curveDirection ? *_curveDirection == AnimationStatus::reverse
                                                     : _parent->status() == AnimationStatus::reverse);
  double t = _parent->value();
  return useReverse ? reverseCurve->transform(t) : curve->transform(t);
}

namespace {
AnimationStatus flip(AnimationStatus s) {
  switch (s) {
    case AnimationStatus::dismissed:
      return AnimationStatus::completed;
    case AnimationStatus::completed:
      return AnimationStatus::dismissed;
    case AnimationStatus::forward:
      return AnimationStatus::reverse;
    case AnimationStatus::reverse:
      return AnimationStatus::forward;
  }
  return s;
}
}  // namespace

AnimationStatus ReverseAnimation::status() const { return flip(_parent->status()); }

ListenerId ReverseAnimation::addStatusListener(AnimationStatusListener listener) {
  return _parent->addStatusListener([listener = std::move(listener)](AnimationStatus s) { listener(flip(s)); });
}

}  // namespace ui
