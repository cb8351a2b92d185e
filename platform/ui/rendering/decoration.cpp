#include "platform/ui/rendering/decoration.h"

#include <algorithm>

namespace ui {

EdgeInsets Border::dimensions() const {
  auto w = [](const BorderSide& s) { return s.style == BorderStyle::none ? 0.0 : s.width; };
  return EdgeInsets::fromLTRB(w(left), w(top), w(right), w(bottom));
}

bool BoxDecoration::hitTest(Size size, Offset position) const {
  if (shape == BoxShape::circle) {
    Offset c = size.center(Offset());
    return (position - c).distance() <= size.shortestSide() / 2;
  }
  Rect r = Offset() & size;
  if (borderRadius && !borderRadius->isZero()) return borderRadius->toRRect(r).contains(position);
  return r.contains(position);
}

namespace {

void paintBorder(Canvas& canvas, const Border& border, const Rect& rect, BoxShape shape,
                 const std::optional<BorderRadius>& radius) {
  if (border.isUniform()) {
    const BorderSide& s = border.top;
    if (s.style == BorderStyle::none || s.width <= 0) return;
    Paint p;
    p.color = s.color;
    if (shape == BoxShape::circle) {
      p.style = PaintingStyle::stroke;
      p.strokeWidth = s.width;
      canvas.drawCircle(rect.center(), (rect.shortestSide() - s.width) / 2, p);
      return;
    }
    RRect outer = radius ? radius->toRRect(rect) : RRect::fromRect(rect);
    canvas.drawDRRect(outer, outer.deflate(s.width), p);
    return;
  }
  // Sides of different widths or colours: one trapezoid per side, meeting at the corners' diagonals.
  EdgeInsets d = border.dimensions();
  Rect inner = d.deflateRect(rect);
  auto side = [&canvas](const BorderSide& s, std::vector<Offset> pts) {
    if (s.style == BorderStyle::none || s.width <= 0) return;
    Path path;
    path.addPolygon(pts, true);
    Paint p;
    p.color = s.color;
    canvas.drawPath(path, p);
  };
  side(border.top, {rect.topLeft(), rect.topRight(), inner.topRight(), inner.topLeft()});
  side(border.right, {rect.topRight(), rect.bottomRight(), inner.bottomRight(), inner.topRight()});
  side(border.bottom, {rect.bottomRight(), rect.bottomLeft(), inner.bottomLeft(), inner.bottomRight()});
  side(border.left, {rect.bottomLeft(), rect.topLeft(), inner.topLeft(), inner.bottomLeft()});
}

}  // namespace

void BoxDecoration::paint(Canvas& canvas, const Rect& rect, TextDirection textDirection) const {
  BorderRadius radius = borderRadius.value_or(BorderRadius::zero());
  for (const BoxShadow& s : boxShadow) {
    if (shape == BoxShape::circle) s.paintCircle(canvas, rect);
    else s.paint(canvas, rect, radius);
  }
  if (color || gradient) {
    Paint p;
    if (color) p.color = *color;
    if (gradient) {
      p.color = Color(0xFF000000);
      p.shader = std::visit([&](const auto& g) { return g.createShader(rect, textDirection); }, *gradient);
    }
    if (shape == BoxShape::circle) canvas.drawCircle(rect.center(), rect.shortestSide() / 2, p);
    else if (!radius.isZero()) canvas.drawRRect(radius.toRRect(rect), p);
    else canvas.drawRect(rect, p);
  }
  if (border) paintBorder(canvas, *border, rect, shape, borderRadius);
}

FittedSizes applyBoxFit(BoxFit fit, Size input, Size output) {
  if (input.height <= 0 || input.width <= 0 || output.height <= 0 || output.width <= 0) return {Size(), Size()};
  Size source, dest;
  switch (fit) {
    case BoxFit::fill:
      source = input;
      dest = output;
      break;
    case BoxFit::contain:
      source = input;
      if (output.width / output.height > source.width / source.height)
        dest = Size(source.width * output.height / source.height, output.height);
      else
        dest = Size(output.width, source.height * output.width / source.width);
      break;
    case BoxFit::cover:
      if (output.width / output.height > input.width / input.height)
        source = Size(input.width, input.width * output.height / output.width);
      else
        source = Size(input.height * output.width / output.height, input.height);
      dest = output;
      break;
    case BoxFit::fitWidth:
      if (output.width / output.height > input.width / input.height) {
        source = Size(input.width, input.width * output.height / output.width);
        dest = output;
      } else {
        source = input;
        dest = Size(output.width, source.height * output.width / source.width);
      }
      break;
    case BoxFit::fitHeight:
      if (output.width / output.height > input.width / input.height) {
        source = input;
        dest = Size(source.width * output.height / source.height, output.height);
      } else {
        source = Size(input.height * output.width / output.height, input.height);
        dest = output;
      }
      break;
    case BoxFit::none:
      source = Size(std::min(input.width, output.width), std::min(input.height, output.height));
      dest = source;
      break;
    case BoxFit::scaleDown:
      source = input;
      dest = input;
      {
        double aspectRatio = input.width / input.height;
        if (dest.height > output.height) dest = Size(output.height * aspectRatio, output.height);
        if (dest.width > output.width) dest = Size(output.width, output.width / aspectRatio);
      }
      break;
  }
  return {source, dest};
}

}  // namespace ui
