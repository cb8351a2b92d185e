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
    for (auto* d : {&_vertical, &_horizontal, &_pan})
      if (*d) (*d)->dispose();
    if (_doubleTap) _doubleTap->dispose();
  }

  WidgetRef build(BuildContext&) override {
    const auto& a = widget().args;
    HitTestBehavior behavior = a.behavior.value_or(a.child ? HitTestBehavior::deferToChild : HitTestBehavior::translucent);
    WidgetRef result = Listener({.behavior = behavior,
                                 .onPointerDown = guard([this](const PointerEvent& e) { handleDown(e); }),
                                 .child = a.child});
    if (!a.excludeFromSemantics && (a.onTap || a.onLongPress)) {
      result = Semantics({.container = false, .onTap = a.onTap, .onLongPress = a.onLongPress, .child = result});
    }
    return result;
  }

 private:
  void syncRecognizers() {
    syncDrags();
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

  template <class R, class Down, class Start, class Update, class End>
  void syncDrag(std::shared_ptr<DragGestureRecognizer>& r, const Down& down, const Start& start, const Update& update,
                const End& end, const std::function<void()>& cancel) {
    bool wanted = down || start || update || end || cancel;
    if (wanted && !r) r = std::make_shared<R>();
    if (!wanted && r) {
      r->dispose();
      r.reset();
    }
    if (!r) return;
    r->onDown = down;
    r->onStart = start;
    r->onUpdate = update;
    r->onEnd = end;
    r->onCancel = cancel;
    r->dragStartBehavior = widget().args.dragStartBehavior;
  }

  void syncDrags() {
    const auto& a = widget().args;
    bool wantsDoubleTap = a.onDoubleTap || a.onDoubleTapDown || a.onDoubleTapCancel;
    if (wantsDoubleTap && !_doubleTap) _doubleTap = std::make_shared<DoubleTapGestureRecognizer>();
    if (!wantsDoubleTap && _doubleTap) {
      _doubleTap->dispose();
      _doubleTap.reset();
    }
    if (_doubleTap) {
      _doubleTap->onDoubleTapDown = a.onDoubleTapDown;
      _doubleTap->onDoubleTap = a.onDoubleTap;
      _doubleTap->onDoubleTapCancel = a.onDoubleTapCancel;
    }
    syncDrag<VerticalDragGestureRecognizer>(_vertical, a.onVerticalDragDown, a.onVerticalDragStart, a.onVerticalDragUpdate,
                                            a.onVerticalDragEnd, a.onVerticalDragCancel);
    syncDrag<HorizontalDragGestureRecognizer>(_horizontal, a.onHorizontalDragDown, a.onHorizontalDragStart,
                                              a.onHorizontalDragUpdate, a.onHorizontalDragEnd, a.onHorizontalDragCancel);
    syncDrag<PanGestureRecognizer>(_pan, a.onPanDown, a.onPanStart, a.onPanUpdate, a.onPanEnd, a.onPanCancel);
  }

  void handleDown(const PointerEvent& e) {
    // First, so a first tap it gives up (the new touch lands too far away) is decided before the tap
    // recognizer is asked to take the new pointer.
    if (_doubleTap) _doubleTap->addPointer(e);
    if (_tap) _tap->addPointer(e);
    if (_longPress) _longPress->addPointer(e);
    for (auto* d : {&_vertical, &_horizontal, &_pan})
      if (*d) (*d)->addPointer(e);
  }

  std::shared_ptr<TapGestureRecognizer> _tap;
  std::shared_ptr<LongPressGestureRecognizer> _longPress;
  std::shared_ptr<DragGestureRecognizer> _vertical, _horizontal, _pan;
  std::shared_ptr<DoubleTapGestureRecognizer> _doubleTap;
};

}  // namespace

std::shared_ptr<State> GestureDetector::createState() const { return std::make_shared<GestureDetectorState>(); }

}  // namespace ui
