#include "platform/ui/rendering/stack.h"

#include <cmath>

namespace ui {

double RenderStack::computeMinIntrinsicWidth(double h) {
  double r = 0;
  for (RenderBox* c : children()) if (!dataOf(*c).isPositioned()) r = std::max(r, c->getMinIntrinsicWidth(h));
  return r;
}
double RenderStack::computeMaxIntrinsicWidth(double h) {
  double r = 0;
  for (RenderBox* c : children()) if (!dataOf(*c).isPositioned()) r = std::max(r, c->getMaxIntrinsicWidth(h));
  return r;
}
double RenderStack::computeMinIntrinsicHeight(double w) {
  double r = 0;
  for (RenderBox* c : children()) if (!dataOf(*c).isPositioned()) r = std::max(r, c->getMinIntrinsicHeight(w));
  return r;
}
double RenderStack::computeMaxIntrinsicHeight(double w) {
  double r = 0;
  for (RenderBox* c : children()) if (!dataOf(*c).isPositioned()) r = std::max(r, c->getMaxIntrinsicHeight(w));
  return r;
}

void RenderStack::performLayout() {
  const BoxConstraints& c = constraints();
  _hasVisualOverflow = false;
  Alignment a = alignment.resolve(textDirection);
  if (children().empty()) {
    setSize(c.biggest().isFinite() ? c.biggest() : c.smallest());
    return;
  }
  BoxConstraints nonPositioned;
  switch (fit) {
    case StackFit::loose: nonPositioned = c.loosen(); break;
    case StackFit::expand: nonPositioned = BoxConstraints::tight(c.biggest()); break;
    case StackFit::passthrough: nonPositioned = c; break;
  }
  double width = c.minWidth, height = c.minHeight;
  bool hasNonPositioned = false;
  for (RenderBox* child : children()) {
    if (dataOf(*child).isPositioned()) continue;
    hasNonPositioned = true;
    child->layout(nonPositioned, true);
    width = std::max(width, child->size().width);
    height = std::max(height, child->size().height);
  }
  setSize(hasNonPositioned ? Size(width, height) : c.biggest());
  Size s = size();
  for (RenderBox* child : children()) {
    StackParentData& pd = dataOf(*child);
    if (!pd.isPositioned()) {
      pd.offset = a.alongOffset(s - child->size());
      continue;
    }
    BoxConstraints cc;
    if (pd.left && pd.right) cc = cc.tighten({.width = s.width - *pd.right - *pd.left});
    else if (pd.width) cc = cc.tighten({.width = *pd.width});
    if (pd.top && pd.bottom) cc = cc.tighten({.height = s.height - *pd.bottom - *pd.top});
    else if (pd.height) cc = cc.tighten({.height = *pd.height});
    if (cc.minWidth < 0) cc.minWidth = cc.maxWidth = 0;
    if (cc.minHeight < 0) cc.minHeight = cc.maxHeight = 0;
    child->layout(cc, true);
    Size cs = child->size();
    double x = pd.left ? *pd.left : pd.right ? s.width - *pd.right - cs.width : a.alongOffset(s - cs).dx;
    double y = pd.top ? *pd.top : pd.bottom ? s.height - *pd.bottom - cs.height : a.alongOffset(s - cs).dy;
    if (x < 0 || x + cs.width > s.width || y < 0 || y + cs.height > s.height) _hasVisualOverflow = true;
    pd.offset = Offset(x, y);
  }
}

bool RenderStack::hitTestChildren(HitTestResult& result, Offset position) {
  if (index) {
    if (*index < 0 || *index >= childCount()) return false;
    RenderBox& c = *children()[*index];
    return hitTestChild(result, c, childOffset(c), position);
  }
  return defaultHitTestChildren(result, position);
}

void RenderStack::paint(PaintingContext& context, Offset offset) {
  auto paintChildren = [this](PaintingContext& ctx, Offset o) {
    if (index) {
      if (*index >= 0 && *index < childCount()) {
        RenderBox& c = *children()[*index];
        ctx.paintChild(c, o + childOffset(c));
      }
    } else {
      defaultPaint(ctx, o);
    }
  };
  if (_hasVisualOverflow && clipBehavior != Clip::none) context.pushClipRect(offset, Offset() & size(), paintChildren, clipBehavior);
  else paintChildren(context, offset);
}

// ---- wrap ----

double RenderWrap::intrinsicAlong(double extent) {
  // The height (for a horizontal wrap) of the runs at the given width.
  double runMain = 0, runCross = 0, total = 0;
  int inRun = 0, runs = 0;
  for (RenderBox* c : children()) {
    double w = direction == Axis::horizontal ? c->getMaxIntrinsicWidth(kInfinity) : c->getMaxIntrinsicHeight(kInfinity);
    double h = direction == Axis::horizontal ? c->getMaxIntrinsicHeight(w) : c->getMaxIntrinsicWidth(w);
    if (inRun > 0 && runMain + spacing + w > extent) {
      total += runCross;
      ++runs;
      runMain = 0;
      runCross = 0;
      inRun = 0;
    }
    runMain += (inRun > 0 ? spacing : 0) + w;
    runCross = std::max(runCross, h);
    ++inRun;
  }
  if (inRun > 0) {
    total += runCross;
    ++runs;
  }
  return total + (runs > 1 ? runSpacing * (runs - 1) : 0);
}

double RenderWrap::computeMinIntrinsicWidth(double h) {
  if (direction == Axis::vertical) return intrinsicAlong(h);
  double r = 0;
  for (RenderBox* c : children()) r = std::max(r, c->getMinIntrinsicWidth(kInfinity));
  return r;
}
double RenderWrap::computeMaxIntrinsicWidth(double h) {
  if (direction == Axis::vertical) return intrinsicAlong(h);
  double r = 0;
  for (RenderBox* c : children()) r += c->getMaxIntrinsicWidth(kInfinity);
  return r + (children().empty() ? 0 : spacing * (childCount() - 1));
}
double RenderWrap::computeMinIntrinsicHeight(double w) {
  if (direction == Axis::horizontal) return intrinsicAlong(w);
  double r = 0;
  for (RenderBox* c : children()) r = std::max(r, c->getMinIntrinsicHeight(kInfinity));
  return r;
}
double RenderWrap::computeMaxIntrinsicHeight(double w) {
  if (direction == Axis::horizontal) return intrinsicAlong(w);
  double r = 0;
  for (RenderBox* c : children()) r += c->getMaxIntrinsicHeight(kInfinity);
  return r + (children().empty() ? 0 : spacing * (childCount() - 1));
}

namespace {
void distribute(WrapAlignment a, double free, int count, double& leading, double& between) {
  leading = 0;
  between = 0;
  switch (a) {
    case WrapAlignment::start: break;
    case WrapAlignment::end: leading = free; break;
    case WrapAlignment::center: leading = free / 2; break;
    case WrapAlignment::spaceBetween: between = count > 1 ? free / (count - 1) : 0; break;
    case WrapAlignment::spaceAround:
      between = count > 0 ? free / count : 0;
      leading = between / 2;
      break;
    case WrapAlignment::spaceEvenly:
      between = free / (count + 1);
      leading = between;
      break;
  }
}
}  // namespace

void RenderWrap::performLayout() {
  const BoxConstraints& c = constraints();
  _hasVisualOverflow = false;
  bool horizontal = direction == Axis::horizontal;
  if (children().empty()) {
    setSize(c.smallest());
    return;
  }
  BoxConstraints childConstraints = horizontal ? BoxConstraints{0, c.maxWidth, 0, kInfinity} : BoxConstraints{0, kInfinity, 0, c.maxHeight};
  double mainAxisLimit = horizontal ? c.maxWidth : c.maxHeight;
  auto mainOf = [horizontal](Size s) { return horizontal ? s.width : s.height; };
  auto crossOf = [horizontal](Size s) { return horizontal ? s.height : s.width; };
  struct Run {
    double main = 0, cross = 0;
    std::vector<RenderBox*> children;
  };
  std::vector<Run> runs(1);
  for (RenderBox* child : children()) {
    child->layout(childConstraints, true);
    double cm = mainOf(child->size()), cc = crossOf(child->size());
    Run* run = &runs.back();
    if (!run->children.empty() && run->main + spacing + cm > mainAxisLimit) {
      runs.emplace_back();
      run = &runs.back();
    }
    run->main += (run->children.empty() ? 0 : spacing) + cm;
    run->cross = std::max(run->cross, cc);
    run->children.push_back(child);
  }
  double mainExtent = 0, crossExtent = 0;
  for (auto& r : runs) {
    mainExtent = std::max(mainExtent, r.main);
    crossExtent += r.cross;
  }
  crossExtent += runSpacing * (runs.size() - 1);
  Size s = horizontal ? c.constrain(Size(mainExtent, crossExtent)) : c.constrain(Size(crossExtent, mainExtent));
  setSize(s);
  double containerMain = mainOf(s), containerCross = crossOf(s);
  _hasVisualOverflow = containerMain < mainExtent || containerCross < crossExtent;

  bool flipMain = horizontal ? textDirection == TextDirection::rtl : verticalDirection == VerticalDirection::up;
  bool flipCross = horizontal ? verticalDirection == VerticalDirection::up : textDirection == TextDirection::rtl;
  double runLeading, runBetween;
  distribute(runAlignment, std::max(0.0, containerCross - crossExtent), int(runs.size()), runLeading, runBetween);
  runBetween += runSpacing;
  double crossPos = flipCross ? containerCross - runLeading : runLeading;
  for (auto& run : runs) {
    double leading, between;
    distribute(alignment, std::max(0.0, containerMain - run.main), int(run.children.size()), leading, between);
    between += spacing;
    double mainPos = flipMain ? containerMain - leading : leading;
    if (flipCross) crossPos -= run.cross;
    for (RenderBox* child : run.children) {
      double cm = mainOf(child->size()), cc = crossOf(child->size());
      double free = run.cross - cc;
      double crossOffset = crossAxisAlignment == WrapCrossAlignment::start ? (flipCross ? free : 0)
                           : crossAxisAlignment == WrapCrossAlignment::end ? (flipCross ? 0 : free)
                                                                           : free / 2;
      if (flipMain) mainPos -= cm;
      setChildOffset(*child, horizontal ? Offset(mainPos, crossPos + crossOffset) : Offset(crossPos + crossOffset, mainPos));
      if (flipMain) mainPos -= between;
      else mainPos += cm + between;
    }
    if (flipCross) crossPos -= runBetween;
    else crossPos += run.cross + runBetween;
  }
}

void RenderWrap::paint(PaintingContext& context, Offset offset) {
  if (_hasVisualOverflow && clipBehavior != Clip::none)
    context.pushClipRect(offset, Offset() & size(), [this](PaintingContext& c, Offset o) { defaultPaint(c, o); }, clipBehavior);
  else
    defaultPaint(context, offset);
}

}  // namespace ui
