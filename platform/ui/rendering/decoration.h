// What a decorated box paints behind (or in front of) its child: colour or gradient, border, rounded corners or
// a circle, and drop shadows. Also the box-fit rules images and fitted boxes share.
#pragma once

#include <optional>
#include <variant>
#include <vector>

#include "platform/ui/painting/box_shadow.h"
#include "platform/ui/painting/canvas.h"
#include "platform/ui/painting/gradients.h"

namespace ui {

enum class BorderStyle { none, solid };

struct BorderSide {
  Color color = Color(0xFF000000);
  double width = 1.0;
  BorderStyle style = BorderStyle::solid;

  static constexpr BorderSide none() { return {Color(0xFF000000), 0.0, BorderStyle::none}; }
  bool operator==(const BorderSide&) const = default;
  // A side with no style lerps as a transparent side of no width in the other side's colour.
  static BorderSide lerp(const BorderSide& a, const BorderSide& b, double t);
};

struct Border {
  BorderSide top = BorderSide::none();
  BorderSide right = BorderSide::none();
  BorderSide bottom = BorderSide::none();
  BorderSide left = BorderSide::none();

  // Border::all({.color = Color(0xFFE0E0E0), .width = 2})
  static Border all(BorderSide side = {}) { return {side, side, side, side}; }
  static Border symmetric(BorderSide vertical = BorderSide::none(), BorderSide horizontal = BorderSide::none()) {
    return {horizontal, vertical, horizontal, vertical};
  }
  bool isUniform() const { return top == right && right == bottom && bottom == left; }
  // The space the border takes on each side (what a decorated box pads its child by).
  EdgeInsets dimensions() const;
  bool operator==(const Border&) const = default;
  static Border lerp(const Border& a, const Border& b, double t);
};

enum class BoxShape { rectangle, circle };

using DecorationGradient = std::variant<LinearGradient, RadialGradient, SweepGradient>;

// Every field has an "unset" value (no colour, a border of no sides, zero radius, no shadows, no gradient), so a
// default BoxDecoration decorates nothing and stands for "no decoration" in widget arguments, which then take
// bare braces: .decoration = {.color = c, .borderRadius = BorderRadius::circular(8)}.
struct BoxDecoration {
  std::optional<Color> color;
  Border border;
  BorderRadius borderRadius;
  std::vector<BoxShadow> boxShadow;
  // Named, as a variant takes no bare braces: .gradient = LinearGradient{.colors = {a, b}}.
  std::optional<DecorationGradient> gradient;
  BoxShape shape = BoxShape::rectangle;

  bool isEmpty() const { return *this == BoxDecoration{}; }
  EdgeInsets padding() const { return border.dimensions(); }
  // Whether a point of a box of this size is inside the decorated shape.
  bool hitTest(Size size, Offset position) const;
  // Shadows, background, then border, for a box occupying `rect`.
  void paint(Canvas& canvas, const Rect& rect, TextDirection textDirection = TextDirection::ltr) const;
  bool operator==(const BoxDecoration&) const = default;
  // Colour, gradient, border, corners and shadows each lerp (a missing colour, gradient or shadow fades in or
  // out); the shape and gradients of different kinds switch half way.
  static BoxDecoration lerp(const BoxDecoration& a, const BoxDecoration& b, double t);
};

enum class DecorationPosition { background, foreground };

// How a box of one size is fitted into another.
enum class BoxFit { fill, contain, cover, fitWidth, fitHeight, none, scaleDown };

struct FittedSizes {
  Size source;       // the part of the input that is shown
  Size destination;  // where it is drawn
};
FittedSizes applyBoxFit(BoxFit fit, Size inputSize, Size outputSize);

}  // namespace ui
