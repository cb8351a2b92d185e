// Render boxes: the two-dimensional protocol. A parent passes BoxConstraints down, the child picks a size, the
// parent places it at an offset (kept in the child's BoxParentData). Boxes also answer intrinsic sizes (how
// wide or tall they would like to be) and baselines, both cached until the next layout change. The helper
// bases here cover boxes with one child (proxy, shifted) and with a list of children (container).
#pragma once

#include <map>
#include <optional>
#include <vector>

#include "platform/ui/painting/text/text_style.h"
#include "platform/ui/rendering/box_constraints.h"
#include "platform/ui/rendering/render_object.h"

namespace ui {

// How an element hands render children to its render object.
class RenderObjectWithChild {
 public:
  virtual ~RenderObjectWithChild() = default;
  virtual void setChildObject(RenderObject* child) = 0;
};
class ContainerRenderObject {
 public:
  virtual ~ContainerRenderObject() = default;
  // Inserts after `after` (null: first).
  virtual void insertChildObject(RenderObject& child, RenderObject* after) = 0;
  virtual void moveChildObject(RenderObject& child, RenderObject* after) = 0;
  virtual void removeChildObject(RenderObject& child) = 0;
};

class RenderBox : public RenderObject {
 public:
  Size size() const { return _size; }
  bool hasSize() const { return _hasSize; }
  const BoxConstraints& constraints() const { return _constraints; }

  // Lays the box out within the constraints. parentUsesSize false lets the box relayout on its own later.
  void layout(const BoxConstraints& constraints, bool parentUsesSize = false);
  void layoutWithoutResize() override;
  void performResize();
  void performLayout() override {}
  // The size the box would take under the constraints, without laying out (boxes sized by parent use it).
  virtual Size computeDryLayout(const BoxConstraints& constraints) { return constraints.smallest(); }

  // ---- intrinsics (cached per argument until the next layout change) ----
  double getMinIntrinsicWidth(double height);
  double getMaxIntrinsicWidth(double height);
  double getMinIntrinsicHeight(double width);
  double getMaxIntrinsicHeight(double width);
  virtual double computeMinIntrinsicWidth(double height) { (void)height; return 0; }
  virtual double computeMaxIntrinsicWidth(double height) { (void)height; return 0; }
  virtual double computeMinIntrinsicHeight(double width) { (void)width; return 0; }
  virtual double computeMaxIntrinsicHeight(double width) { (void)width; return 0; }

  // ---- baselines ----
  // Top of the box to the first baseline; without one, the bottom of the box unless onlyReal.
  std::optional<double> getDistanceToBaseline(TextBaseline baseline, bool onlyReal = false);
  std::optional<double> getDistanceToActualBaseline(TextBaseline baseline);
  virtual std::optional<double> computeDistanceToActualBaseline(TextBaseline baseline) {
    (void)baseline;
    return std::nullopt;
  }

  // ---- hit testing ----
  // Adds this box (and whatever children it hit) to the result when the position is inside it.
  virtual bool hitTest(HitTestResult& result, Offset position);
  virtual bool hitTestSelf(Offset position) { (void)position; return false; }
  virtual bool hitTestChildren(HitTestResult& result, Offset position) {
    (void)result;
    (void)position;
    return false;
  }

  void setupParentData(RenderObject& child) override;
  void applyPaintTransform(const RenderObject& child, Matrix4& transform) const override;
  Offset localToGlobal(Offset point, const RenderObject* ancestor = nullptr) const;
  Offset globalToLocal(Offset point, const RenderObject* ancestor = nullptr) const;
  Rect paintBounds() const override { return Offset::zero() & _size; }
  Rect semanticBounds() const override { return Offset::zero() & _size; }
  std::string describeSelf() const override;

 protected:
  void setSize(Size s) {
    _size = s;
    _hasSize = true;
  }
  bool clearLayoutCaches() override;

  // Hit tests a child placed at `offset`.
  static bool hitTestChild(HitTestResult& result, RenderBox& child, Offset offset, Offset position);
  // Hit tests a child drawn under `paintTransform` (child to parent coordinates); false when it is singular.
  static bool hitTestChildTransformed(HitTestResult& result, RenderBox& child, const Matrix4& paintTransform,
                                      Offset position);
  static Offset childOffset(const RenderBox& child) {
    return static_cast<BoxParentData*>(child.parentData())->offset;
  }
  static void setChildOffset(RenderBox& child, Offset o) { static_cast<BoxParentData*>(child.parentData())->offset = o; }

 private:
  enum class Dim { minW, maxW, minH, maxH };
  double cachedIntrinsic(Dim dim, double arg);

  Size _size;
  bool _hasSize = false;
  BoxConstraints _constraints;
  bool _hasConstraints = false;
  std::map<std::pair<int, double>, double> _intrinsics;
  std::optional<std::optional<double>> _baselines[2];
};

// A box with at most one child.
class RenderBoxWithChild : public RenderBox, public RenderObjectWithChild {
 public:
  RenderBox* child() const { return _child; }
  void setChild(RenderBox* child);
  void setChildObject(RenderObject* child) override { setChild(static_cast<RenderBox*>(child)); }
  void visitChildren(const std::function<void(RenderObject&)>& visitor) const override {
    if (_child) visitor(*_child);
  }

 private:
  RenderBox* _child = nullptr;
};

// Takes its child's size and forwards everything to it.
class RenderProxyBox : public RenderBoxWithChild {
 public:
  void performLayout() override;
  double computeMinIntrinsicWidth(double h) override { return child() ? child()->getMinIntrinsicWidth(h) : 0; }
  double computeMaxIntrinsicWidth(double h) override { return child() ? child()->getMaxIntrinsicWidth(h) : 0; }
  double computeMinIntrinsicHeight(double w) override { return child() ? child()->getMinIntrinsicHeight(w) : 0; }
  double computeMaxIntrinsicHeight(double w) override { return child() ? child()->getMaxIntrinsicHeight(w) : 0; }
  std::optional<double> computeDistanceToActualBaseline(TextBaseline b) override {
    return child() ? child()->getDistanceToActualBaseline(b) : std::nullopt;
  }
  bool hitTestChildren(HitTestResult& result, Offset position) override {
    return child() && child()->hitTest(result, position);
  }
  void paint(PaintingContext& context, Offset offset) override {
    if (child()) context.paintChild(*child(), offset);
  }

 protected:
  virtual Size computeSizeForNoChild(const BoxConstraints& c) { return c.smallest(); }
};

// How a box with a gesture handler takes part in hit testing: only where a child was hit, everywhere in its
// bounds (stopping what lies behind), or everywhere in its bounds while letting what lies behind be hit too.
enum class HitTestBehavior { deferToChild, opaque, translucent };

class RenderProxyBoxWithHitTestBehavior : public RenderProxyBox {
 public:
  explicit RenderProxyBoxWithHitTestBehavior(HitTestBehavior behavior = HitTestBehavior::deferToChild)
      : behavior(behavior) {}
  HitTestBehavior behavior;
  bool hitTest(HitTestResult& result, Offset position) override;
  bool hitTestSelf(Offset) override { return behavior == HitTestBehavior::opaque; }
};

// One child at an offset the subclass decides.
class RenderShiftedBox : public RenderBoxWithChild {
 public:
  double computeMinIntrinsicWidth(double h) override { return child() ? child()->getMinIntrinsicWidth(h) : 0; }
  double computeMaxIntrinsicWidth(double h) override { return child() ? child()->getMaxIntrinsicWidth(h) : 0; }
  double computeMinIntrinsicHeight(double w) override { return child() ? child()->getMinIntrinsicHeight(w) : 0; }
  double computeMaxIntrinsicHeight(double w) override { return child() ? child()->getMaxIntrinsicHeight(w) : 0; }
  std::optional<double> computeDistanceToActualBaseline(TextBaseline b) override;
  bool hitTestChildren(HitTestResult& result, Offset position) override;
  void paint(PaintingContext& context, Offset offset) override;
};

// A box with a list of children, each with parent data of type P.
class ContainerRenderBoxBase : public RenderBox, public ContainerRenderObject {
 public:
  const std::vector<RenderBox*>& children() const { return _children; }
  int childCount() const { return int(_children.size()); }
  void insert(RenderBox& child, RenderBox* after = nullptr);
  void add(RenderBox& child) { insert(child, _children.empty() ? nullptr : _children.back()); }
  void remove(RenderBox& child);
  void move(RenderBox& child, RenderBox* after);
  void insertChildObject(RenderObject& child, RenderObject* after) override {
    insert(static_cast<RenderBox&>(child), static_cast<RenderBox*>(after));
  }
  void moveChildObject(RenderObject& child, RenderObject* after) override {
    move(static_cast<RenderBox&>(child), static_cast<RenderBox*>(after));
  }
  void removeChildObject(RenderObject& child) override { remove(static_cast<RenderBox&>(child)); }
  void visitChildren(const std::function<void(RenderObject&)>& visitor) const override {
    for (RenderBox* c : _children) visitor(*c);
  }

 protected:
  // Later children are on top, so they are tested first.
  bool defaultHitTestChildren(HitTestResult& result, Offset position);
  void defaultPaint(PaintingContext& context, Offset offset);
  std::optional<double> defaultComputeDistanceToFirstActualBaseline(TextBaseline baseline);
  std::optional<double> defaultComputeDistanceToHighestActualBaseline(TextBaseline baseline);

 private:
  std::vector<RenderBox*> _children;
};

template <class P>
class ContainerRenderBox : public ContainerRenderBoxBase {
 public:
  void setupParentData(RenderObject& child) override {
    if (!dynamic_cast<P*>(child.parentData())) child.setParentData(std::make_unique<P>());
  }
  static P& dataOf(const RenderBox& child) { return *static_cast<P*>(child.parentData()); }
};

}  // namespace ui
