#include "platform/ui/widgets/framework.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <sstream>

#include "platform/runtime/event_loop.h"
#include "platform/runtime/zone.h"

namespace ui {

// ---- errors ----

namespace {
std::mutex gErrorMutex;
FrameworkErrorHandler gErrorHandler;

// What a component shows when its build threw.
class ErrorBox final : public LeafRenderObjectWidget {
 public:
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override {
    struct RenderErrorBox final : RenderBox {
      bool sizedByParent() const override { return true; }
      Size computeDryLayout(const BoxConstraints& c) override { return c.constrain(Size(100000, 100000)); }
      void paint(PaintingContext& context, Offset offset) override {
        Paint p;
        p.color = Color(0xFF808080);
        context.canvas().drawRect(offset & size(), p);
      }
    };
    return std::make_unique<RenderErrorBox>();
  }
};
}  // namespace

FrameworkErrorHandler setFrameworkErrorHandler(FrameworkErrorHandler handler) {
  std::lock_guard lock(gErrorMutex);
  auto old = std::move(gErrorHandler);
  gErrorHandler = std::move(handler);
  return old;
}

void reportFrameworkError(std::exception_ptr error, const std::string& context) {
  FrameworkErrorHandler h;
  {
    std::lock_guard lock(gErrorMutex);
    h = gErrorHandler;
  }
  if (h) {
    h(error, context);
    return;
  }
  std::cerr << "UI framework error while " << context << ": " << rt::describeError(error) << std::endl;
}

// ---- widgets ----

namespace {
std::string demangle(const char* mangled) {
  int status = 0;
  char* d = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && d ? d : mangled;
  std::free(d);
  auto lt = name.find('<');
  auto pos = name.rfind("::", lt == std::string::npos ? name.size() : lt);
  return pos == std::string::npos ? name : name.substr(pos + 2);
}
}  // namespace

std::string Widget::typeName() const { return demangle(typeid(*this).name()); }

std::string Widget::toStringShort() const {
  return _key ? typeName() + "-" + _key.toString() : typeName();
}

Size BuildContext::size() const {
  auto* box = dynamic_cast<RenderBox*>(findRenderObject());
  return box && box->hasSize() ? box->size() : Size();
}

std::unique_ptr<Element> createElementFor(const WidgetRef& widget) {
  auto e = widget->createElement();
  e->setWidget(widget);
  return e;
}

// ---- Element ----

Element::~Element() {
  if (_inDirtyList && _owner) _owner->removeDirty(*this);
}

RenderObject* Element::renderObject() const {
  RenderObject* result = nullptr;
  visitChildren([&result](Element& c) {
    if (!result) result = c.renderObject();
  });
  return result;
}

void Element::visitAncestorElements(const std::function<bool(Element&)>& visitor) const {
  for (Element* a = _parent; a; a = a->_parent)
    if (!visitor(*a)) break;
}

void Element::mount(Element* parent, Slot slot) {
  _parent = parent;
  _slot = slot;
  _lifecycle = ElementLifecycle::active;
  _depth = parent ? parent->_depth + 1 : 1;
  if (parent) _owner = parent->_owner;
  if (auto* g = widget().key().globalData()) g->element = this;
  updateInheritance();
}

void Element::update(const WidgetRef& newWidget) { _widget = newWidget; }

void Element::unmount() {
  if (auto* g = widget().key().globalData(); g && g->element == this) g->element = nullptr;
  for (InheritedElement* dep : _dependencies) dep->removeDependent(*this);
  _dependencies.clear();
  if (_inDirtyList && _owner) _owner->removeDirty(*this);
  _lifecycle = ElementLifecycle::defunct;
}

void Element::updateInheritance() { _inheritedWidgets = _parent ? _parent->_inheritedWidgets : nullptr; }

void Element::updateSlotForChild(Element& child, Slot slot) { child.updateSlot(slot); }

void Element::markNeedsBuild() {
  if (_lifecycle != ElementLifecycle::active || _dirty) return;
  _dirty = true;
  if (_owner) _owner->scheduleBuildFor(*this);
}

void Element::rebuild(bool force) {
  if (_lifecycle != ElementLifecycle::active || (!_dirty && !force)) return;
  if (_owner) ++_owner->_rebuildCount;
  performRebuild();
}

void Element::updateChild(std::unique_ptr<Element>& child, const WidgetRef& newWidget, Slot slot) {
  if (!newWidget) {
    if (child) deactivateChild(std::move(child));
    return;
  }
  if (child) {
    if (child->_widget == newWidget) {
      // The very same widget: nothing below can have changed because of this parent.
      if (!(child->_slot == slot)) updateSlotForChild(*child, slot);
      return;
    }
    if (Widget::canUpdate(*child->_widget, *newWidget)) {
      if (!(child->_slot == slot)) updateSlotForChild(*child, slot);
      child->update(newWidget);
      return;
    }
    deactivateChild(std::move(child));
  }
  child = inflateWidget(newWidget, slot);
}

std::unique_ptr<Element> Element::inflateWidget(const WidgetRef& widget, Slot slot) {
  const Key& key = widget->key();
  if (key.isGlobal()) {
    if (auto retaken = retakeInactiveElement(key, widget)) {
      retaken->activateWithParent(this, slot);
      updateChild(retaken, widget, slot);
      return retaken;
    }
  }
  auto e = createElementFor(widget);
  e->mount(this, slot);
  return e;
}

std::unique_ptr<Element> Element::retakeInactiveElement(const Key& key, const WidgetRef& newWidget) {
  Element* element = key.globalData()->element;
  if (!element || !Widget::canUpdate(element->widget(), *newWidget)) return nullptr;
  if (Element* parent = element->_parent) {
    // Still in the tree under another parent: take it from there (it moves, state and all).
    auto owned = parent->forgetChild(*element);
    if (!owned) return nullptr;
    parent->deactivateChild(std::move(owned));
  }
  return _owner ? _owner->takeInactive(*element) : nullptr;
}

void Element::activateWithParent(Element* parent, Slot slot) {
  _parent = parent;
  updateDepth(parent->_depth);
  std::function<void(Element&)> activateAll = [&activateAll](Element& e) {
    e.activate();
    e.visitChildren(activateAll);
  };
  activateAll(*this);
  attachRenderObject(slot);
}

void Element::updateDepth(int parentDepth) {
  int expected = parentDepth + 1;
  if (_depth < expected) {
    _depth = expected;
    visitChildren([expected](Element& c) { c.updateDepth(expected); });
  }
}

void Element::deactivateChild(std::unique_ptr<Element> child) {
  child->_parent = nullptr;
  child->detachRenderObject();
  if (_owner) _owner->addInactive(std::move(child));
}

void Element::activate() {
  bool hadDependencies = _hadDependencies;
  _hadDependencies = false;
  _lifecycle = ElementLifecycle::active;
  _dependencies.clear();
  updateInheritance();
  if (_dirty && _owner) _owner->scheduleBuildFor(*this);
  if (hadDependencies) didChangeDependencies();
}

void Element::deactivate() {
  for (InheritedElement* dep : _dependencies) dep->removeDependent(*this);
  _hadDependencies = !_dependencies.empty();
  _dependencies.clear();
  _inheritedWidgets = nullptr;
  _lifecycle = ElementLifecycle::inactive;
}

void Element::deactivateRecursively() {
  deactivate();
  visitChildren([](Element& c) { c.deactivateRecursively(); });
}

void Element::unmountRecursively() {
  visitChildren([](Element& c) { c.unmountRecursively(); });
  unmount();
}

void Element::attachRenderObject(Slot slot) {
  visitChildren([slot](Element& c) { c.attachRenderObject(slot); });
  _slot = slot;
}

void Element::detachRenderObject() {
  visitChildren([](Element& c) { c.detachRenderObject(); });
}

const InheritedWidget* Element::dependOnInheritedElement(InheritedElement& ancestor, std::optional<int> aspect) {
  _dependencies.insert(&ancestor);
  ancestor.addDependent(*this, aspect);
  return static_cast<const InheritedWidget*>(&ancestor.widget());
}

void Element::dependOnInheritedElementWithSelector(InheritedElement& ancestor, std::function<bool()> changed) {
  _dependencies.insert(&ancestor);
  ancestor.addSelector(*this, std::move(changed));
}

InheritedElement* Element::getElementForInheritedWidgetOfExactType(std::type_index type) const {
  if (!_inheritedWidgets) return nullptr;
  auto it = _inheritedWidgets->find(type);
  return it == _inheritedWidgets->end() ? nullptr : it->second;
}

void Element::updateChildren(std::vector<std::unique_ptr<Element>>& children, const Widgets& newWidgets) {
  std::vector<std::unique_ptr<Element>> oldChildren = std::move(children);
  children.clear();
  children.resize(newWidgets.size());
  _childrenBeingUpdated = &oldChildren;
  int newTop = 0, oldTop = 0;
  int newBottom = int(newWidgets.size()) - 1, oldBottom = int(oldChildren.size()) - 1;
  Element* previous = nullptr;

  auto place = [&](std::unique_ptr<Element>& from, int index) {
    updateChild(from, newWidgets[index], Slot{index, previous});
    children[index] = std::move(from);
    previous = children[index].get();
  };

  // Matching children at the top.
  while (oldTop <= oldBottom && newTop <= newBottom) {
    auto& old = oldChildren[oldTop];
    if (!old || !newWidgets[newTop] || !Widget::canUpdate(old->widget(), *newWidgets[newTop])) break;
    place(old, newTop);
    ++newTop;
    ++oldTop;
  }
  // Matching children at the bottom: updated last, once their previous sibling is known.
  while (oldTop <= oldBottom && newTop <= newBottom) {
    auto& old = oldChildren[oldBottom];
    if (!old || !newWidgets[newBottom] || !Widget::canUpdate(old->widget(), *newWidgets[newBottom])) break;
    --oldBottom;
    --newBottom;
  }
  // The middle: keyed old children can be reused anywhere; unkeyed ones go.
  bool haveOld = oldTop <= oldBottom;
  std::unordered_map<Key, std::unique_ptr<Element>*, KeyHash> keyed;
  if (haveOld) {
    for (; oldTop <= oldBottom; ++oldTop) {
      auto& old = oldChildren[oldTop];
      if (!old) continue;
      if (old->widget().key()) keyed[old->widget().key()] = &old;
      else deactivateChild(std::move(old));
    }
  }
  while (newTop <= newBottom) {
    std::unique_ptr<Element> reused;
    const WidgetRef& w = newWidgets[newTop];
    if (haveOld && w && w->key()) {
      auto it = keyed.find(w->key());
      if (it != keyed.end() && *it->second && Widget::canUpdate((*it->second)->widget(), *w)) {
        reused = std::move(*it->second);
        keyed.erase(it);
      }
    }
    place(reused, newTop);
    ++newTop;
  }
  // The bottom block.
  newBottom = int(newWidgets.size()) - 1;
  oldBottom = int(oldChildren.size()) - 1;
  while (oldTop <= oldBottom && newTop <= newBottom) {
    place(oldChildren[oldTop], newTop);
    ++newTop;
    ++oldTop;
  }
  for (auto& [key, ptr] : keyed)
    if (*ptr) deactivateChild(std::move(*ptr));
  _childrenBeingUpdated = nullptr;
  // A child taken away meanwhile by a global key leaves a hole.
  children.erase(std::remove(children.begin(), children.end(), nullptr), children.end());
}

std::string Element::toStringShort() const { return _widget ? _widget->toStringShort() : "Element"; }

std::string Element::toStringDeep(int indent) const {
  std::string out(indent * 2, ' ');
  out += toStringShort();
  if (_dirty) out += " (dirty)";
  out += "\n";
  visitChildren([&out, indent](Element& c) { out += c.toStringDeep(indent + 1); });
  return out;
}

// ---- BuildOwner ----

void BuildOwner::scheduleBuildFor(Element& element) {
  if (element._inDirtyList) {
    _dirtyNeedsResorting = true;
    return;
  }
  if (!_scheduledFlush && onBuildScheduled) {
    _scheduledFlush = true;
    onBuildScheduled();
  }
  _dirty.push_back(&element);
  element._inDirtyList = true;
  _dirtyNeedsResorting = true;
}

void BuildOwner::removeDirty(Element& element) {
  auto it = std::find(_dirty.begin(), _dirty.end(), &element);
  if (it != _dirty.end()) _dirty.erase(it);
  element._inDirtyList = false;
}

void BuildOwner::buildScope(Element* context, const std::function<void()>& callback) {
  (void)context;
  bool wasBuilding = _building;
  _building = true;
  auto byDepth = [](Element* a, Element* b) { return a->_depth < b->_depth; };
  try {
    if (callback) callback();
    std::stable_sort(_dirty.begin(), _dirty.end(), byDepth);
    _dirtyNeedsResorting = false;
    size_t i = 0;
    while (i < _dirty.size()) {
      Element* e = _dirty[i];
      if (e->active() && e->_dirty) {
        try {
          e->rebuild();
        } catch (...) {
          reportFrameworkError(std::current_exception(), "building " + e->toStringShort());
          e->_dirty = false;
        }
      }
      ++i;
      if (_dirtyNeedsResorting) {
        std::stable_sort(_dirty.begin(), _dirty.end(), byDepth);
        _dirtyNeedsResorting = false;
        i = 0;
        while (i < _dirty.size() && !(_dirty[i]->active() && _dirty[i]->_dirty)) ++i;
      }
    }
  } catch (...) {
    for (Element* e : _dirty) e->_inDirtyList = false;
    _dirty.clear();
    _scheduledFlush = false;
    _building = wasBuilding;
    throw;
  }
  for (Element* e : _dirty) e->_inDirtyList = false;
  _dirty.clear();
  _scheduledFlush = false;
  _building = wasBuilding;
}

void BuildOwner::addInactive(std::unique_ptr<Element> element) {
  if (element->active()) element->deactivateRecursively();
  _inactive.push_back(std::move(element));
}

std::unique_ptr<Element> BuildOwner::takeInactive(Element& element) {
  for (auto& e : _inactive) {
    if (e.get() == &element) {
      auto owned = std::move(e);
      _inactive.erase(std::remove(_inactive.begin(), _inactive.end(), nullptr), _inactive.end());
      return owned;
    }
  }
  return nullptr;
}

void BuildOwner::finalizeTree() {
  while (!_inactive.empty()) {
    auto inactive = std::move(_inactive);
    _inactive.clear();
    for (auto& e : inactive) {
      try {
        e->unmountRecursively();
      } catch (...) {
        reportFrameworkError(std::current_exception(), "disposing " + e->toStringShort());
      }
    }
  }
}

// ---- components ----

std::unique_ptr<Element> StatelessWidget::createElement() const { return std::make_unique<StatelessElement>(); }

void ComponentElement::mount(Element* parent, Slot slot) {
  Element::mount(parent, slot);
  rebuild(true);
}

void ComponentElement::performRebuild() {
  WidgetRef built;
  try {
    built = build();
    if (!built) throw std::logic_error("build() returned no widget");
  } catch (...) {
    reportFrameworkError(std::current_exception(), "building " + toStringShort());
    built = ErrorBox();
  }
  Element::performRebuild();
  updateChild(_child, built, slot());
}

void ComponentElement::updateSlot(Slot slot) {
  Element::updateSlot(slot);
  if (_child) _child->updateSlot(slot);
}

std::unique_ptr<Element> ComponentElement::forgetChild(Element& child) {
  if (_child.get() == &child) return std::move(_child);
  return nullptr;
}

void StatelessElement::update(const WidgetRef& newWidget) {
  Element::update(newWidget);
  rebuild(true);
}

WidgetRef StatelessElement::build() { return static_cast<const StatelessWidget&>(widget()).build(*this); }

std::unique_ptr<Element> StatefulWidget::createElement() const {
  return std::make_unique<StatefulElement>(createState());
}

BuildContext& State::context() const {
  if (!_element) throw std::logic_error("State::context() used after dispose()");
  return *_element;
}

void State::setState(const std::function<void()>& fn) {
  if (!_element) {
    if (!_disposed) throw std::logic_error("setState() called before the state was mounted");
#ifndef NDEBUG
    if (!_warnedAfterDispose) {
      _warnedAfterDispose = true;
      std::cerr << "setState() called after dispose() on " << demangle(typeid(*this).name())
                << ": ignored (check mounted() after an await, or use whileMounted)" << std::endl;
    }
#endif
    return;
  }
  if (fn) fn();
  _element->markNeedsBuild();
}

void State::resumeWaitsAfterDispose() {
  auto waits = std::move(_mountedWaits);
  _mountedWaits.clear();
  auto* loop = rt::EventLoop::current();
  if (!loop) return;
  for (auto& weakWait : waits) {
    auto wait = weakWait.lock();
    if (!wait || wait->resumed) continue;
    // The element may let go of this state before the task runs; the coroutine still reads it when it resumes.
    loop->scheduleTask(rt::Task{[wait, self = shared_from_this()] { wait->resume(); }, wait->zone});
  }
}

void StatefulElement::mount(Element* parent, Slot slot) {
  Element::mount(parent, slot);
  _state->_element = this;
  _state->_widget = widgetRef();
  _state->initState();
  _state->didChangeDependencies();
  rebuild(true);
}

void StatefulElement::update(const WidgetRef& newWidget) {
  WidgetRef old = widgetRef();
  Element::update(newWidget);
  _state->_widget = newWidget;
  _state->didUpdateWidget(*old);
  rebuild(true);
}

void StatefulElement::performRebuild() {
  if (_didChangeDependencies) {
    _didChangeDependencies = false;
    _state->didChangeDependencies();
  }
  ComponentElement::performRebuild();
}

void StatefulElement::didChangeDependencies() {
  Element::didChangeDependencies();
  _didChangeDependencies = true;
}

WidgetRef StatefulElement::build() { return _state->build(*this); }

void StatefulElement::activate() {
  Element::activate();
  _state->activate();
  markNeedsBuild();
}

void StatefulElement::deactivate() {
  _state->deactivate();
  Element::deactivate();
}

void StatefulElement::unmount() {
  Element::unmount();
  try {
    _state->dispose();
  } catch (...) {
    _state->_element = nullptr;
    _state->_disposed = true;
    _state->resumeWaitsAfterDispose();
    throw;
  }
  _state->_element = nullptr;
  _state->_disposed = true;
  _state->resumeWaitsAfterDispose();
}

// ---- proxies ----

void ProxyElement::update(const WidgetRef& newWidget) {
  WidgetRef old = widgetRef();
  Element::update(newWidget);
  updated(static_cast<const ProxyWidget&>(*old));
  rebuild(true);
}

std::unique_ptr<Element> InheritedWidget::createElement() const { return std::make_unique<InheritedElement>(); }

InheritedElement::~InheritedElement() {
  for (auto& [dependent, dep] : _dependents) dependent->_dependencies.erase(this);
}

void InheritedElement::updateInheritance() {
  auto map = parent() && parent()->_inheritedWidgets
                 ? std::make_shared<std::unordered_map<std::type_index, InheritedElement*>>(*parent()->_inheritedWidgets)
                 : std::make_shared<std::unordered_map<std::type_index, InheritedElement*>>();
  (*map)[typeid(widget())] = this;
  _inheritedWidgets = std::move(map);
}

void InheritedElement::unmount() {
  for (auto& [dependent, dep] : _dependents) dependent->_dependencies.erase(this);
  _dependents.clear();
  ProxyElement::unmount();
}

void InheritedElement::addDependent(Element& dependent, std::optional<int> aspect) {
  Dependency& d = _dependents[&dependent];
  if (aspect) d.aspects.insert(*aspect);
  else d.all = true;
}

void InheritedElement::addSelector(Element& dependent, std::function<bool()> changed) {
  _dependents[&dependent].selectors.push_back(std::move(changed));
}

void InheritedElement::removeDependent(Element& dependent) { _dependents.erase(&dependent); }

void InheritedElement::updated(const ProxyWidget& oldWidget) {
  const auto& old = static_cast<const InheritedWidget&>(oldWidget);
  if (static_cast<const InheritedWidget&>(widget()).updateShouldNotify(old)) notifyClients(&old);
}

void InheritedElement::notifyClients(const InheritedWidget* oldWidget) {
  const auto& w = static_cast<const InheritedWidget&>(widget());
  std::vector<Element*> toNotify;
  for (auto& [dependent, dep] : _dependents) {
    bool notify = dep.all;
    if (!notify && !dep.aspects.empty()) notify = !oldWidget || w.updateShouldNotifyDependent(*oldWidget, dep.aspects);
    if (!notify) {
      for (auto& changed : dep.selectors) {
        if (changed()) {
          notify = true;
          break;
        }
      }
    }
    // Selectors are registered again by the rebuild they trigger.
    if (notify) {
      dep.selectors.clear();
      toNotify.push_back(dependent);
    }
  }
  for (Element* e : toNotify) e->didChangeDependencies();
}

std::unique_ptr<Element> ParentDataWidget::createElement() const { return std::make_unique<ParentDataElement>(); }

namespace {
void applyParentDataDown(Element& e, const ParentDataWidget& w) {
  if (auto* re = dynamic_cast<RenderObjectElement*>(&e)) {
    if (re->renderObject()) w.applyParentData(*re->renderObject());
    return;
  }
  e.visitChildren([&w](Element& c) { applyParentDataDown(c, w); });
}
}  // namespace

void ParentDataElement::updated(const ProxyWidget&) { applyWidgetOutOfTurn(); }

void ParentDataElement::applyWidgetOutOfTurn() {
  const auto& w = static_cast<const ParentDataWidget&>(widget());
  visitChildren([&w](Element& c) { applyParentDataDown(c, w); });
}

// ---- render object elements ----

RenderObjectElement::~RenderObjectElement() = default;

void RenderObjectElement::mount(Element* parent, Slot slot) {
  Element::mount(parent, slot);
  if (!_renderObject) {
    _ownedRenderObject = static_cast<const RenderObjectWidget&>(widget()).createRenderObject(*this);
    _renderObject = _ownedRenderObject.get();
  }
  _renderObject->debugCreator = this;
  attachRenderObject(slot);
  Element::performRebuild();
}

void RenderObjectElement::update(const WidgetRef& newWidget) {
  Element::update(newWidget);
  static_cast<const RenderObjectWidget&>(widget()).updateRenderObject(*this, *_renderObject);
  Element::performRebuild();
}

void RenderObjectElement::performRebuild() {
  static_cast<const RenderObjectWidget&>(widget()).updateRenderObject(*this, *_renderObject);
  Element::performRebuild();
}

void RenderObjectElement::unmount() {
  Element::unmount();
  if (_renderObject) static_cast<const RenderObjectWidget&>(widget()).didUnmountRenderObject(*_renderObject);
}

RenderObjectElement* RenderObjectElement::findAncestorRenderObjectElement() const {
  for (Element* a = parent(); a; a = a->parent())
    if (auto* re = dynamic_cast<RenderObjectElement*>(a)) return re;
  return nullptr;
}

void RenderObjectElement::attachRenderObject(Slot slot) {
  Element::updateSlot(slot);
  _ancestorRenderObjectElement = findAncestorRenderObjectElement();
  if (_ancestorRenderObjectElement) _ancestorRenderObjectElement->insertRenderObjectChild(*_renderObject, slot);
  // Parent data from the parent-data widgets between this element and its render parent.
  for (Element* a = parent(); a && a != _ancestorRenderObjectElement; a = a->parent()) {
    if (dynamic_cast<ParentDataElement*>(a)) static_cast<const ParentDataWidget&>(a->widget()).applyParentData(*_renderObject);
  }
}

void RenderObjectElement::detachRenderObject() {
  if (_ancestorRenderObjectElement) {
    _ancestorRenderObjectElement->removeRenderObjectChild(*_renderObject, slot());
    _ancestorRenderObjectElement = nullptr;
  }
}

void RenderObjectElement::updateSlot(Slot newSlot) {
  Slot old = slot();
  Element::updateSlot(newSlot);
  if (_ancestorRenderObjectElement) _ancestorRenderObjectElement->moveRenderObjectChild(*_renderObject, old, newSlot);
}

std::unique_ptr<Element> LeafRenderObjectWidget::createElement() const {
  return std::make_unique<LeafRenderObjectElement>();
}

std::unique_ptr<Element> SingleChildRenderObjectWidget::createElement() const {
  return std::make_unique<SingleChildRenderObjectElement>();
}

void SingleChildRenderObjectElement::mount(Element* parent, Slot slot) {
  RenderObjectElement::mount(parent, slot);
  updateChild(_child, static_cast<const SingleChildRenderObjectWidget&>(widget()).child, Slot{});
}

void SingleChildRenderObjectElement::update(const WidgetRef& newWidget) {
  RenderObjectElement::update(newWidget);
  updateChild(_child, static_cast<const SingleChildRenderObjectWidget&>(widget()).child, Slot{});
}

std::unique_ptr<Element> SingleChildRenderObjectElement::forgetChild(Element& child) {
  if (_child.get() == &child) return std::move(_child);
  return nullptr;
}

void SingleChildRenderObjectElement::insertRenderObjectChild(RenderObject& child, Slot) {
  if (auto* ro = dynamic_cast<RenderObjectWithChild*>(renderObject())) ro->setChildObject(&child);
}

void SingleChildRenderObjectElement::moveRenderObjectChild(RenderObject&, Slot, Slot) {}

void SingleChildRenderObjectElement::removeRenderObjectChild(RenderObject&, Slot) {
  if (auto* ro = dynamic_cast<RenderObjectWithChild*>(renderObject())) ro->setChildObject(nullptr);
}

std::unique_ptr<Element> MultiChildRenderObjectWidget::createElement() const {
  return std::make_unique<MultiChildRenderObjectElement>();
}

void MultiChildRenderObjectElement::mount(Element* parent, Slot slot) {
  RenderObjectElement::mount(parent, slot);
  const auto& w = static_cast<const MultiChildRenderObjectWidget&>(widget());
  _children.reserve(w.children.size());
  Element* previous = nullptr;
  for (size_t i = 0; i < w.children.size(); ++i) {
    if (!w.children[i]) continue;
    _children.push_back(inflateWidget(w.children[i], Slot{int(i), previous}));
    previous = _children.back().get();
  }
}

void MultiChildRenderObjectElement::update(const WidgetRef& newWidget) {
  RenderObjectElement::update(newWidget);
  const auto& w = static_cast<const MultiChildRenderObjectWidget&>(widget());
  if (std::find(w.children.begin(), w.children.end(), WidgetRef()) != w.children.end()) {
    Widgets present;
    for (auto& c : w.children)
      if (c) present.push_back(c);
    updateChildren(_children, present);
  } else {
    updateChildren(_children, w.children);
  }
}

std::unique_ptr<Element> MultiChildRenderObjectElement::forgetChild(Element& child) {
  for (auto* list : {&_children, _childrenBeingUpdated}) {
    if (!list) continue;
    for (auto& c : *list)
      if (c.get() == &child) return std::move(c);
  }
  return nullptr;
}

void MultiChildRenderObjectElement::insertRenderObjectChild(RenderObject& child, Slot slot) {
  if (auto* ro = dynamic_cast<ContainerRenderObject*>(renderObject()))
    ro->insertChildObject(child, slot.previous ? slot.previous->renderObject() : nullptr);
}

void MultiChildRenderObjectElement::moveRenderObjectChild(RenderObject& child, Slot, Slot newSlot) {
  if (auto* ro = dynamic_cast<ContainerRenderObject*>(renderObject()))
    ro->moveChildObject(child, newSlot.previous ? newSlot.previous->renderObject() : nullptr);
}

void MultiChildRenderObjectElement::removeRenderObjectChild(RenderObject& child, Slot) {
  if (auto* ro = dynamic_cast<ContainerRenderObject*>(renderObject())) ro->removeChildObject(child);
}

}  // namespace ui
