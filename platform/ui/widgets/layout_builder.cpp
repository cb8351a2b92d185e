#include "platform/ui/widgets/layout_builder.h"

namespace ui {

std::unique_ptr<Element> LayoutBuilder::createElement() const { return std::make_unique<LayoutBuilderElement>(); }

std::unique_ptr<RenderObject> LayoutBuilder::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderLayoutBuilder>();
}

void RenderLayoutBuilder::markNeedsBuild() {
  _needsBuild = true;
  markNeedsLayout();
}

void RenderLayoutBuilder::markNeedsLayout() {
  // Children the builder inserts mark this box while it is already being laid out: no second pass needed.
  if (_inCallback) return;
  RenderProxyBox::markNeedsLayout();
}

void RenderLayoutBuilder::performLayout() {
  if (callback && (_needsBuild || !_builtFor || !(*_builtFor == constraints()))) {
    _needsBuild = false;
    _builtFor = constraints();
    _inCallback = true;
    try {
      callback(constraints());
    } catch (...) {
      _inCallback = false;
      throw;
    }
    _inCallback = false;
  }
  if (child()) {
    child()->layout(constraints(), true);
    setSize(constraints().constrain(child()->size()));
  } else {
    setSize(constraints().smallest());
  }
}

void LayoutBuilderElement::mount(Element* parent, Slot slot) {
  RenderObjectElement::mount(parent, slot);
  renderLayoutBuilder().callback = [this](const BoxConstraints& c) { rebuildWithConstraints(c); };
}

void LayoutBuilderElement::update(const WidgetRef& newWidget) {
  RenderObjectElement::update(newWidget);
  renderLayoutBuilder().markNeedsBuild();
}

void LayoutBuilderElement::performRebuild() {
  // Dirty through an inherited value the builder read: build again at the next layout.
  renderLayoutBuilder().markNeedsBuild();
  RenderObjectElement::performRebuild();
}

void LayoutBuilderElement::unmount() {
  renderLayoutBuilder().callback = nullptr;
  RenderObjectElement::unmount();
}

void LayoutBuilderElement::rebuildWithConstraints(const BoxConstraints& constraints) {
  if (!owner()) return;
  owner()->buildScope(this, [this, &constraints] {
    WidgetRef built;
    try {
      built = static_cast<const LayoutBuilder&>(widget()).builder(*this, constraints);
    } catch (...) {
      reportFrameworkError(std::current_exception(), "building " + toStringShort());
    }
    updateChild(_child, built, Slot{});
  });
}

std::unique_ptr<Element> LayoutBuilderElement::forgetChild(Element& child) {
  if (_child.get() == &child) return std::move(_child);
  return nullptr;
}

void LayoutBuilderElement::insertRenderObjectChild(RenderObject& child, Slot) {
  renderLayoutBuilder().setChildObject(&child);
}

void LayoutBuilderElement::removeRenderObjectChild(RenderObject&, Slot) { renderLayoutBuilder().setChildObject(nullptr); }

}  // namespace ui
