#include "platform/ui/widgets/gesture_detector.h"

#include "platform/ui/widgets/basic.h"

namespace ui {

namespace {

class GestureDetectorState final : public StateOf<GestureDetector> {
 public:
  void initState() override { syncRecognizers(); }
  void didUpdateWidget(const Widget&) override { syncRecognizers(); }
  void dispose() override {
    if (_tap) _tap->dispose();
    if (_longPress) _longPress->dispose();
  }

  WidgetRef build(BuildContext&) override {
    const auto& a = widget().args;
    HitTestBehavior behavior = a.behavior.value_or(a.child ? HitTestBehavior::deferToChild : HitTestBehavior::translucent);
    WidgetRef result = Listener({.onPointerDown = guard([this](const PointerEvent& e) { handleDown(e); }),
                                 .behavior = behavior,
                                 .child = a.child});
    if (!a.excludeFromSemantics && (a.onTap || a.onLongPress)) {
      result = Semantics({.container = false, .onTap = a.onTap, .onLongPress = a.onLongPress, .child = result});
    }
    return result;
  }

 private:
  void syncRecognizers() {
    const auto& a = widget().args;
    bool wantsTap = a.onTap || a.onTapDown || a.onTapUp || a.onTapCancel;
    bool wantsLongPress = a.onLongPress || a.onLongPressStart || a.onLongPressEnd || a.onLongPressUp;
    if (wantsTap && !_tap) _tap = std::make_shared<TapGestureRecognizer>();
    if (!wantsTap && _tap) {
      _tap->dispose();
      _tap.reset();
    }
    if (wantsLongPress && !_longPress) _longPress = std::make_shared<LongPressGestureRecognizer>();
    if (!wantsLongPress && _longPress) {
      _longPress->dispose();
      _longPress.reset();
    }
    if (_tap) {
      _tap->onTapDown = a.onTapDown;
      _tap->onTapUp = a.onTapUp;
      _tap->onTap = a.onTap;
      _tap->onTapCancel = a.onTapCancel;
    }
    if (_longPress) {
      _longPress->onLongPress = a.onLongPress;
      _longPress->onLongPressStart = a.onLongPressStart;
      _longPress->onLongPressEnd = a.onLongPressEnd;
      _longPress->onLongPressUp = a.onLongPressUp;
    }
  }

  void handleDown(const PointerEvent& e) {
    if (_tap) _tap->addPointer(e);
    if (_longPress) _longPress->addPointer(e);
  }

  std::shared_ptr<TapGestureRecognizer> _tap;
  std::shared_ptr<LongPressGestureRecognizer> _longPress;
};

}  // namespace

std::shared_ptr<State> GestureDetector::createState() const { return std::make_shared<GestureDetectorState>(); }

}  // namespace ui
