#include "platform/ui/widgets/basic.h"

#include <cmath>

#include "platform/ui/widgets/ticker_provider.h"

namespace ui {

namespace {
template <class R>
R& as(RenderObject& ro) {
  return static_cast<R&>(ro);
}
}  // namespace

// ---- boxes ----

std::unique_ptr<RenderObject> SizedBox::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderConstrainedBox>(BoxConstraints::tightFor({.width = width, .height = height}));
}
void SizedBox::updateRenderObject(BuildContext&, RenderObject& ro) const {
  auto& r = as<RenderConstrainedBox>(ro);
  if (updateField(r.additionalConstraints, BoxConstraints::tightFor({.width = width, .height = height}))) r.markNeedsLayout();
}

std::unique_ptr<RenderObject> ConstrainedBox::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderConstrainedBox>(constraints);
}
void ConstrainedBox::updateRenderObject(BuildContext&, RenderObject& ro) const {
  auto& r = as<RenderConstrainedBox>(ro);
  if (updateField(r.additionalConstraints, constraints)) r.markNeedsLayout();
}

std::unique_ptr<RenderObject> LimitedBox::createRenderObject(BuildContext& c) const {
  auto r = std::make_unique<RenderLimitedBox>();
  updateRenderObject(c, *r);
  return r;
}
void LimitedBox::updateRenderObject(BuildContext&, RenderObject& ro) const {
  auto& r = as<RenderLimitedBox>(ro);
  if (updateField(r.maxWidth, maxWidth) | updateField(r.maxHeight, maxHeight)) r.markNeedsLayout();
}

std::unique_ptr<RenderObject> AspectRatio::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderAspectRatio>(aspectRatio);
}
void AspectRatio::updateRenderObject(BuildContext&, RenderObject& ro) const {
  auto& r = as<RenderAspectRatio>(ro);
  if (updateField(r.aspectRatio, aspectRatio)) r.markNeedsLayout();
}

std::unique_ptr<RenderObject> Padding::createRenderObject(BuildContext& c) const {
  auto r = std::make_unique<RenderPadding>();
  updateRenderObject(c, *r);
  return r;
}
void Padding::updateRenderObject(BuildContext& c, RenderObject& ro) const {
  auto& r = as<RenderPadding>(ro);
  if (updateField(r.padding, padding) | updateField(r.textDirection, Directionality::of(c))) r.markNeedsLayout();
}

std::unique_ptr<RenderObject> Align::createRenderObject(BuildContext& c) const {
  auto r = std::make_unique<RenderPositionedBox>();
  updateRenderObject(c, *r);
  return r;
}
void Align::updateRenderObject(BuildContext& c, RenderObject& ro) const {
  auto& r = as<RenderPositionedBox>(ro);
  if (updateField(r.alignment, alignment) | updateField(r.widthFactor, widthFactor) |
      updateField(r.heightFactor, heightFactor) | updateField(r.textDirection, Directionality::of(c)))
    r.markNeedsLayout();
}

std::unique_ptr<RenderObject> FractionallySizedBox::createRenderObject(BuildContext& c) const {
  auto r = std::make_unique<RenderFractionallySizedOverflowBox>();
  updateRenderObject(c, *r);
  return r;
}
void FractionallySizedBox::updateRenderObject(BuildContext& c, RenderObject& ro) const {
  auto& r = as<RenderFractionallySizedOverflowBox>(ro);
  if (updateField(r.alignment, alignment) | updateField(r.widthFactor, widthFactor) |
      updateField(r.heightFactor, heightFactor) | updateField(r.textDirection, Directionality::of(c)))
    r.markNeedsLayout();
}

std::unique_ptr<RenderObject> OverflowBox::createRenderObject(BuildContext& c) const {
  auto r = std::make_unique<RenderConstrainedOverflowBox>();
  updateRenderObject(c, *r);
  return r;
}
void OverflowBox::updateRenderObject(BuildContext& c, RenderObject& ro) const {
  auto& r = as<RenderConstrainedOverflowBox>(ro);
  if (updateField(r.alignment, args.alignment) | updateField(r.minWidth, args.minWidth) |
      updateField(r.maxWidth, args.maxWidth) | updateField(r.minHeight, args.minHeight) |
      updateField(r.maxHeight, args.maxHeight) | updateField(r.textDirection, Directionality::of(c)))
    r.markNeedsLayout();
}

// ---- painting ----

std::unique_ptr<RenderObject> ColoredBox::createRenderObject(BuildContext&) const { return std::make_unique<RenderColoredBox>(color); }
void ColoredBox::updateRenderObject(BuildContext&, RenderObject& ro) const {
  auto& r = as<RenderColoredBox>(ro);
  if (updateField(r.color, color)) r.markNeedsPaint();
}

std::unique_ptr<RenderObject> DecoratedBox::createRenderObject(BuildContext& c) const {
  auto r = std::make_unique<RenderDecoratedBox>();
  updateRenderObject(c, *r);
  return r;
}
void DecoratedBox::updateRenderObject(BuildContext& c, RenderObject& ro) const {
  auto& r = as<RenderDecoratedBox>(ro);
  if (updateField(r.decoration, decoration) | updateField(r.position, position) |
      updateField(r.textDirection, Directionality::of(c)))
    r.markNeedsPaint();
}

std::unique_ptr<RenderObject> Opacity::createRenderObject(BuildContext& c) const {
  auto r = std::make_unique<RenderOpacity>();
  updateRenderObject(c, *r);
  return r;
}
void Opacity::updateRenderObject(BuildContext&, RenderObject& ro) const {
  auto& r = as<RenderOpacity>(ro);
  if (updateField(r.opacity, opacity) | updateField(r.alwaysIncludeSemantics, alwaysIncludeSemantics)) r.markNeedsPaint();
}

Transform Transform::rotate(RotateArgs a) {
  return Transform({.key = std::move(a.key), .origin = a.origin, .alignment = a.alignment,
                    .transform = Matrix4::rotationZ(a.angle), .child = std::move(a.child)});
}
Transform Transform::scale(ScaleArgs a) {
  return Transform({.key = std::move(a.key),
                    .alignment = a.alignment,
                    .transform = Matrix4::diagonal3Values(a.scaleX.value_or(a.scale), a.scaleY.value_or(a.scale), 1),
                    .child = std::move(a.child)});
}
Transform Transform::translate(TranslateArgs a) {
  return Transform({.key = std::move(a.key), .transform = Matrix4::translationValues(a.offset.dx, a.offset.dy),
                    .child = std::move(a.child)});
}
std::unique_ptr<RenderObject> Transform::createRenderObject(BuildContext& c) const {
  auto r = std::make_unique<RenderTransform>();
  updateRenderObject(c, *r);
  return r;
}
void Transform::updateRenderObject(BuildContext&, RenderObject& ro) const {
  auto& r = as<RenderTransform>(ro);
  bool changed = updateField(r.transform, args.transform) | updateField(r.origin, args.origin) |
                 updateField(r.alignment, args.alignment);
  r.transformHitTests = args.transformHitTests;
  if (changed) r.markNeedsPaint();
}

std::unique_ptr<RenderObject> FittedBox::createRenderObject(BuildContext& c) const {
  auto r = std::make_unique<RenderFittedBox>();
  updateRenderObject(c, *r);
  return r;
}
void FittedBox::updateRenderObject(BuildContext&, RenderObject& ro) const {
  auto& r = as<RenderFittedBox>(ro);
  if (updateField(r.fit, args.fit) | updateField(r.alignment, args.alignment) | updateField(r.clipBehavior, args.clipBehavior))
    r.markNeedsLayout();
}

namespace {
template <class R, class C>
void updateClipper(R& r, const std::shared_ptr<const C>& clipper, Clip clipBehavior) {
  bool changed = r.clipBehavior != clipBehavior;
  if (r.clipper != clipper) {
    changed |= !clipper || !r.clipper || typeid(*clipper) != typeid(*r.clipper) || clipper->shouldReclip(*r.clipper);
    r.clipper = clipper;
  }
  r.clipBehavior = clipBehavior;
  if (changed) r.markNeedsPaint();
}
}  // namespace

std::unique_ptr<RenderObject> ClipRect::createRenderObject(BuildContext& c) const {
  auto r = std::make_unique<RenderClipRect>();
  updateRenderObject(c, *r);
  return r;
}
void ClipRect::updateRenderObject(BuildContext&, RenderObject& ro) const { updateClipper(as<RenderClipRect>(ro), clipper, clipBehavior); }

std::unique_ptr<RenderObject> ClipRRect::createRenderObject(BuildContext& c) const {
  auto r = std::make_unique<RenderClipRRect>();
  updateRenderObject(c, *r);
  return r;
}
void ClipRRect::updateRenderObject(BuildContext&, RenderObject& ro) const {
  auto& r = as<RenderClipRRect>(ro);
  if (updateField(r.borderRadius, borderRadius)) r.markNeedsPaint();
  updateClipper(r, clipper, clipBehavior);
}

std::unique_ptr<RenderObject> ClipOval::createRenderObject(BuildContext& c) const {
  auto r = std::make_unique<RenderClipOval>();
  updateRenderObject(c, *r);
  return r;
}
void ClipOval::updateRenderObject(BuildContext&, RenderObject& ro) const { updateClipper(as<RenderClipOval>(ro), clipper, clipBehavior); }

std::unique_ptr<RenderObject> ClipPath::createRenderObject(BuildContext& c) const {
  auto r = std::make_unique<RenderClipPath>();
  updateRenderObject(c, *r);
  return r;
}
void ClipPath::updateRenderObject(BuildContext&, RenderObject& ro) const { updateClipper(as<RenderClipPath>(ro), clipper, clipBehavior); }

std::unique_ptr<RenderObject> CustomPaint::createRenderObject(BuildContext& c) const {
  auto r = std::make_unique<RenderCustomPaint>();
  updateRenderObject(c, *r);
  return r;
}
void CustomPaint::updateRenderObject(BuildContext&, RenderObject& ro) const {
  auto& r = as<RenderCustomPaint>(ro);
  r.setPainter(painter);
  r.setForegroundPainter(foregroundPainter);
  if (updateField(r.preferredSize, size)) r.markNeedsLayout();
}

// ---- pointers and semantics ----

std::unique_ptr<RenderObject> IgnorePointer::createRenderObject(BuildContext& c) const {
  auto r = std::make_unique<RenderIgnorePointer>();
  updateRenderObject(c, *r);
  return r;
}
void IgnorePointer::updateRenderObject(BuildContext&, RenderObject& ro) const { as<RenderIgnorePointer>(ro).ignoring = ignoring; }

std::unique_ptr<RenderObject> AbsorbPointer::createRenderObject(BuildContext& c) const {
  auto r = std::make_unique<RenderAbsorbPointer>();
  updateRenderObject(c, *r);
  return r;
}
void AbsorbPointer::updateRenderObject(BuildContext&, RenderObject& ro) const { as<RenderAbsorbPointer>(ro).absorbing = absorbing; }

Offstage::Offstage(Args a) : Offstage(std::move(a), true) {}
Offstage::Offstage(Args a, bool muteTickers)
    : SingleChildRenderObjectWidget(std::move(a.key), a.child && muteTickers
                                                          ? WidgetRef(TickerMode({.enabled = !a.offstage, .child = a.child}))
                                                          : a.child),
      offstage(a.offstage) {}

namespace {
// Visibility's hidden child that keeps animating.
class AnimatedOffstage final : public Offstage {
 public:
  explicit AnimatedOffstage(Args a) : Offstage(std::move(a), false) {}
};
}  // namespace

std::unique_ptr<RenderObject> Offstage::createRenderObject(BuildContext& c) const {
  auto r = std::make_unique<RenderOffstage>();
  updateRenderObject(c, *r);
  return r;
}
void Offstage::updateRenderObject(BuildContext&, RenderObject& ro) const {
  auto& r = as<RenderOffstage>(ro);
  if (updateField(r.offstage, offstage)) r.markNeedsLayout();
}

Semantics::Semantics(Args a)
    : SingleChildRenderObjectWidget(std::move(a.key), std::move(a.child)), container(a.container), excludeSemantics(a.excludeSemantics) {
  properties.identifier = std::move(a.identifier);
  properties.label = std::move(a.label);
  properties.value = std::move(a.value);
  properties.hint = std::move(a.hint);
  properties.button = a.button;
  properties.header = a.header;
  properties.image = a.image;
  properties.liveRegion = a.liveRegion;
  properties.enabled = a.enabled;
  properties.selected = a.selected;
  properties.checked = a.checked;
  properties.hidden = a.hidden;
  properties.onTap = std::move(a.onTap);
  properties.onLongPress = std::move(a.onLongPress);
}
std::unique_ptr<RenderObject> Semantics::createRenderObject(BuildContext& c) const {
  auto r = std::make_unique<RenderSemanticsAnnotations>();
  updateRenderObject(c, *r);
  return r;
}
void Semantics::updateRenderObject(BuildContext&, RenderObject& ro) const {
  auto& r = as<RenderSemanticsAnnotations>(ro);
  r.properties = properties;
  r.container = container;
  r.excludeSemantics = excludeSemantics;
}

std::unique_ptr<RenderObject> MergeSemantics::createRenderObject(BuildContext&) const {
  auto r = std::make_unique<RenderSemanticsAnnotations>();
  r->mergeDescendants = true;
  return r;
}

std::unique_ptr<RenderObject> ExcludeSemantics::createRenderObject(BuildContext& c) const {
  auto r = std::make_unique<RenderExcludeSemantics>();
  updateRenderObject(c, *r);
  return r;
}
void ExcludeSemantics::updateRenderObject(BuildContext&, RenderObject& ro) const { as<RenderExcludeSemantics>(ro).excluding = excluding; }

std::unique_ptr<RenderObject> Listener::createRenderObject(BuildContext& c) const {
  auto r = std::make_unique<RenderPointerListener>();
  updateRenderObject(c, *r);
  return r;
}
void Listener::updateRenderObject(BuildContext&, RenderObject& ro) const {
  auto& r = as<RenderPointerListener>(ro);
  r.onPointerDown = args.onPointerDown;
  r.onPointerMove = args.onPointerMove;
  r.onPointerUp = args.onPointerUp;
  r.onPointerCancel = args.onPointerCancel;
  r.onPointerHover = args.onPointerHover;
  r.behavior = args.behavior;
}

// ---- flex ----

Flex::Flex(Args a)
    : MultiChildRenderObjectWidget(std::move(a.key), std::move(a.children)),
      direction(a.direction),
      mainAxisAlignment(a.mainAxisAlignment),
      mainAxisSize(a.mainAxisSize),
      crossAxisAlignment(a.crossAxisAlignment),
      textDirection(a.textDirection),
      verticalDirection(a.verticalDirection),
      textBaseline(a.textBaseline),
      clipBehavior(a.clipBehavior),
      spacing(a.spacing) {}

namespace {
Flex::Args flexArgs(Axis direction, FlexArgs a) {
  return {std::move(a.key), a.mainAxisSize, direction, a.mainAxisAlignment, a.crossAxisAlignment, a.textDirection,
          a.verticalDirection, a.textBaseline, a.spacing, a.clipBehavior, std::move(a.children)};
}
}  // namespace

Row::Row(FlexArgs a) : Flex(flexArgs(Axis::horizontal, std::move(a))) {}
Column::Column(FlexArgs a) : Flex(flexArgs(Axis::vertical, std::move(a))) {}

std::unique_ptr<RenderObject> Flex::createRenderObject(BuildContext& c) const {
  auto r = std::make_unique<RenderFlex>();
  updateRenderObject(c, *r);
  return r;
}
void Flex::updateRenderObject(BuildContext& c, RenderObject& ro) const {
  auto& r = as<RenderFlex>(ro);
  TextDirection td = textDirection ? *textDirection : Directionality::of(c);
  bool changed = updateField(r.direction, direction) | updateField(r.mainAxisAlignment, mainAxisAlignment) |
                 updateField(r.mainAxisSize, mainAxisSize) | updateField(r.crossAxisAlignment, crossAxisAlignment) |
                 updateField(r.textDirection, td) | updateField(r.verticalDirection, verticalDirection) |
                 updateField(r.textBaseline, textBaseline) | updateField(r.spacing, spacing);
  if (updateField(r.clipBehavior, clipBehavior)) r.markNeedsPaint();
  if (changed) r.markNeedsLayout();
}

void Flexible::applyParentData(RenderObject& ro) const {
  auto* pd = dynamic_cast<FlexParentData*>(ro.parentData());
  if (!pd) return;
  if (pd->flex != flex || pd->fit != fit) {
    pd->flex = flex;
    pd->fit = fit;
    if (ro.parent()) ro.parent()->markNeedsLayout();
  }
}

Spacer::Spacer() : Spacer(Args{}) {}

WidgetRef Spacer::build(BuildContext&) const { return Expanded({.flex = flex, .child = SizedBox::shrink()}); }

// ---- stack, wrap ----

std::unique_ptr<RenderObject> Stack::createRenderObject(BuildContext& c) const {
  auto r = std::make_unique<RenderStack>();
  updateRenderObject(c, *r);
  return r;
}
void Stack::updateRenderObject(BuildContext& c, RenderObject& ro) const {
  auto& r = as<RenderStack>(ro);
  TextDirection td = textDirection ? *textDirection : Directionality::of(c);
  bool changed = updateField(r.alignment, alignment) | updateField(r.textDirection, td) | updateField(r.fit, fit) |
                 updateField(r.index, index);
  if (updateField(r.clipBehavior, clipBehavior)) r.markNeedsPaint();
  if (changed) r.markNeedsLayout();
}

IndexedStack::IndexedStack(Args a)
    : Stack({.key = std::move(a.key), .fit = a.sizing, .alignment = a.alignment, .textDirection = a.textDirection,
             .children = std::move(a.children)}) {
  index = a.index;
}

void Positioned::applyParentData(RenderObject& ro) const {
  auto* pd = dynamic_cast<StackParentData*>(ro.parentData());
  if (!pd) return;
  bool changed = updateField(pd->left, args.left) | updateField(pd->top, args.top) | updateField(pd->right, args.right) |
                 updateField(pd->bottom, args.bottom) | updateField(pd->width, args.width) |
                 updateField(pd->height, args.height);
  if (changed && ro.parent()) ro.parent()->markNeedsLayout();
}

std::unique_ptr<RenderObject> Wrap::createRenderObject(BuildContext& c) const {
  auto r = std::make_unique<RenderWrap>();
  updateRenderObject(c, *r);
  return r;
}
void Wrap::updateRenderObject(BuildContext& c, RenderObject& ro) const {
  auto& r = as<RenderWrap>(ro);
  TextDirection td = args.textDirection ? *args.textDirection : Directionality::of(c);
  bool changed = updateField(r.direction, args.direction) | updateField(r.alignment, args.alignment) |
                 updateField(r.spacing, args.spacing) | updateField(r.runAlignment, args.runAlignment) |
                 updateField(r.runSpacing, args.runSpacing) | updateField(r.crossAxisAlignment, args.crossAxisAlignment) |
                 updateField(r.textDirection, td) | updateField(r.verticalDirection, args.verticalDirection) |
                 updateField(r.clipBehavior, args.clipBehavior);
  if (changed) r.markNeedsLayout();
}

// ---- composition ----

namespace {
// Clips a container's child to the shape of its decoration.
class DecorationClipper final : public CustomClipper<Path> {
 public:
  explicit DecorationClipper(BoxDecoration d) : decoration(std::move(d)) {}
  BoxDecoration decoration;
  Path getClip(Size size) const override {
    Path p;
    Rect r = Offset() & size;
    if (decoration.shape == BoxShape::circle) p.addOval(Rect::fromCircle(r.center(), size.shortestSide() / 2));
    else if (!decoration.borderRadius.isZero()) p.addRRect(decoration.borderRadius.toRRect(r));
    else p.addRect(r);
    return p;
  }
  bool shouldReclip(const CustomClipper<Path>& old) const override {
    return !(static_cast<const DecorationClipper&>(old).decoration == decoration);
  }
};
}  // namespace

WidgetRef Container::build(BuildContext& context) const {
  const Args& a = args;
  WidgetRef current = a.child;
  if (!current && !a.constraints.isTight()) {
    current = LimitedBox({.maxWidth = 0, .maxHeight = 0, .child = ConstrainedBox({.constraints = BoxConstraints::expand()})});
  } else if (a.alignment) {
    current = Align({.alignment = *a.alignment, .child = current});
  }
  bool decorated = !a.decoration.isEmpty();
  EdgeInsetsGeometry padding = a.padding;
  if (decorated) {
    // The border takes room from the child.
    padding = padding.resolve(Directionality::of(context)) + a.decoration.padding();
  }
  if (!padding.isZero()) current = Padding({.padding = padding, .child = current});
  if (a.color) current = ColoredBox({.color = *a.color, .child = current});
  if (a.clipBehavior != Clip::none && decorated) {
    current = ClipPath({.clipper = std::make_shared<DecorationClipper>(a.decoration), .clipBehavior = a.clipBehavior, .child = current});
  }
  if (decorated) current = DecoratedBox({.decoration = a.decoration, .child = current});
  if (!a.foregroundDecoration.isEmpty())
    current = DecoratedBox({.decoration = a.foregroundDecoration, .position = DecorationPosition::foreground, .child = current});
  BoxConstraints constraints = a.constraints;
  if (a.width || a.height) constraints = BoxConstraints::tightFor({.width = a.width, .height = a.height}).enforce(constraints);
  if (constraints != BoxConstraints()) current = ConstrainedBox({.constraints = constraints, .child = current});
  if (!a.margin.isZero()) current = Padding({.padding = a.margin, .child = current});
  if (a.transform) current = Transform({.alignment = a.transformAlignment, .transform = *a.transform, .child = current});
  return current;
}

WidgetRef Visibility::build(BuildContext&) const {
  const Args& a = args;
  if (a.maintainSize) {
    WidgetRef result = TickerMode({.enabled = a.visible || a.maintainAnimation, .child = a.child});
    if (!a.maintainInteractivity) result = IgnorePointer({.ignoring = !a.visible, .child = result});
    return Opacity({.opacity = a.visible ? 1.0 : 0.0, .alwaysIncludeSemantics = a.maintainSemantics, .child = result});
  }
  if (a.maintainState) {
    // Offstage mutes the hidden child's tickers; maintainAnimation keeps them running.
    if (a.maintainAnimation) return AnimatedOffstage({.offstage = !a.visible, .child = a.child});
    return Offstage({.offstage = !a.visible, .child = a.child});
  }
  if (a.visible) return a.child;
  return a.replacement ? a.replacement : WidgetRef(SizedBox::shrink());
}

WidgetRef SafeArea::build(BuildContext& context) const {
  const Args& a = args;
  const MediaQueryData& data = MediaQuery::of(context);
  EdgeInsets padding = data.padding;
  if (a.maintainBottomViewPadding) padding.bottom = std::max(padding.bottom, data.viewPadding.bottom);
  EdgeInsets applied = EdgeInsets::fromLTRB(a.left ? std::max(padding.left, a.minimum.left) : a.minimum.left,
                                            a.top ? std::max(padding.top, a.minimum.top) : a.minimum.top,
                                            a.right ? std::max(padding.right, a.minimum.right) : a.minimum.right,
                                            a.bottom ? std::max(padding.bottom, a.minimum.bottom) : a.minimum.bottom);
  return Padding({.padding = applied,
                  .child = MediaQuery({.data = data.removePadding(a.left, a.top, a.right, a.bottom), .child = a.child})});
}

}  // namespace ui
