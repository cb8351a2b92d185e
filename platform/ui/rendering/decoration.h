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
};

enum class BoxShape { rectangle, circle };

using DecorationGradient = std::variant<LinearGradient, RadialGradient, SweepGradient>;

struct BoxDecoration {
  std::optional<Color> color;
  std::optional<Border> border;
  std::optional<BorderRadius> borderRadius;
  std::vector<BoxShadow> boxShadow;
  std::optional<DecorationGradient> gradient;
  BoxShape shape = BoxShape::rectangle;

  EdgeInsets padding() const { return border ? border->dimensions() : EdgeInsets(); }
  // Whether a point of a box of this size is inside the decorated shape.
  bool hitTest(Size size, Offset position) const;
  // Shadows, background, then border, for a box occupying `rect`.
  void paint(Canvas& canvas, const Rect& rect, TextDirection textDirection = TextDirection::ltr) const;
  bool operator==(const BoxDecoration&) const = default;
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
