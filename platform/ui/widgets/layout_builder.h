// A widget whose child is built during layout from the constraints its parent gives (a narrow screen gets a
// column, a wide one a row). The builder runs again when the constraints change, when the widget is replaced,
// or when an inherited value it read changes; not on every layout.
#pragma once

#include <functional>

#include "platform/ui/rendering/render_box.h"
#include "platform/ui/widgets/framework.h"

namespace ui {

using LayoutWidgetBuilder = std::function<WidgetRef(BuildContext&, const BoxConstraints&)>;

class LayoutBuilder : public RenderObjectWidget {
 public:
  struct Args {
    Key key;
    LayoutWidgetBuilder builder;
  };
  explicit LayoutBuilder(Args a) : RenderObjectWidget(std::move(a.key)), builder(std::move(a.builder)) {}
  LayoutWidgetBuilder builder;
  std::unique_ptr<Element> createElement() const override;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override;
};

// Sizes like its child; asks its element to rebuild the child from inside performLayout.
class RenderLayoutBuilder : public RenderProxyBox {
 public:
  std::function<void(const BoxConstraints&)> callback;
  // The next layout must call the builder even if the constraints are the same.
  void markNeedsBuild();
  void performLayout() override;
  void markNeedsLayout() override;

 private:
  bool _needsBuild = true;
  bool _inCallback = false;
  std::optional<BoxConstraints> _builtFor;
};

class LayoutBuilderElement : public RenderObjectElement {
 public:
  void mount(Element* parent, Slot slot) override;
  void update(const WidgetRef& newWidget) override;
  void unmount() override;
  void visitChildren(const std::function<void(Element&)>& visitor) const override {
    if (_child) visitor(*_child);
  }
  std::unique_ptr<Element> forgetChild(Element& child) override;
  void insertRenderObjectChild(RenderObject& child, Slot slot) override;
  void moveRenderObjectChild(RenderObject&, Slot, Slot) override {}
  void removeRenderObjectChild(RenderObject& child, Slot slot) override;

 protected:
  void performRebuild() override;

 private:
  void rebuildWithConstraints(const BoxConstraints& constraints);
  RenderLayoutBuilder& renderLayoutBuilder() const { return static_cast<RenderLayoutBuilder&>(*renderObject()); }
  std::unique_ptr<Element> _child;
};

}  // namespace ui
