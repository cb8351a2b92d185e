#include "platform/ui/widgets/drag_target.h"

#include <algorithm>

#include "platform/runtime/timer.h"
#include "platform/ui/gestures/binding.h"
#include "platform/ui/gestures/velocity_tracker.h"
#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/overlay.h"

namespace ui {

// ---- drag layer ----

std::shared_ptr<State> DragLayer::createState() const { return std::make_shared<DragLayerState>(); }

DragLayerState* DragLayerState::maybeOf(BuildContext& context) { return context.findAncestorStateOfType<DragLayerState>(); }

int DragLayerState::insert(EntryBuilder builder, GlobalPosition position) {
  int id = _nextId++;
  setState([&] { _entries.push_back({id, std::move(builder), std::move(position)}); });
  return id;
}

void DragLayerState::markNeedsBuild(int id) {
  if (std::any_of(_entries.begin(), _entries.end(), [id](const Entry& e) { return e.id == id; })) setState();
}

void DragLayerState::remove(int id) {
  auto it = std::find_if(_entries.begin(), _entries.end(), [id](const Entry& e) { return e.id == id; });
  if (it != _entries.end()) setState([&] { _entries.erase(it); });
}

WidgetRef DragLayerState::build(BuildContext& context) {
  Widgets children{widget().child};
  // The layer's own origin, so entries given in global coordinates land where they belong.
  Offset origin;
  if (auto* box = dynamic_cast<RenderBox*>(context.findRenderObject()); box && box->hasSize() && box->attached())
    origin = box->localToGlobal(Offset());
  for (const auto& e : _entries) {
    Offset at = e.position() - origin;
    // Feedback never takes the pointer: the targets under it must be found.
    children.push_back(Positioned({.key = ValueKey(int64_t(e.id)),
                                   .left = at.dx,
                                   .top = at.dy,
                                   .child = IgnorePointer({.child = e.builder()})}));
  }
  return Stack({.fit = StackFit::passthrough, .clipBehavior = Clip::none, .children = std::move(children)});
}

// ---- the recognizer that starts drags ----

namespace {

class DragStartRecognizer final : public GestureRecognizer {
 public:
  std::optional<rt::Duration> delay;
  std::function<void(const PointerEvent& down, const PointerEvent& current)> onStart;
  std::function<void(const PointerEvent&)> onUpdate;
  std::function<void(Velocity)> onEnd;
  std::function<void()> onCancel;

  void addPointer(const PointerEvent& down) override {
    if (disposed() || _pointer != -1 || down.buttons != kPrimaryButton) return;
    _pointer = down.pointer;
    _down = down;
    _last = down;
    _tracker = VelocityTracker();
    _tracker.addPosition(down.timeStamp, down.position);
    startTrackingPointer(down.pointer);
    addToArena(down.pointer);
    if (delay) {
      std::weak_ptr<GestureRecognizer> weak = weak_from_this();
      _timer = rt::Timer(*delay, [weak] {
        auto self = std::static_pointer_cast<DragStartRecognizer>(weak.lock());
        if (!self || self->disposed() || self->_pointer == -1) return;
        self->_delayPassed = true;
        self->resolve(GestureDisposition::accepted);
        self->tryStart();
      });
    }
  }

  void acceptGesture(int pointer) override {
    if (pointer != _pointer) return;
    _won = true;
    tryStart();
  }

  void rejectGesture(int pointer) override {
    if (pointer == _pointer && !_dragging) reset();
  }

  void dispose() override {
    _timer.cancel();
    GestureRecognizer::dispose();
    _pointer = -1;
  }

 protected:
  void handleEvent(const PointerEvent& event) override {
    if (event.pointer != _pointer) return;
    auto keep = shared_from_this();
    if (event.isMove() || event.isUp()) _tracker.addPosition(event.timeStamp, event.position);
    if (_dragging) {
      if (event.isMove()) {
        _last = event;
        if (onUpdate) onUpdate(event);
      } else if (event.isUp()) {
        Velocity v = _tracker.getVelocity();
        reset();
        if (onEnd) onEnd(v);
      } else if (event.isCancel()) {
        reset();
        if (onCancel) onCancel();
      }
      return;
    }
    if (event.isMove()) {
      _last = event;
      if ((event.position - _down.position).distance() > kTouchSlop) {
        // A delayed drag that moves too early was a scroll or a swipe; an immediate one has started.
        if (delay && !_delayPassed) rejectSelf();
        else if (!delay) resolve(GestureDisposition::accepted);
      }
    } else if (event.isUp() || event.isCancel()) {
      rejectSelf();
    }
  }

 private:
  void tryStart() {
    if (_dragging || !_won || (delay && !_delayPassed)) return;
    _dragging = true;
    if (onStart) onStart(_down, _last);
  }
  void rejectSelf() {
    resolve(GestureDisposition::rejected);
    reset();
  }
  void reset() {
    _timer.cancel();
    stopTrackingAll();
    _pointer = -1;
    _won = _delayPassed = _dragging = false;
  }

  int _pointer = -1;
  PointerEvent _down, _last;
  VelocityTracker _tracker;
  rt::Timer _timer;
  bool _won = false, _delayPassed = false, _dragging = false;
};

// Marks the target's box for the avatar's hit test.
class RenderDragTargetMeta final : public RenderProxyBoxWithHitTestBehavior {
 public:
  RenderDragTargetMeta() : RenderProxyBoxWithHitTestBehavior(HitTestBehavior::translucent) {}
  std::weak_ptr<State> owner;
};

class DragTargetMeta final : public SingleChildRenderObjectWidget {
 public:
  DragTargetMeta(std::weak_ptr<State> owner, WidgetRef child) : SingleChildRenderObjectWidget({}, std::move(child)), owner(std::move(owner)) {}
  std::weak_ptr<State> owner;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override {
    auto r = std::make_unique<RenderDragTargetMeta>();
    r->owner = owner;
    return r;
  }
  void updateRenderObject(BuildContext&, RenderObject& ro) const override { static_cast<RenderDragTargetMeta&>(ro).owner = owner; }
};

class RawDragTargetState;

// One drag in progress: the feedback on the layer, the targets the pointer is over, the target that would
// take the data on a drop.
class DragAvatar : public std::enable_shared_from_this<DragAvatar> {
 public:
  std::any data;
  Offset pickup;    // the pointer's offset inside the dragged child when it was picked up
  Offset position;  // the pointer, global
  std::function<void(const DraggableDetails&)> onEnd;

  Offset feedbackTopLeft() const { return position - pickup; }

  // The feedback goes on the nearest overlay (the navigator's), else on a DragLayer; with neither the drag
  // still works but nothing follows the finger.
  void show(BuildContext& context, WidgetRef feedback) {
    std::weak_ptr<DragAvatar> weak = weak_from_this();
    auto topLeft = [weak] {
      auto self = weak.lock();
      return self ? self->feedbackTopLeft() : Offset();
    };
    if (OverlayState* overlay = Overlay::maybeOf(context)) {
      std::weak_ptr<State> overlayState = overlay->weak();
      _overlayEntry = OverlayEntry::create({.builder = [feedback, topLeft, overlayState](BuildContext&) -> WidgetRef {
        Offset origin;
        if (auto o = overlayState.lock(); o && o->mounted()) {
          if (auto* box = dynamic_cast<RenderBox*>(o->context().findRenderObject()); box && box->hasSize() && box->attached())
            origin = box->localToGlobal(Offset());
        }
        const Offset at = topLeft() - origin;
        return Stack({.fit = StackFit::expand,
                      .clipBehavior = Clip::none,
                      .children = {Positioned({.left = at.dx, .top = at.dy, .child = IgnorePointer({.child = feedback})})}});
      }});
      overlay->insert(_overlayEntry);
      return;
    }
    DragLayerState* layer = DragLayerState::maybeOf(context);
    if (!layer) return;
    _layer = layer->weak();
    _entry = layer->insert([feedback] { return feedback; }, topLeft);
  }

  void markFeedbackNeedsBuild() {
    if (_overlayEntry && _overlayEntry->mounted()) _overlayEntry->markNeedsBuild();
    if (auto layer = std::dynamic_pointer_cast<DragLayerState>(_layer.lock()); layer && layer->mounted()) layer->markNeedsBuild(_entry);
  }

  void hideFeedback() {
    if (_overlayEntry) {
      _overlayEntry->remove();
      _overlayEntry.reset();
    }
    if (auto layer = std::dynamic_pointer_cast<DragLayerState>(_layer.lock()); layer && layer->mounted()) layer->remove(_entry);
  }

  void update(Offset globalPosition);
  void end(bool dropped, Velocity velocity);

 private:
  std::vector<std::shared_ptr<RawDragTargetState>> targetsAt(Offset globalPosition) const;
  void leaveAll();

  std::weak_ptr<State> _layer;
  int _entry = 0;
  OverlayEntryRef _overlayEntry;
  std::vector<std::weak_ptr<State>> _entered;
  std::weak_ptr<State> _active;
};

class RawDragTargetState final : public StateOf<RawDragTarget> {
 public:
  bool didEnter(DragAvatar& avatar) {
    bool accept = !widget().args.onWillAccept || widget().args.onWillAccept(avatar.data);
    setState([&] { (accept ? _candidates : _rejected).push_back({&avatar, avatar.data}); });
    return accept;
  }
  void didLeave(DragAvatar& avatar) {
    if (!forget(avatar)) return;
    if (widget().args.onLeave) widget().args.onLeave(avatar.data);
  }
  void didDrop(DragAvatar& avatar) {
    forget(avatar);
    if (widget().args.onAccept) widget().args.onAccept(avatar.data);
  }
  void didMove(DragAvatar& avatar) {
    if (widget().args.onMove) widget().args.onMove(avatar.data, avatar.feedbackTopLeft());
  }

  WidgetRef build(BuildContext& context) override {
    std::vector<std::any> candidates, rejected;
    for (auto& [a, d] : _candidates) candidates.push_back(d);
    for (auto& [a, d] : _rejected) rejected.push_back(d);
    WidgetRef child = widget().args.builder ? widget().args.builder(context, candidates, rejected) : WidgetRef();
    return DragTargetMeta(weak(), child);
  }

 private:
  bool forget(DragAvatar& avatar) {
    auto drop = [&](std::vector<std::pair<DragAvatar*, std::any>>& list) {
      auto n = std::erase_if(list, [&](const auto& p) { return p.first == &avatar; });
      return n > 0;
    };
    bool found = false;
    setState([&] {
      found = drop(_candidates);
      found = drop(_rejected) || found;
    });
    return found;
  }
  std::vector<std::pair<DragAvatar*, std::any>> _candidates, _rejected;
};

std::shared_ptr<RawDragTargetState> stateOf(const std::weak_ptr<State>& w) {
  return std::static_pointer_cast<RawDragTargetState>(w.lock());
}

}  // namespace

std::shared_ptr<State> RawDragTarget::createState() const { return std::make_shared<RawDragTargetState>(); }

std::vector<std::shared_ptr<RawDragTargetState>> DragAvatar::targetsAt(Offset globalPosition) const {
  std::vector<std::shared_ptr<RawDragTargetState>> out;
  auto* gestures = GestureBinding::instance();
  if (!gestures) return out;
  HitTestResult result = gestures->hitTest(globalPosition);
  for (const auto& entry : result.path()) {
    auto* meta = dynamic_cast<RenderDragTargetMeta*>(entry.target());
    if (!meta) continue;
    auto state = std::dynamic_pointer_cast<RawDragTargetState>(meta->owner.lock());
    if (state && state->mounted()) out.push_back(state);
  }
  return out;
}

void DragAvatar::update(Offset globalPosition) {
  auto keep = shared_from_this();
  position = globalPosition;
  markFeedbackNeedsBuild();
  auto targets = targetsAt(globalPosition);
  // Still over the same targets (innermost first): only moves to report.
  bool same = !_entered.empty() && targets.size() >= _entered.size();
  for (size_t i = 0; same && i < _entered.size(); ++i) same = _entered[i].lock() == targets[i];
  if (same) {
    for (auto& w : _entered)
      if (auto t = stateOf(w); t && t->mounted()) t->didMove(*this);
    return;
  }
  leaveAll();
  // The innermost target that takes the data is the one a drop goes to; those inside it that refused are
  // entered too, so they can show the refusal.
  std::shared_ptr<RawDragTargetState> active;
  for (auto& t : targets) {
    _entered.push_back(t);
    if (t->didEnter(*this)) {
      active = t;
      break;
    }
  }
  for (auto& w : _entered)
    if (auto t = stateOf(w); t && t->mounted()) t->didMove(*this);
  _active = active;
}

void DragAvatar::leaveAll() {
  auto entered = std::move(_entered);
  _entered.clear();
  for (auto& w : entered)
    if (auto t = stateOf(w); t && t->mounted()) t->didLeave(*this);
}

void DragAvatar::end(bool dropped, Velocity velocity) {
  auto keep = shared_from_this();
  bool accepted = false;
  auto active = stateOf(_active);
  if (dropped && active && active->mounted()) {
    std::erase_if(_entered, [&](const std::weak_ptr<State>& w) { return w.lock() == active; });
    active->didDrop(*this);
    accepted = true;
  }
  leaveAll();
  _active.reset();
  hideFeedback();
  if (onEnd) onEnd({accepted, velocity, feedbackTopLeft()});
}

// ---- draggable ----

namespace {

class RawDraggableState final : public StateOf<RawDraggable> {
 public:
  void initState() override {
    _recognizer = std::make_shared<DragStartRecognizer>();
    configure();
  }
  void didUpdateWidget(const Widget&) override { configure(); }
  void dispose() override {
    _recognizer->dispose();
    // The child went away mid-drag: the drag ends as if cancelled, so its feedback does not stay behind.
    if (auto avatar = _avatar) {
      _avatar.reset();
      avatar->end(false, Velocity());
    }
  }

  WidgetRef build(BuildContext&) override {
    const auto& a = widget().args;
    WidgetRef shown = _avatar && a.childWhenDragging ? a.childWhenDragging : a.child;
    return Listener({.behavior = HitTestBehavior::deferToChild,
                     .onPointerDown = guard([this](const PointerEvent& e) {
                       if (widget().args.maxSimultaneousDrags > 0) _recognizer->addPointer(e);
                     }),
                     .child = shown});
  }

 private:
  void configure() {
    _recognizer->delay = widget().args.delay;
    _recognizer->onStart = guard([this](const PointerEvent& down, const PointerEvent& current) { start(down, current); });
    _recognizer->onUpdate = guard([this](const PointerEvent& e) {
      if (!_avatar) return;
      Offset delta = e.position - _avatar->position;
      _avatar->update(e.position);
      if (widget().args.onDragUpdate) widget().args.onDragUpdate({delta, std::nullopt, e.position, e.localPosition});
    });
    _recognizer->onEnd = guard([this](Velocity v) { finish(true, v); });
    _recognizer->onCancel = guard([this] { finish(false, Velocity()); });
  }

  void start(const PointerEvent& down, const PointerEvent& current) {
    auto* box = dynamic_cast<RenderBox*>(context().findRenderObject());
    if (!box || !box->hasSize()) return;
    const auto& a = widget().args;
    auto avatar = std::make_shared<DragAvatar>();
    avatar->data = a.data;
    avatar->pickup = down.position - box->localToGlobal(Offset());
    avatar->position = down.position;
    std::weak_ptr<State> self = weak();
    avatar->onEnd = [self, this](const DraggableDetails& d) {
      auto s = self.lock();
      if (!s || !mounted()) return;
      const auto& args = widget().args;
      if (args.onDragEnd) args.onDragEnd(d);
      if (d.wasAccepted && args.onDragCompleted) args.onDragCompleted();
      if (!d.wasAccepted && args.onDraggableCanceled) args.onDraggableCanceled(d.velocity, d.offset);
    };
    setState([&] { _avatar = avatar; });
    avatar->show(context(), a.feedback ? a.feedback : a.child);
    if (a.onDragStarted) a.onDragStarted();
    if (_avatar == avatar) avatar->update(current.position);
  }

  void finish(bool dropped, Velocity v) {
    auto avatar = std::move(_avatar);
    if (!avatar) return;
    setState();
    avatar->end(dropped, v);
  }

  std::shared_ptr<DragStartRecognizer> _recognizer;
  std::shared_ptr<DragAvatar> _avatar;
};

}  // namespace

std::shared_ptr<State> RawDraggable::createState() const { return std::make_shared<RawDraggableState>(); }

}  // namespace ui
