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
  if (!borderRadius.isZero()) return borderRadius.toRRect(r).contains(position);
  return r.contains(position);
}

namespace {

void paintBorder(Canvas& canvas, const Border& border, const Rect& rect, BoxShape shape, const BorderRadius& radius) {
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
    RRect outer = radius.toRRect(rect);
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
  const BorderRadius& radius = borderRadius;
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
  paintBorder(canvas, border, rect, shape, borderRadius);
}

BorderSide BorderSide::lerp(const BorderSide& a, const BorderSide& b, double t) {
  if (t == 0) return a;
  if (t == 1) return b;
  if (a.style == BorderStyle::none && b.style == BorderStyle::none) return a;
  auto shown = [](const BorderSide& s, const BorderSide& other) {
    return s.style == BorderStyle::none ? BorderSide{other.color.withAlpha(0), 0.0, BorderStyle::solid} : s;
  };
  BorderSide from = shown(a, b), to = shown(b, a);
  return {Color::lerp(from.color, to.color, t), std::max(0.0, lerpDouble(from.width, to.width, t)), BorderStyle::solid};
}

Border Border::lerp(const Border& a, const Border& b, double t) {
  return {BorderSide::lerp(a.top, b.top, t), BorderSide::lerp(a.right, b.right, t),
          BorderSide::lerp(a.bottom, b.bottom, t), BorderSide::lerp(a.left, b.left, t)};
}

namespace {

DecorationGradient withOpacity(const DecorationGradient& g, double opacity) {
  return std::visit([opacity](const auto& kind) -> DecorationGradient { return kind.withOpacity(opacity); }, g);
}

std::optional<DecorationGradient> lerpGradient(const std::optional<DecorationGradient>& a,
                                               const std::optional<DecorationGradient>& b, double t) {
  if (!a && !b) return std::nullopt;
  if (!a) return withOpacity(*b, t);
  if (!b) return withOpacity(*a, 1.0 - t);
  if (a->index() != b->index()) return t < 0.5 ? a : b;
  return std::visit([&b, t](const auto& from) -> DecorationGradient {
    using G = std::decay_t<decltype(from)>;
    return G::lerp(from, std::get<G>(*b), t);
  }, *a);
}

}  // namespace

BoxDecoration BoxDecoration::lerp(const BoxDecoration& a, const BoxDecoration& b, double t) {
  if (t == 0) return a;
  if (t == 1) return b;
  BoxDecoration r;
  r.color = Color::lerp(a.color, b.color, t);
  r.border = Border::lerp(a.border, b.border, t);
  r.borderRadius = BorderRadius::lerp(a.borderRadius, b.borderRadius, t);
  r.boxShadow = BoxShadow::lerpList(a.boxShadow, b.boxShadow, t);
  r.gradient = lerpGradient(a.gradient, b.gradient, t);
  r.shape = t < 0.5 ? a.shape : b.shape;
  return r;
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
