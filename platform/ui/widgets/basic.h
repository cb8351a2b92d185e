// The basic widgets: boxes that size, pad, align, constrain, decorate, fade, transform, clip, paint, lay out in
// rows, columns, stacks and wraps, take or refuse pointers, annotate semantics, and the container that
// combines the common ones. Each takes one Args struct written with designated initializers.
//
// Every Args struct in the toolkit lists its fields in one order, so that designated initializers (which must
// follow declaration order) can be written from memory:
//   1. key
//   2. size and constraints     width, height, constraints, extents, size factors, how children are sized
//   3. alignment and spacing    alignment, axis and direction, padding, margin, spacing
//   4. decoration and paint     colour, decoration, opacity, transform, fit, clip behaviour
//   5. behaviour                what the widget works with and how: data, controllers, animations, physics,
//                               durations and curves, flags, semantics
//   6. callbacks                onTap, onChanged, ..., and builders of parts other than the child
//   7. child or children last   child, children, or what stands for them: a builder, an item count then its
//                               item builder, an image
// Style and decoration fields (BoxDecoration, EdgeInsetsGeometry, BoxConstraints, ...) take bare braces; their
// default value means "none".
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/ui/rendering/flex.h"
#include "platform/ui/rendering/proxy_box.h"
#include "platform/ui/rendering/shifted_box.h"
#include "platform/ui/rendering/stack.h"
#include "platform/ui/widgets/framework.h"
#include "platform/ui/widgets/media_query.h"

namespace ui {

// Declares the usual render-object widget members.
#define UI_RENDER_OBJECT_WIDGET_METHODS                                                        \
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override;    \
  void updateRenderObject(BuildContext& context, RenderObject& renderObject) const override;

class SizedBox : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    Key key;
    std::optional<double> width;
    std::optional<double> height;
    WidgetRef child;
  };
  explicit SizedBox(Args a) : SingleChildRenderObjectWidget(std::move(a.key), std::move(a.child)), width(a.width), height(a.height) {}
  static SizedBox shrink(WidgetRef child = nullptr) { return SizedBox({.width = 0, .height = 0, .child = std::move(child)}); }
  static SizedBox expand(WidgetRef child = nullptr) {
    return SizedBox({.width = kInfinity, .height = kInfinity, .child = std::move(child)});
  }
  static SizedBox square(double d, WidgetRef child = nullptr) { return SizedBox({.width = d, .height = d, .child = std::move(child)}); }
  std::optional<double> width, height;
  UI_RENDER_OBJECT_WIDGET_METHODS
};

class ConstrainedBox : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    Key key;
    BoxConstraints constraints;
    WidgetRef child;
  };
  explicit ConstrainedBox(Args a) : SingleChildRenderObjectWidget(std::move(a.key), std::move(a.child)), constraints(a.constraints) {}
  BoxConstraints constraints;
  UI_RENDER_OBJECT_WIDGET_METHODS
};

class LimitedBox : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    Key key;
    double maxWidth = kInfinity;
    double maxHeight = kInfinity;
    WidgetRef child;
  };
  explicit LimitedBox(Args a) : SingleChildRenderObjectWidget(std::move(a.key), std::move(a.child)), maxWidth(a.maxWidth), maxHeight(a.maxHeight) {}
  double maxWidth, maxHeight;
  UI_RENDER_OBJECT_WIDGET_METHODS
};

class AspectRatio : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    Key key;
    double aspectRatio = 1;
    WidgetRef child;
  };
  explicit AspectRatio(Args a) : SingleChildRenderObjectWidget(std::move(a.key), std::move(a.child)), aspectRatio(a.aspectRatio) {}
  double aspectRatio;
  UI_RENDER_OBJECT_WIDGET_METHODS
};

struct ChildArgs {
  Key key;
  WidgetRef child;
};

class IntrinsicWidth : public SingleChildRenderObjectWidget {
 public:
  explicit IntrinsicWidth(ChildArgs a) : SingleChildRenderObjectWidget(std::move(a.key), std::move(a.child)) {}
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override { return std::make_unique<RenderIntrinsicWidth>(); }
};

class IntrinsicHeight : public SingleChildRenderObjectWidget {
 public:
  explicit IntrinsicHeight(ChildArgs a) : SingleChildRenderObjectWidget(std::move(a.key), std::move(a.child)) {}
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override { return std::make_unique<RenderIntrinsicHeight>(); }
};

class Padding : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    Key key;
    EdgeInsetsGeometry padding;
    WidgetRef child;
  };
  explicit Padding(Args a) : SingleChildRenderObjectWidget(std::move(a.key), std::move(a.child)), padding(a.padding) {}
  EdgeInsetsGeometry padding;
  UI_RENDER_OBJECT_WIDGET_METHODS
};

class Align : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    Key key;
    std::optional<double> widthFactor;
    std::optional<double> heightFactor;
    AlignmentGeometry alignment = Alignment::center();
    WidgetRef child;
  };
  explicit Align(Args a)
      : SingleChildRenderObjectWidget(std::move(a.key), std::move(a.child)), alignment(a.alignment), widthFactor(a.widthFactor), heightFactor(a.heightFactor) {}
  AlignmentGeometry alignment;
  std::optional<double> widthFactor, heightFactor;
  UI_RENDER_OBJECT_WIDGET_METHODS
};

class Center : public Align {
 public:
  struct Args {
    Key key;
    std::optional<double> widthFactor;
    std::optional<double> heightFactor;
    WidgetRef child;
  };
  explicit Center(Args a)
      : Align({.key = std::move(a.key), .widthFactor = a.widthFactor, .heightFactor = a.heightFactor, .child = std::move(a.child)}) {}
};

class FractionallySizedBox : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    Key key;
    std::optional<double> widthFactor;
    std::optional<double> heightFactor;
    AlignmentGeometry alignment = Alignment::center();
    WidgetRef child;
  };
  explicit FractionallySizedBox(Args a)
      : SingleChildRenderObjectWidget(std::move(a.key), std::move(a.child)), alignment(a.alignment), widthFactor(a.widthFactor), heightFactor(a.heightFactor) {}
  AlignmentGeometry alignment;
  std::optional<double> widthFactor, heightFactor;
  UI_RENDER_OBJECT_WIDGET_METHODS
};

class OverflowBox : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    Key key;
    std::optional<double> minWidth, maxWidth, minHeight, maxHeight;
    AlignmentGeometry alignment = Alignment::center();
    WidgetRef child;
  };
  explicit OverflowBox(Args a) : SingleChildRenderObjectWidget(std::move(a.key), std::move(a.child)), args(std::move(a)) {}
  Args args;
  UI_RENDER_OBJECT_WIDGET_METHODS
};

class ColoredBox : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    Key key;
    Color color;
    WidgetRef child;
  };
  explicit ColoredBox(Args a) : SingleChildRenderObjectWidget(std::move(a.key), std::move(a.child)), color(a.color) {}
  Color color;
  UI_RENDER_OBJECT_WIDGET_METHODS
};

class DecoratedBox : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    Key key;
    BoxDecoration decoration;
    DecorationPosition position = DecorationPosition::background;
    WidgetRef child;
  };
  explicit DecoratedBox(Args a)
      : SingleChildRenderObjectWidget(std::move(a.key), std::move(a.child)), decoration(std::move(a.decoration)), position(a.position) {}
  BoxDecoration decoration;
  DecorationPosition position;
  UI_RENDER_OBJECT_WIDGET_METHODS
};

class Opacity : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    Key key;
    double opacity = 1.0;
    bool alwaysIncludeSemantics = false;
    WidgetRef child;
  };
  explicit Opacity(Args a)
      : SingleChildRenderObjectWidget(std::move(a.key), std::move(a.child)), opacity(a.opacity), alwaysIncludeSemantics(a.alwaysIncludeSemantics) {}
  double opacity;
  bool alwaysIncludeSemantics;
  UI_RENDER_OBJECT_WIDGET_METHODS
};

class Transform : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    Key key;
    std::optional<Offset> origin;
    std::optional<Alignment> alignment;
    Matrix4 transform;
    bool transformHitTests = true;
    WidgetRef child;
  };
  explicit Transform(Args a) : SingleChildRenderObjectWidget(std::move(a.key), std::move(a.child)), args(std::move(a)) {}
  struct RotateArgs {
    Key key;
    std::optional<Offset> origin;
    Alignment alignment = Alignment::center();
    double angle = 0;
    WidgetRef child;
  };
  // Rotated clockwise by `angle` radians about the alignment point (the centre by default).
  static Transform rotate(RotateArgs a);
  struct ScaleArgs {
    Key key;
    Alignment alignment = Alignment::center();
    double scale = 1;
    std::optional<double> scaleX, scaleY;
    WidgetRef child;
  };
  static Transform scale(ScaleArgs a);
  struct TranslateArgs {
    Key key;
    Offset offset;
    WidgetRef child;
  };
  static Transform translate(TranslateArgs a);
  Args args;
  UI_RENDER_OBJECT_WIDGET_METHODS
};

class FittedBox : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    Key key;
    Alignment alignment = Alignment::center();
    BoxFit fit = BoxFit::contain;
    Clip clipBehavior = Clip::none;
    WidgetRef child;
  };
  explicit FittedBox(Args a) : SingleChildRenderObjectWidget(std::move(a.key), std::move(a.child)), args(std::move(a)) {}
  Args args;
  UI_RENDER_OBJECT_WIDGET_METHODS
};

class ClipRect : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    Key key;
    std::shared_ptr<const CustomClipper<Rect>> clipper;
    Clip clipBehavior = Clip::hardEdge;
    WidgetRef child;
  };
  explicit ClipRect(Args a) : SingleChildRenderObjectWidget(std::move(a.key), std::move(a.child)), clipper(std::move(a.clipper)), clipBehavior(a.clipBehavior) {}
  std::shared_ptr<const CustomClipper<Rect>> clipper;
  Clip clipBehavior;
  UI_RENDER_OBJECT_WIDGET_METHODS
};

class ClipRRect : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    Key key;
    BorderRadius borderRadius = BorderRadius::zero();
    std::shared_ptr<const CustomClipper<RRect>> clipper;
    Clip clipBehavior = Clip::antiAlias;
    WidgetRef child;
  };
  explicit ClipRRect(Args a)
      : SingleChildRenderObjectWidget(std::move(a.key), std::move(a.child)), borderRadius(a.borderRadius), clipper(std::move(a.clipper)), clipBehavior(a.clipBehavior) {}
  BorderRadius borderRadius;
  std::shared_ptr<const CustomClipper<RRect>> clipper;
  Clip clipBehavior;
  UI_RENDER_OBJECT_WIDGET_METHODS
};

class ClipOval : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    Key key;
    std::shared_ptr<const CustomClipper<Rect>> clipper;
    Clip clipBehavior = Clip::antiAlias;
    WidgetRef child;
  };
  explicit ClipOval(Args a) : SingleChildRenderObjectWidget(std::move(a.key), std::move(a.child)), clipper(std::move(a.clipper)), clipBehavior(a.clipBehavior) {}
  std::shared_ptr<const CustomClipper<Rect>> clipper;
  Clip clipBehavior;
  UI_RENDER_OBJECT_WIDGET_METHODS
};

class ClipPath : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    Key key;
    std::shared_ptr<const CustomClipper<Path>> clipper;
    Clip clipBehavior = Clip::antiAlias;
    WidgetRef child;
  };
  explicit ClipPath(Args a) : SingleChildRenderObjectWidget(std::move(a.key), std::move(a.child)), clipper(std::move(a.clipper)), clipBehavior(a.clipBehavior) {}
  std::shared_ptr<const CustomClipper<Path>> clipper;
  Clip clipBehavior;
  UI_RENDER_OBJECT_WIDGET_METHODS
};

class CustomPaint : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    Key key;
    Size size;
    std::shared_ptr<CustomPainter> painter;
    std::shared_ptr<CustomPainter> foregroundPainter;
    WidgetRef child;
  };
  explicit CustomPaint(Args a)
      : SingleChildRenderObjectWidget(std::move(a.key), std::move(a.child)), painter(std::move(a.painter)), foregroundPainter(std::move(a.foregroundPainter)), size(a.size) {}
  std::shared_ptr<CustomPainter> painter, foregroundPainter;
  Size size;
  UI_RENDER_OBJECT_WIDGET_METHODS
};

class IgnorePointer : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    Key key;
    bool ignoring = true;
    WidgetRef child;
  };
  explicit IgnorePointer(Args a) : SingleChildRenderObjectWidget(std::move(a.key), std::move(a.child)), ignoring(a.ignoring) {}
  bool ignoring;
  UI_RENDER_OBJECT_WIDGET_METHODS
};

class AbsorbPointer : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    Key key;
    bool absorbing = true;
    WidgetRef child;
  };
  explicit AbsorbPointer(Args a) : SingleChildRenderObjectWidget(std::move(a.key), std::move(a.child)), absorbing(a.absorbing) {}
  bool absorbing;
  UI_RENDER_OBJECT_WIDGET_METHODS
};

// Lays the child out but neither paints it nor lets it be hit, and takes no space. Tickers below it are muted
// while it is offstage (the child sits under a TickerMode).
class Offstage : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    Key key;
    bool offstage = true;
    WidgetRef child;
  };
  explicit Offstage(Args a);

 protected:
  // muteTickers false: the child's animations keep running while hidden.
  Offstage(Args a, bool muteTickers);

 public:
  bool offstage;
  UI_RENDER_OBJECT_WIDGET_METHODS
};

class RepaintBoundary : public SingleChildRenderObjectWidget {
 public:
  explicit RepaintBoundary(ChildArgs a) : SingleChildRenderObjectWidget(std::move(a.key), std::move(a.child)) {}
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override { return std::make_unique<RenderRepaintBoundary>(); }
};

class Semantics : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    Key key;
    // Stable id for tests and automation.
    std::optional<std::string> identifier;
    std::optional<std::string> label;
    std::optional<std::string> value;
    std::optional<std::string> hint;
    std::optional<bool> button;
    std::optional<bool> header;
    std::optional<bool> image;
    // Announced again whenever it changes.
    std::optional<bool> liveRegion;
    std::optional<bool> enabled;
    std::optional<bool> selected;
    std::optional<bool> checked;
    std::optional<bool> hidden;
    bool container = true;
    bool excludeSemantics = false;
    std::function<void()> onTap;
    std::function<void()> onLongPress;
    WidgetRef child;
  };
  explicit Semantics(Args a);
  SemanticsProperties properties;
  bool container, excludeSemantics;
  UI_RENDER_OBJECT_WIDGET_METHODS
};

class MergeSemantics : public SingleChildRenderObjectWidget {
 public:
  explicit MergeSemantics(ChildArgs a) : SingleChildRenderObjectWidget(std::move(a.key), std::move(a.child)) {}
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
};

class ExcludeSemantics : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    Key key;
    bool excluding = true;
    WidgetRef child;
  };
  explicit ExcludeSemantics(Args a) : SingleChildRenderObjectWidget(std::move(a.key), std::move(a.child)), excluding(a.excluding) {}
  bool excluding;
  UI_RENDER_OBJECT_WIDGET_METHODS
};

// Raw pointer events under this widget.
class Listener : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    Key key;
    HitTestBehavior behavior = HitTestBehavior::deferToChild;
    PointerEventListener onPointerDown;
    PointerEventListener onPointerMove;
    PointerEventListener onPointerUp;
    PointerEventListener onPointerCancel;
    PointerEventListener onPointerHover;
    WidgetRef child;
  };
  explicit Listener(Args a) : SingleChildRenderObjectWidget(std::move(a.key), std::move(a.child)), args(std::move(a)) {}
  Args args;
  UI_RENDER_OBJECT_WIDGET_METHODS
};

// ---- flex ----

class Flex : public MultiChildRenderObjectWidget {
 public:
  struct Args {
    Key key;
    MainAxisSize mainAxisSize = MainAxisSize::max;
    Axis direction = Axis::horizontal;
    MainAxisAlignment mainAxisAlignment = MainAxisAlignment::start;
    CrossAxisAlignment crossAxisAlignment = CrossAxisAlignment::center;
    std::optional<TextDirection> textDirection;
    VerticalDirection verticalDirection = VerticalDirection::down;
    std::optional<TextBaseline> textBaseline;
    double spacing = 0;
    Clip clipBehavior = Clip::none;
    Widgets children;
  };
  explicit Flex(Args a);
  Axis direction;
  MainAxisAlignment mainAxisAlignment;
  MainAxisSize mainAxisSize;
  CrossAxisAlignment crossAxisAlignment;
  std::optional<TextDirection> textDirection;
  VerticalDirection verticalDirection;
  std::optional<TextBaseline> textBaseline;
  Clip clipBehavior;
  double spacing;
  UI_RENDER_OBJECT_WIDGET_METHODS
};

struct FlexArgs {
  Key key;
  MainAxisSize mainAxisSize = MainAxisSize::max;
  MainAxisAlignment mainAxisAlignment = MainAxisAlignment::start;
  CrossAxisAlignment crossAxisAlignment = CrossAxisAlignment::center;
  std::optional<TextDirection> textDirection;
  VerticalDirection verticalDirection = VerticalDirection::down;
  std::optional<TextBaseline> textBaseline;
  double spacing = 0;
  Clip clipBehavior = Clip::none;
  Widgets children;
};

class Row : public Flex {
 public:
  explicit Row(FlexArgs a);
};

class Column : public Flex {
 public:
  explicit Column(FlexArgs a);
};

class Flexible : public ParentDataWidget {
 public:
  struct Args {
    Key key;
    int flex = 1;
    FlexFit fit = FlexFit::loose;
    WidgetRef child;
  };
  explicit Flexible(Args a) : ParentDataWidget(std::move(a.key), std::move(a.child)), flex(a.flex), fit(a.fit) {}
  int flex;
  FlexFit fit;
  void applyParentData(RenderObject& renderObject) const override;
};

// Fills its share of the row's or column's free space.
class Expanded : public Flexible {
 public:
  struct Args {
    Key key;
    int flex = 1;
    WidgetRef child;
  };
  explicit Expanded(Args a) : Flexible({.key = std::move(a.key), .flex = a.flex, .fit = FlexFit::tight, .child = std::move(a.child)}) {}
};

class Spacer : public StatelessWidget {
 public:
  struct Args {
    Key key;
    int flex = 1;
  };
  Spacer();
  explicit Spacer(Args a) : StatelessWidget(std::move(a.key)), flex(a.flex) {}
  int flex;
  WidgetRef build(BuildContext&) const override;
};

// ---- stack, wrap ----

class Stack : public MultiChildRenderObjectWidget {
 public:
  struct Args {
    Key key;
    StackFit fit = StackFit::loose;
    AlignmentGeometry alignment = AlignmentDirectional::topStart();
    std::optional<TextDirection> textDirection;
    Clip clipBehavior = Clip::hardEdge;
    Widgets children;
  };
  explicit Stack(Args a)
      : MultiChildRenderObjectWidget(std::move(a.key), std::move(a.children)), alignment(a.alignment), textDirection(a.textDirection), fit(a.fit), clipBehavior(a.clipBehavior) {}
  AlignmentGeometry alignment;
  std::optional<TextDirection> textDirection;
  StackFit fit;
  Clip clipBehavior;
  std::optional<int> index;
  UI_RENDER_OBJECT_WIDGET_METHODS
};

// A stack that shows only the child at `index` (the others keep their state).
class IndexedStack : public Stack {
 public:
  struct Args {
    Key key;
    StackFit sizing = StackFit::loose;
    AlignmentGeometry alignment = AlignmentDirectional::topStart();
    std::optional<TextDirection> textDirection;
    int index = 0;
    Widgets children;
  };
  explicit IndexedStack(Args a);
};

class Positioned : public ParentDataWidget {
 public:
  struct Args {
    Key key;
    std::optional<double> width, height;
    std::optional<double> left, top, right, bottom;
    WidgetRef child;
  };
  explicit Positioned(Args a) : ParentDataWidget(std::move(a.key), std::move(a.child)), args(a) { args.child = nullptr; }
  // Stretched to all four edges (each inset by the given amount).
  static Positioned fill(WidgetRef child, double left = 0, double top = 0, double right = 0, double bottom = 0) {
    return Positioned({.left = left, .top = top, .right = right, .bottom = bottom, .child = std::move(child)});
  }
  Args args;
  void applyParentData(RenderObject& renderObject) const override;
};

class Wrap : public MultiChildRenderObjectWidget {
 public:
  struct Args {
    Key key;
    Axis direction = Axis::horizontal;
    WrapAlignment alignment = WrapAlignment::start;
    double spacing = 0;
    WrapAlignment runAlignment = WrapAlignment::start;
    double runSpacing = 0;
    WrapCrossAlignment crossAxisAlignment = WrapCrossAlignment::start;
    std::optional<TextDirection> textDirection;
    VerticalDirection verticalDirection = VerticalDirection::down;
    Clip clipBehavior = Clip::none;
    Widgets children;
  };
  explicit Wrap(Args a) : MultiChildRenderObjectWidget(std::move(a.key), std::move(a.children)), args(std::move(a)) { args.children.clear(); }
  Args args;
  UI_RENDER_OBJECT_WIDGET_METHODS
};

// ---- composition ----

class Builder : public StatelessWidget {
 public:
  struct Args {
    Key key;
    WidgetBuilder builder;
  };
  explicit Builder(Args a) : StatelessWidget(std::move(a.key)), builder(std::move(a.builder)) {}
  WidgetBuilder builder;
  WidgetRef build(BuildContext& context) const override { return builder(context); }
};

// Colour, decoration, padding, margin, size, constraints, alignment and transform around one child, built from
// the simpler widgets above (only those that are asked for).
class Container : public StatelessWidget {
 public:
  struct Args {
    Key key;
    std::optional<double> width;
    std::optional<double> height;
    BoxConstraints constraints;
    std::optional<AlignmentGeometry> alignment;
    EdgeInsetsGeometry padding;
    EdgeInsetsGeometry margin;
    std::optional<Color> color;
    BoxDecoration decoration;
    BoxDecoration foregroundDecoration;
    std::optional<Matrix4> transform;
    std::optional<Alignment> transformAlignment;
    Clip clipBehavior = Clip::none;
    WidgetRef child;
  };
  explicit Container(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  WidgetRef build(BuildContext& context) const override;
};

// Shows the child or a replacement; the maintain flags keep hidden parts alive (state, size, semantics, hits).
class Visibility : public StatelessWidget {
 public:
  struct Args {
    Key key;
    bool visible = true;
    bool maintainState = false;
    bool maintainAnimation = false;
    bool maintainSize = false;
    bool maintainSemantics = false;
    bool maintainInteractivity = false;
    WidgetRef replacement;
    WidgetRef child;
  };
  explicit Visibility(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  WidgetRef build(BuildContext& context) const override;
};

// Pads its child away from the screen's system UI (notch, home indicator), as the media query tells.
class SafeArea : public StatelessWidget {
 public:
  struct Args {
    Key key;
    bool left = true;
    bool top = true;
    bool right = true;
    bool bottom = true;
    EdgeInsets minimum;
    bool maintainBottomViewPadding = false;
    WidgetRef child;
  };
  explicit SafeArea(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  WidgetRef build(BuildContext& context) const override;
};

}  // namespace ui
