#include "platform/ui/widgets/list_view.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/ui/widgets/basic.h"

namespace ui {

namespace {
constexpr int kUnboundedIndex = std::numeric_limits<int>::max() / 2;
}  // namespace

// ---- render ----

RenderBox* RenderListViewport::childAt(int index) const {
  auto it = _children.find(index);
  return it == _children.end() ? nullptr : it->second;
}

void RenderListViewport::insertChildObject(RenderObject& child, RenderObject*) {
  insertChildAt(static_cast<RenderBox&>(child), int(_children.size()));
}

void RenderListViewport::removeChildObject(RenderObject& child) { removeChildBox(static_cast<RenderBox&>(child)); }

void RenderListViewport::insertChildAt(RenderBox& child, int index) {
  adoptChild(child);
  dataOf(child).index = index;
  _children[index] = &child;
}

void RenderListViewport::removeChildBox(RenderBox& child) {
  for (auto it = _children.begin(); it != _children.end(); ++it)
    if (it->second == &child) {
      _children.erase(it);
      dropChild(child);
      markNeedsLayout();
      return;
    }
}

void RenderListViewport::markNeedsLayout() {
  // Children the element builds while this viewport lays out need no second pass.
  if (_inLayoutCallback) return;
  RenderViewportBase::markNeedsLayout();
}

RenderListViewport::Rows RenderListViewport::rows(double crossExtent) const {
  Rows r;
  const ListLayout& l = listLayout;
  if (!l.grid) {
    r.perRow = 1;
    r.rowExtent = l.itemExtent.value_or(0);
    r.stride = r.rowExtent;
    r.cellCross = crossExtent;
    return r;
  }
  int count = std::max(1, l.crossAxisCount);
  if (l.maxCrossAxisExtent && *l.maxCrossAxisExtent > 0 && std::isfinite(crossExtent))
    count = std::max(1, int(std::ceil(crossExtent / (*l.maxCrossAxisExtent + l.crossAxisSpacing))));
  r.perRow = count;
  r.cellCross = std::max(0.0, (crossExtent - (count - 1) * l.crossAxisSpacing) / count);
  r.rowExtent = l.mainAxisExtent.value_or(l.childAspectRatio > 0 ? r.cellCross / l.childAspectRatio : r.cellCross);
  r.stride = r.rowExtent + l.mainAxisSpacing;
  r.cellStride = r.cellCross + l.crossAxisSpacing;
  return r;
}

BoxConstraints RenderListViewport::childConstraints(double crossExtent, const Rows& r) const {
  double cross = listLayout.grid ? r.cellCross : crossExtent;
  bool finiteCross = std::isfinite(cross);
  double crossMin = finiteCross ? cross : 0, crossMax = finiteCross ? cross : kInfinity;
  double mainMin = r.rowExtent > 0 ? r.rowExtent : 0, mainMax = r.rowExtent > 0 ? r.rowExtent : kInfinity;
  return axis == Axis::vertical ? BoxConstraints{crossMin, crossMax, mainMin, mainMax} : BoxConstraints{mainMin, mainMax, crossMin, crossMax};
}

void RenderListViewport::trim(int first, int last) {
  std::vector<int> doomed;
  for (auto& [i, c] : _children)
    if (i < first || i > last) doomed.push_back(i);
  for (int i : doomed) manager->removeChild(i);
}

double RenderListViewport::layoutFixed(double from, double to, double crossExtent, const Rows& r) {
  std::optional<int> count = manager->childCount();
  BoxConstraints cc = childConstraints(crossExtent, r);
  int firstRow = r.stride > 0 ? int(std::floor(std::max(0.0, from) / r.stride)) : 0;
  int lastRow = r.stride > 0 && std::isfinite(to) ? int(std::ceil(to / r.stride)) - 1 : kUnboundedIndex;
  int first = firstRow * r.perRow;
  int last = lastRow >= kUnboundedIndex / r.perRow ? kUnboundedIndex : (lastRow + 1) * r.perRow - 1;
  if (count) last = std::min(last, *count - 1);
  trim(first, last);
  std::optional<int> endedAt = count;
  for (int i = first; i <= last; ++i) {
    if (!manager->buildChild(i)) {
      endedAt = i;
      trim(first, i - 1);
      break;
    }
    RenderBox* child = childAt(i);
    if (!child) continue;
    child->layout(cc, true);
    dataOf(*child).layoutOffset = (i / r.perRow) * r.stride;
  }
  auto extentFor = [&](int n) {
    int rowCount = (n + r.perRow - 1) / r.perRow;
    return rowCount > 0 ? rowCount * r.stride - listLayout.mainAxisSpacing : 0.0;
  };
  if (endedAt) return extentFor(*endedAt);
  // An open-ended builder: room for one more row, found when it is reached.
  return extentFor(last + 1) + r.stride;
}

double RenderListViewport::layoutVariable(double from, double to, double crossExtent) {
  std::optional<int> count = manager->childCount();
  BoxConstraints cc = childConstraints(crossExtent, rows(crossExtent));
  auto layoutOne = [&](int i) -> std::optional<double> {
    if (i < 0 || (count && i >= *count) || !manager->buildChild(i)) return std::nullopt;
    RenderBox* child = childAt(i);
    if (!child) return std::nullopt;
    child->layout(cc, true);
    return mainExtentOf(child->size());
  };
  int start = 0;
  double offset = 0;
  if (!_children.empty()) {
    start = _children.begin()->first;
    offset = dataOf(*_children.begin()->second).layoutOffset;
  }
  // Children before the first live one, until the range start is covered.
  while (start > 0 && offset > from) {
    auto e = layoutOne(start - 1);
    if (!e) break;
    --start;
    offset -= *e;
    dataOf(*childAt(start)).layoutOffset = offset;
  }
  if (start == 0 && offset != 0 && position()) {
    // The estimate of the children above was off: the first child starts at 0, so shift everything and the
    // offset with it (nothing moves on screen).
    double shift = -offset;
    for (auto& [i, c] : _children) dataOf(*c).layoutOffset += shift;
    position()->correctPixels(position()->pixels() + shift);
    from += shift;
    to += shift;
    offset = 0;
  }
  int i = start;
  double off = offset;
  bool ended = false;
  int firstKept = start;
  int pendingRemoval = -1;
  while (off < to || i == start) {
    auto e = layoutOne(i);
    if (!e) {
      ended = true;
      break;
    }
    dataOf(*childAt(i)).layoutOffset = off;
    off += *e;
    // A child wholly before the range goes once a later one exists (the last one stays, to start from).
    if (pendingRemoval >= 0) {
      manager->removeChild(pendingRemoval);
      firstKept = pendingRemoval + 1;
      pendingRemoval = -1;
    }
    if (off <= from) pendingRemoval = i;
    ++i;
  }
  trim(firstKept, i - 1);
  if (ended) return off;
  int live = i - firstKept;
  double firstOffset = _children.empty() ? 0.0 : dataOf(*_children.begin()->second).layoutOffset;
  double average = live > 0 ? (off - firstOffset) / live : 0.0;
  if (count) return off + average * (*count - i);
  return off + average;
}

double RenderListViewport::layoutChildren(double from, double to, double crossExtent) {
  Rows r = rows(crossExtent);
  if (listLayout.grid || listLayout.itemExtent) return layoutFixed(from, to, crossExtent, r);
  return layoutVariable(from, to, crossExtent);
}

void RenderListViewport::performLayout() {
  const BoxConstraints& c = constraints();
  bool vertical = axis == Axis::vertical;
  double mainMax = vertical ? c.maxHeight : c.maxWidth;
  double mainMin = vertical ? c.minHeight : c.minWidth;
  double crossMax = vertical ? c.maxWidth : c.maxHeight;
  double crossMin = vertical ? c.minWidth : c.minHeight;
  // Unbounded along the axis, a list can only be as long as its content.
  bool wrap = shrinkWrap || !std::isfinite(mainMax);
  // Padding stays where it is on screen: a reversed list starts after its bottom (or right) padding.
  double padLead = vertical ? (reverse ? padding.bottom : padding.top) : (reverse ? padding.right : padding.left);
  double padTrail = vertical ? (reverse ? padding.top : padding.bottom) : (reverse ? padding.left : padding.right);
  double padCross = vertical ? padding.left + padding.right : padding.top + padding.bottom;
  double crossStart = vertical ? padding.left : padding.top;
  double innerCross = std::isfinite(crossMax) ? std::max(0.0, crossMax - padCross) : kInfinity;
  if (!manager) {
    setSize(c.constrain(vertical ? Size(crossMax, 0) : Size(0, crossMax)));
    return;
  }
  double mainSize = 0;
  for (int attempt = 0; attempt < 4; ++attempt) {
    double pixels = position() ? position()->pixels() : 0.0;
    double viewportExtent = wrap ? kInfinity : mainMax;
    double from = wrap ? 0.0 : pixels - cacheExtent - padLead;
    double to = wrap ? kInfinity : pixels + viewportExtent + cacheExtent - padLead;
    double content = 0;
    _inLayoutCallback = true;
    try {
      manager->runLayoutCallback([&] { content = layoutChildren(from, to, innerCross); });
    } catch (...) {
      _inLayoutCallback = false;
      throw;
    }
    _inLayoutCallback = false;
    _contentExtent = content + padLead + padTrail;
    mainSize = wrap ? std::clamp(_contentExtent, mainMin, std::isfinite(mainMax) ? mainMax : _contentExtent) : mainMax;
    if (!position()) break;
    // Either may move the offset (a page kept across a resize, content that shrank): lay out again if so.
    bool settled = position()->applyViewportDimension(mainSize);
    settled = position()->applyContentDimensions(0.0, std::max(0.0, _contentExtent - mainSize)) && settled;
    if (settled) break;
  }
  double crossSize = crossMax;
  if (!std::isfinite(crossSize)) {
    crossSize = 0;
    for (auto& [i, child] : _children) crossSize = std::max(crossSize, crossExtentOf(child->size()) + padCross);
    crossSize = std::max(crossSize, crossMin);
  }
  setSize(c.constrain(vertical ? Size(crossSize, mainSize) : Size(mainSize, crossSize)));
  _paintExtent = mainSize;
  // Where each child is painted now (layout runs again whenever the offset moves).
  Rows r = rows(innerCross);
  double pixels = position() ? position()->pixels() : 0.0;
  for (auto& [i, child] : _children) {
    double main = padLead + dataOf(*child).layoutOffset - pixels;
    double cross = crossStart + (listLayout.grid ? (i % r.perRow) * r.cellStride : 0.0);
    dataOf(*child).offset = placeChild(main, mainExtentOf(child->size()), cross);
  }
}

Offset RenderListViewport::paintOffsetOf(const RenderBox& child) const { return dataOf(child).offset; }

void RenderListViewport::paint(PaintingContext& context, Offset offset) {
  if (_children.empty()) return;
  Rect bounds = Offset() & size();
  Offset snap = contentSnap();
  auto paintChildren = [this, bounds, snap](PaintingContext& ctx, Offset at) {
    for (auto& [i, child] : _children) {
      Offset o = paintOffsetOf(*child) + snap;
      // The cache extent is built and laid out but never drawn.
      if (!(o & child->size()).overlaps(bounds)) continue;
      ctx.paintChild(*child, at + o);
    }
  };
  if (clipBehavior != Clip::none) context.pushClipRect(offset, bounds, paintChildren, clipBehavior);
  else paintChildren(context, offset);
}

bool RenderListViewport::hitTestChildren(HitTestResult& result, Offset position) {
  if (!(Offset() & size()).contains(position)) return false;
  for (auto it = _children.rbegin(); it != _children.rend(); ++it)
    if (hitTestChild(result, *it->second, paintOffsetOf(*it->second), position)) return true;
  return false;
}

void RenderListViewport::applyPaintTransform(const RenderObject& child, Matrix4& transform) const {
  Offset o = dataOf(static_cast<const RenderBox&>(child)).offset;
  transform.translate(o.dx, o.dy);
}

// ---- widget and element ----

std::unique_ptr<Element> ListViewport::createElement() const { return std::make_unique<ListViewportElement>(); }

std::unique_ptr<RenderObject> ListViewport::createRenderObject(BuildContext& context) const {
  auto r = std::make_unique<RenderListViewport>();
  updateRenderObject(context, *r);
  return r;
}

void ListViewport::updateRenderObject(BuildContext&, RenderObject& renderObject) const {
  auto& r = static_cast<RenderListViewport&>(renderObject);
  r.axis = args.axis;
  r.reverse = args.reverse;
  r.listLayout = args.layout;
  r.cacheExtent = args.cacheExtent;
  r.shrinkWrap = args.shrinkWrap;
  r.padding = args.padding;
  r.clipBehavior = args.clipBehavior;
  r.setPosition(args.position);
  r.markNeedsLayout();
}

void ListViewportElement::mount(Element* parent, Slot slot) {
  RenderObjectElement::mount(parent, slot);
  viewport().manager = this;
}

void ListViewportElement::update(const WidgetRef& newWidget) {
  RenderObjectElement::update(newWidget);
  _fresh.clear();
  viewport().markNeedsLayout();
}

void ListViewportElement::performRebuild() {
  RenderObjectElement::performRebuild();
  _fresh.clear();
  viewport().markNeedsLayout();
}

void ListViewportElement::unmount() {
  viewport().manager = nullptr;
  RenderObjectElement::unmount();
}

std::unique_ptr<Element> ListViewportElement::forgetChild(Element& child) {
  for (auto it = _children.begin(); it != _children.end(); ++it)
    if (it->second.get() == &child) {
      auto out = std::move(it->second);
      _fresh.erase(it->first);
      _children.erase(it);
      return out;
    }
  return nullptr;
}

void ListViewportElement::insertRenderObjectChild(RenderObject& child, Slot slot) {
  viewport().insertChildAt(static_cast<RenderBox&>(child), slot.index);
}

void ListViewportElement::removeRenderObjectChild(RenderObject& child, Slot) {
  viewport().removeChildBox(static_cast<RenderBox&>(child));
}

std::optional<int> ListViewportElement::childCount() const { return args().childCount; }

bool ListViewportElement::buildChild(int index) {
  auto count = childCount();
  if (index < 0 || (count && index >= *count)) return false;
  auto it = _children.find(index);
  if (it != _children.end() && it->second && _fresh.count(index)) return true;
  WidgetRef built;
  try {
    built = args().builder ? args().builder(*this, index) : WidgetRef();
  } catch (...) {
    reportFrameworkError(std::current_exception(), "building item " + std::to_string(index) + " of " + toStringShort());
    built = SizedBox({.width = 0, .height = 0});
  }
  if (!built) {
    removeChild(index);
    return false;
  }
  if (args().addRepaintBoundaries) built = RepaintBoundary({.child = std::move(built)});
  std::unique_ptr<Element>& slotRef = _children[index];
  updateChild(slotRef, built, Slot{index, nullptr});
  _fresh.insert(index);
  if (!slotRef) {
    _children.erase(index);
    return false;
  }
  return true;
}

void ListViewportElement::removeChild(int index) {
  auto it = _children.find(index);
  if (it == _children.end()) return;
  std::unique_ptr<Element> child = std::move(it->second);
  _children.erase(it);
  _fresh.erase(index);
  updateChild(child, nullptr, Slot{index, nullptr});
}

void ListViewportElement::runLayoutCallback(const std::function<void()>& fn) {
  if (owner()) owner()->buildScope(this, fn);
  else fn();
}

// ---- list and grid ----

void ListViewport::Args::setItems(const IndexedWidgetBuilder& itemBuilder, std::optional<int> itemCount, const Widgets& children) {
  if (itemBuilder) {
    builder = itemBuilder;
    childCount = itemCount;
    return;
  }
  auto fixed = std::make_shared<Widgets>(children);
  builder = [fixed](BuildContext&, int index) -> WidgetRef { return (*fixed)[size_t(index)]; };
  childCount = int(fixed->size());
}

ListView ListView::separated(Args a) {
  int items = a.itemCount.value_or(0);
  auto item = a.itemBuilder;
  auto separator = a.separatorBuilder;
  a.itemCount = items > 0 ? 2 * items - 1 : 0;
  a.itemBuilder = [item, separator](BuildContext& context, int index) -> WidgetRef {
    if (index % 2 == 0) return item(context, index / 2);
    return separator ? separator(context, index / 2) : WidgetRef(SizedBox({.width = 0, .height = 0}));
  };
  a.separatorBuilder = nullptr;
  return ListView(std::move(a));
}

namespace {

WidgetRef scrollingViewport(Axis axis, ScrollControllerRef controller, ScrollPhysicsRef physics, ListViewport::Args viewportArgs) {
  return Scrollable({.axis = axis,
                     .reverse = viewportArgs.reverse,
                     .controller = std::move(controller),
                     .physics = std::move(physics),
                     .viewportBuilder = [viewportArgs](BuildContext&, ScrollPosition& position) -> WidgetRef {
                       ListViewport::Args a = viewportArgs;
                       a.position = &position;
                       return ListViewport(std::move(a));
                     }});
}

}  // namespace

WidgetRef ListView::build(BuildContext&) const {
  ListViewport::Args v;
  v.axis = args.scrollDirection;
  v.reverse = args.reverse;
  v.setItems(args.itemBuilder, args.itemCount, args.children);
  v.layout.itemExtent = args.itemExtent;
  v.cacheExtent = args.cacheExtent;
  v.addRepaintBoundaries = args.addRepaintBoundaries;
  v.shrinkWrap = args.shrinkWrap;
  v.padding = args.padding;
  v.clipBehavior = args.clipBehavior;
  return scrollingViewport(args.scrollDirection, args.controller, args.physics, std::move(v));
}

WidgetRef GridView::build(BuildContext&) const {
  ListViewport::Args v;
  v.axis = args.scrollDirection;
  v.reverse = args.reverse;
  v.setItems(args.itemBuilder, args.itemCount, args.children);
  v.layout.grid = true;
  v.layout.crossAxisCount = args.crossAxisCount;
  v.layout.maxCrossAxisExtent = args.maxCrossAxisExtent;
  v.layout.mainAxisSpacing = args.mainAxisSpacing;
  v.layout.crossAxisSpacing = args.crossAxisSpacing;
  v.layout.childAspectRatio = args.childAspectRatio;
  v.layout.mainAxisExtent = args.mainAxisExtent;
  v.cacheExtent = args.cacheExtent;
  v.addRepaintBoundaries = args.addRepaintBoundaries;
  v.shrinkWrap = args.shrinkWrap;
  v.padding = args.padding;
  v.clipBehavior = args.clipBehavior;
  return scrollingViewport(args.scrollDirection, args.controller, args.physics, std::move(v));
}

}  // namespace ui
