// The widget framework: immutable widget descriptions (held as shared const pointers), the element tree that
// keeps State objects and render objects alive across rebuilds, and the BuildOwner that rebuilds dirty
// elements in depth order once per frame.
//
// Children are reconciled by runtime type and key: a new widget updates the old element when both match,
// otherwise the old subtree is deactivated and a new one inflated. A subtree under a global key moves to its
// new parent with its state. Inherited widgets are found through a map each element shares with its parent.
#pragma once

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/runtime/future.h"
#include "platform/ui/foundation/key.h"
#include "platform/ui/rendering/render_box.h"

namespace ui {

class Widget;
class Element;
class State;
class BuildContext;
class BuildOwner;
class InheritedElement;
class InheritedWidget;

// A shared, immutable widget. Converts from a widget value, so trees read as plain nested calls:
// Column({.children = {Text("a"), SizedBox({.height = 8})}}).
class WidgetRef {
 public:
  WidgetRef() = default;
  WidgetRef(std::nullptr_t) {}
  template <typename T>
    requires std::derived_from<T, Widget>
  WidgetRef(std::shared_ptr<T> w) : _w(std::move(w)) {}
  template <typename T>
    requires std::derived_from<std::remove_cvref_t<T>, Widget> && (!std::is_pointer_v<std::remove_cvref_t<T>>)
  WidgetRef(T&& w) : _w(std::make_shared<const std::remove_cvref_t<T>>(std::forward<T>(w))) {}

  const Widget* get() const { return _w.get(); }
  const Widget* operator->() const { return _w.get(); }
  const Widget& operator*() const { return *_w; }
  const std::shared_ptr<const Widget>& shared() const { return _w; }
  operator std::shared_ptr<const Widget>() const { return _w; }
  explicit operator bool() const { return static_cast<bool>(_w); }
  bool operator==(const WidgetRef& o) const { return _w == o._w; }

 private:
  std::shared_ptr<const Widget> _w;
};

using Widgets = std::vector<WidgetRef>;
using WidgetBuilder = std::function<WidgetRef(BuildContext&)>;

class Widget {
 public:
  explicit Widget(Key key = {}) : _key(std::move(key)) {}
  virtual ~Widget() = default;
  const Key& key() const { return _key; }
  virtual std::unique_ptr<Element> createElement() const = 0;
  // Same runtime type and equal keys: the new widget updates the old one's element.
  static bool canUpdate(const Widget& oldWidget, const Widget& newWidget) {
    return typeid(oldWidget) == typeid(newWidget) && oldWidget.key() == newWidget.key();
  }
  // The class name without namespaces ("Padding").
  std::string typeName() const;
  virtual std::string toStringShort() const;

 private:
  Key _key;
};

// ---- build context ----

class BuildContext {
 public:
  virtual ~BuildContext() = default;
  virtual const Widget& widget() const = 0;
  virtual bool mounted() const = 0;
  virtual BuildOwner* owner() const = 0;
  // The nearest render object at or below this element.
  virtual RenderObject* findRenderObject() const = 0;
  // The size of the nearest render box (valid after layout).
  Size size() const;

  // Registers this context to rebuild when the ancestor changes (with an optional aspect for models).
  virtual const InheritedWidget* dependOnInheritedElement(InheritedElement& ancestor, std::optional<int> aspect = std::nullopt) = 0;
  virtual InheritedElement* getElementForInheritedWidgetOfExactType(std::type_index type) const = 0;
  // Adds a selector that decides, when the ancestor notifies, whether this context must rebuild.
  virtual void dependOnInheritedElementWithSelector(InheritedElement& ancestor, std::function<bool()> changed) = 0;

  template <class T>
  const T* dependOnInheritedWidgetOfExactType(std::optional<int> aspect = std::nullopt) {
    InheritedElement* e = getElementForInheritedWidgetOfExactType(typeid(T));
    return e ? static_cast<const T*>(dependOnInheritedElement(*e, aspect)) : nullptr;
  }
  // Reads without depending: the caller is not rebuilt when it changes.
  template <class T>
  const T* getInheritedWidgetOfExactType() const;

  virtual void visitAncestorElements(const std::function<bool(Element&)>& visitor) const = 0;
  virtual void visitChildElements(const std::function<void(Element&)>& visitor) const = 0;
  template <class T>
  const T* findAncestorWidgetOfExactType() const;
  template <class S>
  S* findAncestorStateOfType() const;
  // This context's own state when it is an S, else the nearest ancestor's (what an `X::of` finds when given the
  // X's own context).
  template <class S>
  S* findStateOfTypeFromSelf();
  template <class S>
  S* findRootAncestorStateOfType() const;
  template <class R>
  R* findAncestorRenderObjectOfType() const;

  // Providers (see provider.h): watch rebuilds this context when the value notifies, read does not.
  template <class T>
  T& watch();
  template <class T>
  T& read();
  template <class T, class F>
  auto select(F selector) -> std::invoke_result_t<F, T&>;
};

// ---- elements ----

struct Slot {
  int index = 0;
  Element* previous = nullptr;  // the sibling before, for render-child ordering
  bool operator==(const Slot&) const = default;
};

enum class ElementLifecycle { initial, active, inactive, defunct };

class Element : public BuildContext {
 public:
  Element() = default;
  ~Element() override;
  Element(const Element&) = delete;
  Element& operator=(const Element&) = delete;

  const Widget& widget() const override { return *_widget; }
  const WidgetRef& widgetRef() const { return _widget; }
  bool mounted() const override { return _lifecycle == ElementLifecycle::active || _lifecycle == ElementLifecycle::inactive; }
  BuildOwner* owner() const override { return _owner; }
  RenderObject* findRenderObject() const override { return renderObject(); }
  Element* parent() const { return _parent; }
  int depth() const { return _depth; }
  const Slot& slot() const { return _slot; }
  bool dirty() const { return _dirty; }
  ElementLifecycle lifecycle() const { return _lifecycle; }
  bool active() const { return _lifecycle == ElementLifecycle::active; }

  // The render object of this element, or of the nearest one below it.
  virtual RenderObject* renderObject() const;
  void visitChildElements(const std::function<void(Element&)>& visitor) const override { visitChildren(visitor); }
  virtual void visitChildren(const std::function<void(Element&)>& visitor) const { (void)visitor; }
  void visitAncestorElements(const std::function<bool(Element&)>& visitor) const override;

  // ---- lifecycle (driven by the parent) ----
  virtual void mount(Element* parent, Slot slot);
  virtual void update(const WidgetRef& newWidget);
  virtual void unmount();
  void updateSlotForChild(Element& child, Slot slot);
  virtual void updateSlot(Slot slot) { _slot = slot; }
  void markNeedsBuild();
  void rebuild(bool force = false);
  virtual void didChangeDependencies() { markNeedsBuild(); }
  // Hands a child over to a new parent (a global key moving): removes it from this element's children.
  virtual std::unique_ptr<Element> forgetChild(Element& child) = 0;

  // ---- inherited lookups ----
  const InheritedWidget* dependOnInheritedElement(InheritedElement& ancestor, std::optional<int> aspect) override;
  InheritedElement* getElementForInheritedWidgetOfExactType(std::type_index type) const override;
  void dependOnInheritedElementWithSelector(InheritedElement& ancestor, std::function<bool()> changed) override;

  // ---- render objects ----
  virtual void attachRenderObject(Slot slot);
  virtual void detachRenderObject();

  std::string toStringShort() const;
  std::string toStringDeep(int indent = 0) const;

 protected:
  friend class BuildOwner;
  friend class InheritedElement;
  virtual void performRebuild() { _dirty = false; }
  // Updates, replaces, inflates or removes one child; `child` is the slot that owns it.
  void updateChild(std::unique_ptr<Element>& child, const WidgetRef& newWidget, Slot slot);
  // Reconciles a list of children with new widgets (keyed matches move with their keys).
  void updateChildren(std::vector<std::unique_ptr<Element>>& children, const Widgets& newWidgets);
  std::unique_ptr<Element> inflateWidget(const WidgetRef& widget, Slot slot);
  void deactivateChild(std::unique_ptr<Element> child);
  virtual void activate();
  virtual void deactivate();
  // Makes the inherited map this element's children see (an inherited element adds itself).
  virtual void updateInheritance();
  // Set while updateChildren works on a list, so a global key can take a child out of it meanwhile.
  std::vector<std::unique_ptr<Element>>* _childrenBeingUpdated = nullptr;
  std::shared_ptr<const std::unordered_map<std::type_index, InheritedElement*>> _inheritedWidgets;

 private:
  std::unique_ptr<Element> retakeInactiveElement(const Key& key, const WidgetRef& newWidget);
  void activateWithParent(Element* parent, Slot slot);
  void updateDepth(int parentDepth);
  void deactivateRecursively();
  void unmountRecursively();

  WidgetRef _widget;
  Element* _parent = nullptr;
  int _depth = 0;
  Slot _slot;
  BuildOwner* _owner = nullptr;
  ElementLifecycle _lifecycle = ElementLifecycle::initial;
  bool _dirty = true;
  bool _inDirtyList = false;
  std::unordered_set<InheritedElement*> _dependencies;
  // Set when the element had dependencies as it was deactivated, so reactivation refreshes them.
  bool _hadDependencies = false;

  friend class WidgetsBinding;
  void setWidget(WidgetRef w) { _widget = std::move(w); }
  friend std::unique_ptr<Element> createElementFor(const WidgetRef& widget);
};

std::unique_ptr<Element> createElementFor(const WidgetRef& widget);

// Where exceptions thrown while building go (the element shows an error box instead). Default: standard error.
using FrameworkErrorHandler = std::function<void(std::exception_ptr error, const std::string& context)>;
FrameworkErrorHandler setFrameworkErrorHandler(FrameworkErrorHandler handler);
void reportFrameworkError(std::exception_ptr error, const std::string& context);

// ---- build owner ----

class BuildOwner {
 public:
  // Called the first time an element is marked dirty after a build (to schedule a frame).
  std::function<void()> onBuildScheduled;

  void scheduleBuildFor(Element& element);
  // Rebuilds every dirty element, shallowest first (elements dirtied meanwhile join in order), after callback.
  void buildScope(Element* context, const std::function<void()>& callback = {});
  // Unmounts the elements deactivated during the frame that nobody took back.
  void finalizeTree();
  bool hasDirtyElements() const { return !_dirty.empty(); }
  // Total element rebuilds so far (for benchmarks and tests of how much a change rebuilds).
  int64_t rebuildCount() const { return _rebuildCount; }
  bool debugBuilding() const { return _building; }
  // Hands a detached tree to the next finalizeTree (tearing down the root).
  void addInactiveForTeardown(std::unique_ptr<Element> element) { addInactive(std::move(element)); }

 private:
  friend class Element;
  void addInactive(std::unique_ptr<Element> element);
  std::unique_ptr<Element> takeInactive(Element& element);
  void removeDirty(Element& element);

  std::vector<Element*> _dirty;
  bool _dirtyNeedsResorting = false;
  bool _scheduledFlush = false;
  bool _building = false;
  std::vector<std::unique_ptr<Element>> _inactive;
  int64_t _rebuildCount = 0;
};

// ---- global keys ----

template <class S = State>
class GlobalKey {
 public:
  explicit GlobalKey(std::string debugLabel = "") : _data(std::make_shared<GlobalKeyData>()) {
    _data->debugLabel = std::move(debugLabel);
  }
  operator Key() const { return Key::global(_data); }
  Key key() const { return Key::global(_data); }
  // The element the key is mounted on, or null.
  BuildContext* currentContext() const { return _data->element; }
  const Widget* currentWidget() const { return _data->element ? &_data->element->widget() : nullptr; }
  S* currentState() const;

 private:
  std::shared_ptr<GlobalKeyData> _data;
};

// ---- stateless ----

class StatelessWidget : public Widget {
 public:
  using Widget::Widget;
  // Describes the part of the UI this widget stands for. No side effects: it may run at any time.
  virtual WidgetRef build(BuildContext& context) const = 0;
  std::unique_ptr<Element> createElement() const override;
};

class ComponentElement : public Element {
 public:
  void mount(Element* parent, Slot slot) override;
  void visitChildren(const std::function<void(Element&)>& visitor) const override {
    if (_child) visitor(*_child);
  }
  std::unique_ptr<Element> forgetChild(Element& child) override;
  Element* child() const { return _child.get(); }

 protected:
  virtual WidgetRef build() = 0;
  void performRebuild() override;
  void updateSlot(Slot slot) override;
  std::unique_ptr<Element> _child;
};

class StatelessElement : public ComponentElement {
 public:
  void update(const WidgetRef& newWidget) override;

 protected:
  WidgetRef build() override;
};

// ---- stateful ----

class StatefulWidget : public Widget {
 public:
  using Widget::Widget;
  virtual std::shared_ptr<State> createState() const = 0;
  std::unique_ptr<Element> createElement() const override;
};

class StatefulElement;

namespace detail {
template <class T>
class WhileMounted;

// One suspension in whileMounted, resumed by whichever comes first: the future completing or the state's dispose.
struct MountedWait {
  std::coroutine_handle<> handle;
  std::shared_ptr<rt::Zone> zone;
  bool resumed = false;
  void resume() {
    if (resumed) return;
    resumed = true;
    handle.resume();
  }
};
}  // namespace detail

// The mutable half of a stateful widget, kept by its element across rebuilds. It is owned through a shared
// pointer, so whatever must outlive the element can hold it: a coroutine of a State method holds its state
// until it returns (see the coroutine traits below), callbacks take `weak()` or wrap themselves in `guard(...)`.
// After an await, a state checks it is still mounted before touching its context: `whileMounted(f)` does both.
class State : public std::enable_shared_from_this<State> {
 public:
  virtual ~State() = default;
  virtual void initState() {}
  virtual void didUpdateWidget(const Widget& oldWidget) { (void)oldWidget; }
  virtual void didChangeDependencies() {}
  virtual WidgetRef build(BuildContext& context) = 0;
  virtual void deactivate() {}
  virtual void activate() {}
  virtual void dispose() {}

  // From mount until dispose.
  bool mounted() const { return _element != nullptr; }
  // Only while mounted.
  BuildContext& context() const;
  const Widget& widgetBase() const { return *_widget; }
  // Runs fn and schedules a rebuild of this state's element. After dispose it does nothing (a late callback or a
  // resumed coroutine has nothing left to show) and says so once in debug builds; before mount it throws
  // std::logic_error.
  void setState(const std::function<void()>& fn = {});
  std::weak_ptr<State> weak() { return weak_from_this(); }
  // A callback that does nothing once this state is disposed (or destroyed).
  template <class F>
  auto guard(F fn) {
    return [weak = weak_from_this(), fn = std::move(fn)](auto&&... args) {
      auto self = weak.lock();
      if (self && self->mounted()) fn(std::forward<decltype(args)>(args)...);
    };
  }
  // Awaits `future` for this state: `co_await whileMounted(f)` gives its value in an optional, or an empty one
  // once the state is disposed. Disposal does not wait for the future: the coroutine resumes just after it (so
  // the state goes at once, even when the future never completes), and what the future brings later, a failure
  // included, is dropped. A future of an optional (a sheet, a dialog, a pushed route) gives that optional, empty
  // also when it completed without a value; a future of void gives whether the state is still mounted. While
  // mounted, a failure is rethrown. Bind the result (`auto picked = co_await whileMounted(f);` or
  // `if (auto picked = co_await ...)`): g++ 12 corrupts the frame for a bare `if (co_await whileMounted(f))`.
  template <class T>
  detail::WhileMounted<T> whileMounted(const rt::Future<T>& future) {
    return detail::WhileMounted<T>(weak_from_this(), future);
  }

 private:
  friend class StatefulElement;
  template <class T>
  friend class detail::WhileMounted;
  // Resumes the coroutines waiting in whileMounted, each in a later microtask, holding this state until then.
  void resumeWaitsAfterDispose();

  StatefulElement* _element = nullptr;
  WidgetRef _widget;
  bool _disposed = false;
  bool _warnedAfterDispose = false;
  std::vector<std::weak_ptr<detail::MountedWait>> _mountedWaits;
};

namespace detail {

template <class T>
struct MountedResult {
  using type = std::optional<T>;
};
template <class T>
struct MountedResult<std::optional<T>> {
  using type = std::optional<T>;
};
template <>
struct MountedResult<void> {
  using type = bool;
};

template <class T>
class WhileMounted {
 public:
  WhileMounted(std::weak_ptr<State> state, rt::Future<T> future) : _state(std::move(state)), _future(std::move(future)) {}
  // Already disposed: no wait.
  bool await_ready() const noexcept {
    auto state = _state.lock();
    return !state || !state->mounted();
  }
  void await_suspend(std::coroutine_handle<> h) {
    auto wait = std::make_shared<MountedWait>(MountedWait{h, rt::Zone::current()});
    if (auto state = _state.lock()) {
      std::erase_if(state->_mountedWaits, [](const std::weak_ptr<MountedWait>& w) { return w.expired(); });
      state->_mountedWaits.push_back(wait);
    }
    // The future's listener owns the wait: once it has run (or the future is gone) the state's entry expires.
    _future.whenComplete([wait] { wait->resume(); }).ignore();
  }
  typename MountedResult<T>::type await_resume() const {
    auto state = _state.lock();
    if (!state || !state->mounted()) {
      _future.ignore();
      return {};
    }
    if constexpr (std::is_void_v<T>) {
      _future.get();
      return true;
    } else {
      return _future.get();
    }
  }

 private:
  std::weak_ptr<State> _state;
  rt::Future<T> _future;
};

// The promise of a coroutine that is a State method: it holds the state until the coroutine returns, so
// `this` stays valid after every await even when the element let go of the state meanwhile.
template <class T>
struct StatePromise : rt::Future<T>::promise_type {
  template <class S, class... Args>
  explicit StatePromise(S& self, Args&...) : keepAlive(self.weak_from_this().lock()) {}
  std::shared_ptr<const State> keepAlive;
};

}  // namespace detail

// State whose widget is of type W: `widget()` is typed.
template <class W>
class StateOf : public State {
 public:
  const W& widget() const { return static_cast<const W&>(widgetBase()); }
};

class StatefulElement : public ComponentElement {
 public:
  explicit StatefulElement(std::shared_ptr<State> state) : _state(std::move(state)) {}
  State& state() const { return *_state; }
  void mount(Element* parent, Slot slot) override;
  void update(const WidgetRef& newWidget) override;
  void unmount() override;
  void didChangeDependencies() override;

 protected:
  WidgetRef build() override;
  void performRebuild() override;
  void activate() override;
  void deactivate() override;

 private:
  std::shared_ptr<State> _state;
  bool _didChangeDependencies = false;
};

// ---- proxies and inherited widgets ----

class ProxyWidget : public Widget {
 public:
  ProxyWidget(Key key, WidgetRef child) : Widget(std::move(key)), child(std::move(child)) {}
  WidgetRef child;
};

class ProxyElement : public ComponentElement {
 public:
  void update(const WidgetRef& newWidget) override;

 protected:
  WidgetRef build() override { return static_cast<const ProxyWidget&>(widget()).child; }
  // After the widget changed and before the child is rebuilt.
  virtual void updated(const ProxyWidget& oldWidget) { (void)oldWidget; }
};

class InheritedWidget : public ProxyWidget {
 public:
  using ProxyWidget::ProxyWidget;
  // Whether dependents must rebuild now that this widget replaced `oldWidget`.
  virtual bool updateShouldNotify(const InheritedWidget& oldWidget) const = 0;
  // For dependents that named aspects (a model): whether any of those changed.
  virtual bool updateShouldNotifyDependent(const InheritedWidget& oldWidget, const std::set<int>& aspects) const {
    (void)aspects;
    return updateShouldNotify(oldWidget);
  }
  std::unique_ptr<Element> createElement() const override;
};

class InheritedElement : public ProxyElement {
 public:
  ~InheritedElement() override;
  struct Dependency {
    bool all = false;
    std::set<int> aspects;
    std::vector<std::function<bool()>> selectors;
  };
  void addDependent(Element& dependent, std::optional<int> aspect);
  void addSelector(Element& dependent, std::function<bool()> changed);
  void removeDependent(Element& dependent);
  size_t dependentCount() const { return _dependents.size(); }
  // Tells the dependents that care (see Dependency) that the value changed.
  void notifyClients(const InheritedWidget* oldWidget);

 protected:
  void updated(const ProxyWidget& oldWidget) override;
  void unmount() override;
  void updateInheritance() override;

 private:
  std::unordered_map<Element*, Dependency> _dependents;
};

// Puts data on the render objects of its child (a flex factor, a stack position).
class ParentDataWidget : public ProxyWidget {
 public:
  using ProxyWidget::ProxyWidget;
  virtual void applyParentData(RenderObject& renderObject) const = 0;
  std::unique_ptr<Element> createElement() const override;
};

class ParentDataElement : public ProxyElement {
 public:
  void applyWidgetOutOfTurn();

 protected:
  void updated(const ProxyWidget& oldWidget) override;
};

// ---- render object widgets ----

class RenderObjectWidget : public Widget {
 public:
  using Widget::Widget;
  virtual std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const = 0;
  virtual void updateRenderObject(BuildContext& context, RenderObject& renderObject) const {
    (void)context;
    (void)renderObject;
  }
  virtual void didUnmountRenderObject(RenderObject& renderObject) const { (void)renderObject; }
};

class RenderObjectElement : public Element {
 public:
  ~RenderObjectElement() override;
  RenderObject* renderObject() const override { return _renderObject; }
  void mount(Element* parent, Slot slot) override;
  void update(const WidgetRef& newWidget) override;
  void unmount() override;
  void attachRenderObject(Slot slot) override;
  void detachRenderObject() override;
  void updateSlot(Slot slot) override;

  virtual void insertRenderObjectChild(RenderObject& child, Slot slot) = 0;
  virtual void moveRenderObjectChild(RenderObject& child, Slot oldSlot, Slot newSlot) = 0;
  virtual void removeRenderObjectChild(RenderObject& child, Slot slot) = 0;

 protected:
  void performRebuild() override;
  RenderObjectElement* findAncestorRenderObjectElement() const;
  // For the root, whose render object belongs to the binding.
  void adoptExternalRenderObject(RenderObject* ro) { _renderObject = ro; }

 private:
  RenderObject* _renderObject = nullptr;
  std::unique_ptr<RenderObject> _ownedRenderObject;
  RenderObjectElement* _ancestorRenderObjectElement = nullptr;
};

class LeafRenderObjectWidget : public RenderObjectWidget {
 public:
  using RenderObjectWidget::RenderObjectWidget;
  std::unique_ptr<Element> createElement() const override;
};

class LeafRenderObjectElement : public RenderObjectElement {
 public:
  std::unique_ptr<Element> forgetChild(Element&) override { return nullptr; }
  void insertRenderObjectChild(RenderObject&, Slot) override {}
  void moveRenderObjectChild(RenderObject&, Slot, Slot) override {}
  void removeRenderObjectChild(RenderObject&, Slot) override {}
};

class SingleChildRenderObjectWidget : public RenderObjectWidget {
 public:
  SingleChildRenderObjectWidget(Key key, WidgetRef child) : RenderObjectWidget(std::move(key)), child(std::move(child)) {}
  WidgetRef child;
  std::unique_ptr<Element> createElement() const override;
};

class SingleChildRenderObjectElement : public RenderObjectElement {
 public:
  void mount(Element* parent, Slot slot) override;
  void update(const WidgetRef& newWidget) override;
  void visitChildren(const std::function<void(Element&)>& visitor) const override {
    if (_child) visitor(*_child);
  }
  std::unique_ptr<Element> forgetChild(Element& child) override;
  void insertRenderObjectChild(RenderObject& child, Slot slot) override;
  void moveRenderObjectChild(RenderObject& child, Slot oldSlot, Slot newSlot) override;
  void removeRenderObjectChild(RenderObject& child, Slot slot) override;

 protected:
  std::unique_ptr<Element> _child;
};

class MultiChildRenderObjectWidget : public RenderObjectWidget {
 public:
  MultiChildRenderObjectWidget(Key key, Widgets children) : RenderObjectWidget(std::move(key)), children(std::move(children)) {}
  Widgets children;
  std::unique_ptr<Element> createElement() const override;
};

class MultiChildRenderObjectElement : public RenderObjectElement {
 public:
  void mount(Element* parent, Slot slot) override;
  void update(const WidgetRef& newWidget) override;
  void visitChildren(const std::function<void(Element&)>& visitor) const override {
    for (auto& c : _children)
      if (c) visitor(*c);
  }
  std::unique_ptr<Element> forgetChild(Element& child) override;
  void insertRenderObjectChild(RenderObject& child, Slot slot) override;
  void moveRenderObjectChild(RenderObject& child, Slot oldSlot, Slot newSlot) override;
  void removeRenderObjectChild(RenderObject& child, Slot slot) override;

 private:
  std::vector<std::unique_ptr<Element>> _children;
};

// ---- template definitions ----

template <class T>
const T* BuildContext::getInheritedWidgetOfExactType() const {
  InheritedElement* e = getElementForInheritedWidgetOfExactType(typeid(T));
  return e ? static_cast<const T*>(&e->widget()) : nullptr;
}

template <class T>
const T* BuildContext::findAncestorWidgetOfExactType() const {
  const T* found = nullptr;
  visitAncestorElements([&found](Element& e) {
    if (typeid(e.widget()) == typeid(T)) {
      found = static_cast<const T*>(&e.widget());
      return false;
    }
    return true;
  });
  return found;
}

template <class S>
S* BuildContext::findAncestorStateOfType() const {
  S* found = nullptr;
  visitAncestorElements([&found](Element& e) {
    if (auto* se = dynamic_cast<StatefulElement*>(&e)) {
      if (auto* s = dynamic_cast<S*>(&se->state())) {
        found = s;
        return false;
      }
    }
    return true;
  });
  return found;
}

template <class S>
S* BuildContext::findStateOfTypeFromSelf() {
  if (auto* se = dynamic_cast<StatefulElement*>(this))
    if (auto* s = dynamic_cast<S*>(&se->state())) return s;
  return findAncestorStateOfType<S>();
}

template <class S>
S* BuildContext::findRootAncestorStateOfType() const {
  S* found = nullptr;
  visitAncestorElements([&found](Element& e) {
    if (auto* se = dynamic_cast<StatefulElement*>(&e))
      if (auto* s = dynamic_cast<S*>(&se->state())) found = s;
    return true;
  });
  return found;
}

template <class R>
R* BuildContext::findAncestorRenderObjectOfType() const {
  R* found = nullptr;
  visitAncestorElements([&found](Element& e) {
    if (auto* re = dynamic_cast<RenderObjectElement*>(&e)) {
      if (auto* r = dynamic_cast<R*>(re->renderObject())) {
        found = r;
        return false;
      }
    }
    return true;
  });
  return found;
}

template <class S>
S* GlobalKey<S>::currentState() const {
  auto* se = dynamic_cast<StatefulElement*>(_data->element);
  return se ? dynamic_cast<S*>(&se->state()) : nullptr;
}

// The key of an Args struct, or none when it has no key field.
template <class A>
Key keyOfArgs(const A& a) {
  if constexpr (requires { a.key; }) {
    return a.key;
  } else {
    return Key();
  }
}

}  // namespace ui

// State methods that are coroutines returning rt::Future hold their state while they run.
template <class T, class S, class... Args>
  requires std::is_base_of_v<ui::State, std::remove_cv_t<S>>
struct std::coroutine_traits<rt::Future<T>, S&, Args...> {
  using promise_type = ui::detail::StatePromise<T>;
};

// ---- declaring a stateful widget ----

// Inside a stateful widget class, below its `struct Args`: the constructor from Args, the `args` member, and
// createState (defined in the .cpp with UI_CREATE_STATE).
#define UI_STATEFUL_WIDGET_ARGS(Name)                                                     \
  explicit Name(Args a) : ::ui::StatefulWidget(::ui::keyOfArgs(a)), args(std::move(a)) {} \
  Args args;                                                                              \
  std::shared_ptr<::ui::State> createState() const override;

// A stateful widget that is its arguments, in one declaration: the class `Name` with `Name::Args` from the
// braces, and its state class `NameState` declared beside it, for the .cpp (same namespace) to define:
//   UI_STATEFUL_WIDGET(GoalCard, {
//     Key key;
//     std::string title;
//   });
#define UI_STATEFUL_WIDGET(Name, ...)        \
  class Name##State;                         \
  class Name : public ::ui::StatefulWidget { \
   public:                                   \
    struct Args __VA_ARGS__;                 \
    UI_STATEFUL_WIDGET_ARGS(Name)            \
  }

// In the .cpp, once NameState is complete: Name::createState makes one.
#define UI_CREATE_STATE(Name) \
  std::shared_ptr<::ui::State> Name::createState() const { return std::make_shared<Name##State>(); }
