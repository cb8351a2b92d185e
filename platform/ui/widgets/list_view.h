// Lazy lists and grids: a viewport that builds, lays out and keeps only the children in view plus a cache
// extent either side (250 pixels by default), asking its element for each child by index while it lays out.
// ListView (children, builder, separated) and GridView (fixed count or maximum extent across) sit on it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "platform/ui/widgets/scroll_view.h"

namespace ui {

inline constexpr double kDefaultCacheExtent = 250.0;

using IndexedWidgetBuilder = std::function<WidgetRef(BuildContext& context, int index)>;

// How children sit along the axis: one per row at their own length (or at `itemExtent`), or `crossAxisCount`
// per row, each row `mainAxisExtent` long (or its cell's width divided by `childAspectRatio`).
struct ListLayout {
  std::optional<double> itemExtent;
  int crossAxisCount = 1;
  // A grid of cells no wider than this: as many columns as fit (overrides crossAxisCount).
  std::optional<double> maxCrossAxisExtent;
  double mainAxisSpacing = 0;
  double crossAxisSpacing = 0;
  double childAspectRatio = 1.0;  // cross / main, for grids
  std::optional<double> mainAxisExtent;  // for grids: a fixed row length instead of the aspect ratio
  bool grid = false;
};

struct ListParentData : public BoxParentData {
  int index = 0;
  double layoutOffset = 0;  // along the axis, in content terms
};

// What the viewport asks of its element while it lays out.
class ListChildManager {
 public:
  virtual ~ListChildManager() = default;
  // The number of children, or nothing when the builder decides (a null widget ends the list).
  virtual std::optional<int> childCount() const = 0;
  // Builds (or rebuilds) the child at `index`; false when there is none.
  virtual bool buildChild(int index) = 0;
  virtual void removeChild(int index) = 0;
  // Runs `fn` (which builds and removes children) inside a build scope.
  virtual void runLayoutCallback(const std::function<void()>& fn) = 0;
};

class RenderListViewport final : public RenderViewportBase, public ContainerRenderObject {
 public:
  ListLayout listLayout;
  double cacheExtent = kDefaultCacheExtent;
  bool shrinkWrap = false;
  EdgeInsets padding;
  ListChildManager* manager = nullptr;

  // Children by index (only the ones alive).
  const std::map<int, RenderBox*>& children() const { return _children; }
  RenderBox* childAt(int index) const;
  // Index range of the children alive after the last layout.
  int liveChildCount() const { return int(_children.size()); }

  void insertChildObject(RenderObject& child, RenderObject* after) override;
  void moveChildObject(RenderObject&, RenderObject*) override {}
  void removeChildObject(RenderObject& child) override;
  void insertChildAt(RenderBox& child, int index);
  void removeChildBox(RenderBox& child);
  void visitChildren(const std::function<void(RenderObject&)>& visitor) const override {
    for (auto& [i, c] : _children) visitor(*c);
  }
  void setupParentData(RenderObject& child) override {
    if (!dynamic_cast<ListParentData*>(child.parentData())) child.setParentData(std::make_unique<ListParentData>());
  }
  void markNeedsLayout() override;
  void performLayout() override;
  void paint(PaintingContext& context, Offset offset) override;
  bool hitTestChildren(HitTestResult& result, Offset position) override;
  void applyPaintTransform(const RenderObject& child, Matrix4& transform) const override;

 protected:
  void onOffsetChanged() override { markNeedsLayout(); }

 private:
  struct Rows {
    int perRow = 1;
    double rowExtent = 0;     // 0: children choose their own
    double stride = 0;        // row extent + spacing
    double cellCross = 0;
    double cellStride = 0;
  };
  Rows rows(double crossExtent) const;
  // Lays out the children covering [from, to) in content terms; returns the estimated content length.
  double layoutChildren(double from, double to, double crossExtent);
  double layoutFixed(double from, double to, double crossExtent, const Rows& r);
  double layoutVariable(double from, double to, double crossExtent);
  BoxConstraints childConstraints(double crossExtent, const Rows& r) const;
  void trim(int first, int last);
  static ListParentData& dataOf(const RenderBox& child) { return *static_cast<ListParentData*>(child.parentData()); }
  Offset paintOffsetOf(const RenderBox& child) const;

  std::map<int, RenderBox*> _children;
  bool _inLayoutCallback = false;
  double _paintExtent = 0;
  double _contentExtent = 0;
};

// The viewport widget of lazy lists and grids (made by ListView and GridView inside their Scrollable).
class ListViewport : public RenderObjectWidget {
 public:
  struct Args {
    bool shrinkWrap = false;
    Axis axis = Axis::vertical;
    bool reverse = false;
    EdgeInsets padding;
    Clip clipBehavior = Clip::hardEdge;
    ScrollPosition* position = nullptr;
    ListLayout layout;
    double cacheExtent = kDefaultCacheExtent;
    std::optional<int> childCount;
    IndexedWidgetBuilder builder;
    // Each item in its own repaint boundary, so one item's change re-records that item alone.
    bool addRepaintBoundaries = true;
    // The items of a list, grid or page view: `itemBuilder` (with `itemCount`) when given, else `children`.
    void setItems(const IndexedWidgetBuilder& itemBuilder, std::optional<int> itemCount, const Widgets& children);
  };
  explicit ListViewport(Args a) : RenderObjectWidget(Key{}), args(std::move(a)) {}
  Args args;
  std::unique_ptr<Element> createElement() const override;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override;
  void updateRenderObject(BuildContext& context, RenderObject& renderObject) const override;
};

class ListViewportElement final : public RenderObjectElement, public ListChildManager {
 public:
  void mount(Element* parent, Slot slot) override;
  void update(const WidgetRef& newWidget) override;
  void unmount() override;
  void visitChildren(const std::function<void(Element&)>& visitor) const override {
    for (auto& [i, c] : _children)
      if (c) visitor(*c);
  }
  std::unique_ptr<Element> forgetChild(Element& child) override;
  void insertRenderObjectChild(RenderObject& child, Slot slot) override;
  void moveRenderObjectChild(RenderObject&, Slot, Slot) override {}
  void removeRenderObjectChild(RenderObject& child, Slot slot) override;

  std::optional<int> childCount() const override;
  bool buildChild(int index) override;
  void removeChild(int index) override;
  void runLayoutCallback(const std::function<void()>& fn) override;

 protected:
  void performRebuild() override;

 private:
  RenderListViewport& viewport() const { return static_cast<RenderListViewport&>(*renderObject()); }
  const ListViewport::Args& args() const { return static_cast<const ListViewport&>(widget()).args; }
  std::map<int, std::unique_ptr<Element>> _children;
  // The children built from the current widget; the others are rebuilt when next laid out.
  std::set<int> _fresh;
};

// A scrolling list. Give `children` for a short fixed list, or `itemBuilder` (with `itemCount`, or a null
// widget to end) for a long one: either way only what is in view plus the cache extent is built.
class ListView : public StatelessWidget {
 public:
  struct Args {
    Key key;
    // Sizes the list to its content along the axis (builds every child).
    bool shrinkWrap = false;
    std::optional<double> itemExtent;
    Axis scrollDirection = Axis::vertical;
    // Item 0 at the bottom (or right) edge, later items above (or to the left).
    bool reverse = false;
    EdgeInsets padding;
    Clip clipBehavior = Clip::hardEdge;
    ScrollControllerRef controller;
    ScrollPhysicsRef physics;
    double cacheExtent = kDefaultCacheExtent;
    std::optional<int> itemCount;
    IndexedWidgetBuilder itemBuilder;
    // For `separated`: built between two items.
    IndexedWidgetBuilder separatorBuilder;
    Widgets children;
    // Each item in its own repaint boundary (off: items record with the list).
    bool addRepaintBoundaries = true;
  };
  explicit ListView(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  static ListView builder(Args a) { return ListView(std::move(a)); }
  // Items with a separator between each two (itemCount is required).
  static ListView separated(Args a);
  Args args;
  WidgetRef build(BuildContext& context) const override;
};

class GridView : public StatelessWidget {
 public:
  struct Args {
    Key key;
    bool shrinkWrap = false;
    // `count`: this many columns; `extent`: columns no wider than maxCrossAxisExtent.
    int crossAxisCount = 2;
    std::optional<double> maxCrossAxisExtent;
    double childAspectRatio = 1.0;
    std::optional<double> mainAxisExtent;
    Axis scrollDirection = Axis::vertical;
    bool reverse = false;
    EdgeInsets padding;
    double mainAxisSpacing = 0;
    double crossAxisSpacing = 0;
    Clip clipBehavior = Clip::hardEdge;
    ScrollControllerRef controller;
    ScrollPhysicsRef physics;
    double cacheExtent = kDefaultCacheExtent;
    std::optional<int> itemCount;
    IndexedWidgetBuilder itemBuilder;
    Widgets children;
    bool addRepaintBoundaries = true;
  };
  explicit GridView(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  static GridView count(Args a) { return GridView(std::move(a)); }
  static GridView extent(Args a) {
    if (!a.maxCrossAxisExtent) a.maxCrossAxisExtent = 150;
    return GridView(std::move(a));
  }
  static GridView builder(Args a) { return GridView(std::move(a)); }
  Args args;
  WidgetRef build(BuildContext& context) const override;
};

}  // namespace ui
