// Geometry of the UI toolkit: offsets, sizes, rectangles, rounded rectangles, radii, insets, alignment and
// the 4x4 transform, named and shaped as the app's toolkit had them so screen code maps onto them directly.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <iosfwd>
#include <limits>
#include <optional>
#include <string>

namespace ui {

// Lives here because directional insets and alignments resolve against it; the text layer uses the same enum.
enum class TextDirection { rtl, ltr };

inline double lerpDouble(double a, double b, double t) { return a * (1.0 - t) + b * t; }

class Size;
class Rect;

class Offset {
 public:
  double dx = 0, dy = 0;

  constexpr Offset() = default;
  constexpr Offset(double x, double y) : dx(x), dy(y) {}
  static constexpr Offset zero() { return {}; }
  static constexpr Offset infinite() {
    return {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
  }
  // Unit-length direction (radians, clockwise from +x since y points down) scaled by distance.
  static Offset fromDirection(double direction, double distance = 1.0) {
    return {distance * std::cos(direction), distance * std::sin(direction)};
  }

  double distance() const { return std::sqrt(dx * dx + dy * dy); }
  double distanceSquared() const { return dx * dx + dy * dy; }
  double direction() const { return std::atan2(dy, dx); }
  bool isFinite() const { return std::isfinite(dx) && std::isfinite(dy); }
  bool isInfinite() const { return std::isinf(dx) || std::isinf(dy); }

  constexpr Offset scale(double sx, double sy) const { return {dx * sx, dy * sy}; }
  constexpr Offset translate(double tx, double ty) const { return {dx + tx, dy + ty}; }

  constexpr Offset operator-() const { return {-dx, -dy}; }
  constexpr Offset operator+(Offset o) const { return {dx + o.dx, dy + o.dy}; }
  constexpr Offset operator-(Offset o) const { return {dx - o.dx, dy - o.dy}; }
  constexpr Offset operator*(double k) const { return {dx * k, dy * k}; }
  constexpr Offset operator/(double k) const { return {dx / k, dy / k}; }
  Offset& operator+=(Offset o) { dx += o.dx; dy += o.dy; return *this; }
  Offset& operator-=(Offset o) { dx -= o.dx; dy -= o.dy; return *this; }
  constexpr bool operator==(const Offset&) const = default;
  // `offset & size` is the rectangle at offset with that size.
  constexpr Rect operator&(const Size& s) const;

  static Offset lerp(Offset a, Offset b, double t) { return {lerpDouble(a.dx, b.dx, t), lerpDouble(a.dy, b.dy, t)}; }
  std::string toString() const;
};

constexpr Offset operator*(double k, Offset o) { return o * k; }

class Size {
 public:
  double width = 0, height = 0;

  constexpr Size() = default;
  constexpr Size(double w, double h) : width(w), height(h) {}
  static constexpr Size zero() { return {}; }
  static constexpr Size infinite() {
    return {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
  }
  static constexpr Size square(double d) { return {d, d}; }
  static constexpr Size fromRadius(double r) { return {2 * r, 2 * r}; }
  static constexpr Size fromWidth(double w) { return {w, std::numeric_limits<double>::infinity()}; }
  static constexpr Size fromHeight(double h) { return {std::numeric_limits<double>::infinity(), h}; }

  constexpr bool isEmpty() const { return width <= 0 || height <= 0; }
  bool isFinite() const { return std::isfinite(width) && std::isfinite(height); }
  bool isInfinite() const { return std::isinf(width) || std::isinf(height); }
  double aspectRatio() const {
    if (height != 0.0) return width / height;
    if (width > 0.0) return std::numeric_limits<double>::infinity();
    if (width < 0.0) return -std::numeric_limits<double>::infinity();
    return 0.0;
  }
  constexpr double shortestSide() const { return std::min(std::abs(width), std::abs(height)); }
  constexpr double longestSide() const { return std::max(std::abs(width), std::abs(height)); }
  constexpr Size flipped() const { return {height, width}; }

  constexpr Offset topLeft(Offset origin) const { return origin; }
  constexpr Offset topCenter(Offset o) const { return {o.dx + width / 2, o.dy}; }
  constexpr Offset topRight(Offset o) const { return {o.dx + width, o.dy}; }
  constexpr Offset centerLeft(Offset o) const { return {o.dx, o.dy + height / 2}; }
  constexpr Offset center(Offset o) const { return {o.dx + width / 2, o.dy + height / 2}; }
  constexpr Offset centerRight(Offset o) const { return {o.dx + width, o.dy + height / 2}; }
  constexpr Offset bottomLeft(Offset o) const { return {o.dx, o.dy + height}; }
  constexpr Offset bottomCenter(Offset o) const { return {o.dx + width / 2, o.dy + height}; }
  constexpr Offset bottomRight(Offset o) const { return {o.dx + width, o.dy + height}; }
  // Half-open: the right and bottom edges are outside.
  constexpr bool contains(Offset p) const { return p.dx >= 0 && p.dx < width && p.dy >= 0 && p.dy < height; }

  constexpr Size operator+(Offset o) const { return {width + o.dx, height + o.dy}; }
  constexpr Size operator-(Offset o) const { return {width - o.dx, height - o.dy}; }
  constexpr Offset operator-(Size o) const { return {width - o.width, height - o.height}; }
  constexpr Size operator*(double k) const { return {width * k, height * k}; }
  constexpr Size operator/(double k) const { return {width / k, height / k}; }
  constexpr bool operator==(const Size&) const = default;

  static Size lerp(Size a, Size b, double t) {
    return {lerpDouble(a.width, b.width, t), lerpDouble(a.height, b.height, t)};
  }
  std::string toString() const;
};

class Rect {
 public:
  double left = 0, top = 0, right = 0, bottom = 0;

  constexpr Rect() = default;
  static constexpr Rect fromLTRB(double l, double t, double r, double b) { return Rect(l, t, r, b); }
  static constexpr Rect fromLTWH(double l, double t, double w, double h) { return Rect(l, t, l + w, t + h); }
  static constexpr Rect fromCircle(Offset c, double radius) {
    return Rect(c.dx - radius, c.dy - radius, c.dx + radius, c.dy + radius);
  }
  static constexpr Rect fromCenter(Offset c, double width, double height) {
    return Rect(c.dx - width / 2, c.dy - height / 2, c.dx + width / 2, c.dy + height / 2);
  }
  static constexpr Rect fromPoints(Offset a, Offset b) {
    return Rect(std::min(a.dx, b.dx), std::min(a.dy, b.dy), std::max(a.dx, b.dx), std::max(a.dy, b.dy));
  }
  static constexpr Rect zero() { return {}; }
  // The largest finite rect; used as "no clip".
  static constexpr Rect largest() { return Rect(-1e9, -1e9, 1e9, 1e9); }

  constexpr double width() const { return right - left; }
  constexpr double height() const { return bottom - top; }
  constexpr Size size() const { return {width(), height()}; }
  constexpr double shortestSide() const { return std::min(std::abs(width()), std::abs(height())); }
  constexpr double longestSide() const { return std::max(std::abs(width()), std::abs(height())); }
  constexpr bool isEmpty() const { return left >= right || top >= bottom; }
  bool isFinite() const {
    return std::isfinite(left) && std::isfinite(top) && std::isfinite(right) && std::isfinite(bottom);
  }
  bool isInfinite() const {
    return std::isinf(left) || std::isinf(top) || std::isinf(right) || std::isinf(bottom);
  }
  bool hasNaN() const { return std::isnan(left) || std::isnan(top) || std::isnan(right) || std::isnan(bottom); }

  constexpr Offset topLeft() const { return {left, top}; }
  constexpr Offset topCenter() const { return {left + width() / 2, top}; }
  constexpr Offset topRight() const { return {right, top}; }
  constexpr Offset centerLeft() const { return {left, top + height() / 2}; }
  constexpr Offset center() const { return {left + width() / 2, top + height() / 2}; }
  constexpr Offset centerRight() const { return {right, top + height() / 2}; }
  constexpr Offset bottomLeft() const { return {left, bottom}; }
  constexpr Offset bottomCenter() const { return {left + width() / 2, bottom}; }
  constexpr Offset bottomRight() const { return {right, bottom}; }

  constexpr Rect shift(Offset o) const { return Rect(left + o.dx, top + o.dy, right + o.dx, bottom + o.dy); }
  constexpr Rect translate(double tx, double ty) const { return shift({tx, ty}); }
  constexpr Rect inflate(double d) const { return Rect(left - d, top - d, right + d, bottom + d); }
  constexpr Rect deflate(double d) const { return inflate(-d); }
  constexpr Rect intersect(const Rect& o) const {
    return Rect(std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom));
  }
  constexpr Rect expandToInclude(const Rect& o) const {
    return Rect(std::min(left, o.left), std::min(top, o.top), std::max(right, o.right), std::max(bottom, o.bottom));
  }
  constexpr bool overlaps(const Rect& o) const {
    return !(right <= o.left || o.right <= left || bottom <= o.top || o.bottom <= top);
  }
  // Half-open, as the toolkit's hit tests expect: the right and bottom edges are outside.
  constexpr bool contains(Offset p) const { return p.dx >= left && p.dx < right && p.dy >= top && p.dy < bottom; }

  constexpr bool operator==(const Rect&) const = default;
  static Rect lerp(const Rect& a, const Rect& b, double t) {
    return Rect(lerpDouble(a.left, b.left, t), lerpDouble(a.top, b.top, t), lerpDouble(a.right, b.right, t),
                lerpDouble(a.bottom, b.bottom, t));
  }
  std::string toString() const;

 private:
  constexpr Rect(double l, double t, double r, double b) : left(l), top(t), right(r), bottom(b) {}
};

constexpr Rect Offset::operator&(const Size& s) const { return Rect::fromLTWH(dx, dy, s.width, s.height); }

// An elliptical corner radius.
class Radius {
 public:
  double x = 0, y = 0;

  constexpr Radius() = default;
  static constexpr Radius circular(double r) { return Radius(r, r); }
  static constexpr Radius elliptical(double x, double y) { return Radius(x, y); }
  static constexpr Radius zero() { return {}; }

  constexpr Radius clamp(double minimum, double maximum) const {
    return Radius(std::clamp(x, minimum, maximum), std::clamp(y, minimum, maximum));
  }
  constexpr Radius operator-() const { return Radius(-x, -y); }
  constexpr Radius operator+(Radius o) const { return Radius(x + o.x, y + o.y); }
  constexpr Radius operator-(Radius o) const { return Radius(x - o.x, y - o.y); }
  constexpr Radius operator*(double k) const { return Radius(x * k, y * k); }
  constexpr Radius operator/(double k) const { return Radius(x / k, y / k); }
  constexpr bool operator==(const Radius&) const = default;
  static Radius lerp(Radius a, Radius b, double t) { return Radius(lerpDouble(a.x, b.x, t), lerpDouble(a.y, b.y, t)); }

 private:
  constexpr Radius(double rx, double ry) : x(rx), y(ry) {}
};

// A rectangle with four elliptical corners.
class RRect {
 public:
  double left = 0, top = 0, right = 0, bottom = 0;
  double tlRadiusX = 0, tlRadiusY = 0, trRadiusX = 0, trRadiusY = 0;
  double brRadiusX = 0, brRadiusY = 0, blRadiusX = 0, blRadiusY = 0;

  constexpr RRect() = default;
  static constexpr RRect fromRectAndRadius(const Rect& r, Radius radius) {
    return fromRectAndCorners(r, radius, radius, radius, radius);
  }
  static constexpr RRect fromRectXY(const Rect& r, double rx, double ry) {
    return fromRectAndRadius(r, Radius::elliptical(rx, ry));
  }
  static constexpr RRect fromLTRBXY(double l, double t, double r, double b, double rx, double ry) {
    return fromRectXY(Rect::fromLTRB(l, t, r, b), rx, ry);
  }
  static constexpr RRect fromLTRBR(double l, double t, double r, double b, Radius radius) {
    return fromRectAndRadius(Rect::fromLTRB(l, t, r, b), radius);
  }
  static constexpr RRect fromRect(const Rect& r) { return fromRectAndRadius(r, Radius::zero()); }
  struct Corners {
    Radius topLeft, topRight, bottomRight, bottomLeft;
  };
  static constexpr RRect fromRectAndCorners(const Rect& r, Corners c) {
    return fromRectAndCorners(r, c.topLeft, c.topRight, c.bottomRight, c.bottomLeft);
  }
  static constexpr RRect fromRectAndCorners(const Rect& r, Radius tl, Radius tr, Radius br, Radius bl) {
    RRect rr;
    rr.left = r.left; rr.top = r.top; rr.right = r.right; rr.bottom = r.bottom;
    rr.tlRadiusX = tl.x; rr.tlRadiusY = tl.y; rr.trRadiusX = tr.x; rr.trRadiusY = tr.y;
    rr.brRadiusX = br.x; rr.brRadiusY = br.y; rr.blRadiusX = bl.x; rr.blRadiusY = bl.y;
    return rr;
  }
  static constexpr RRect zero() { return {}; }

  constexpr double width() const { return right - left; }
  constexpr double height() const { return bottom - top; }
  constexpr Rect outerRect() const { return Rect::fromLTRB(left, top, right, bottom); }
  constexpr Offset center() const { return outerRect().center(); }
  constexpr Radius tlRadius() const { return Radius::elliptical(tlRadiusX, tlRadiusY); }
  constexpr Radius trRadius() const { return Radius::elliptical(trRadiusX, trRadiusY); }
  constexpr Radius brRadius() const { return Radius::elliptical(brRadiusX, brRadiusY); }
  constexpr Radius blRadius() const { return Radius::elliptical(blRadiusX, blRadiusY); }
  constexpr bool isEmpty() const { return left >= right || top >= bottom; }
  bool isFinite() const;
  constexpr bool isRect() const {
    return (tlRadiusX == 0 || tlRadiusY == 0) && (trRadiusX == 0 || trRadiusY == 0) &&
           (brRadiusX == 0 || brRadiusY == 0) && (blRadiusX == 0 || blRadiusY == 0);
  }
  bool isEllipse() const;
  bool isCircle() const { return width() == height() && isEllipse(); }

  // Radii scaled down uniformly so adjacent corners never overlap (what is actually drawn).
  RRect scaleRadii() const;
  // Point test against the drawn shape (after scaleRadii), half-open like Rect::contains.
  bool contains(Offset p) const;

  constexpr RRect shift(Offset o) const {
    RRect r = *this;
    r.left += o.dx; r.right += o.dx; r.top += o.dy; r.bottom += o.dy;
    return r;
  }
  // Grows the rect and every radius by delta (radii never below zero).
  RRect inflate(double delta) const;
  RRect deflate(double delta) const { return inflate(-delta); }

  constexpr bool operator==(const RRect&) const = default;
  static RRect lerp(const RRect& a, const RRect& b, double t);
  std::string toString() const;
};

// Per-corner radii of a box, resolved against a rect into an RRect.
class BorderRadius {
 public:
  Radius topLeft, topRight, bottomLeft, bottomRight;

  static constexpr BorderRadius all(Radius r) { return BorderRadius{r, r, r, r}; }
  static constexpr BorderRadius circular(double r) { return all(Radius::circular(r)); }
  static constexpr BorderRadius vertical(Radius top = {}, Radius bottom = {}) {
    return BorderRadius{top, top, bottom, bottom};
  }
  static constexpr BorderRadius horizontal(Radius left = {}, Radius right = {}) {
    return BorderRadius{left, right, left, right};
  }
  struct Corners {
    Radius topLeft, topRight, bottomLeft, bottomRight;
  };
  // BorderRadius::only({.topLeft = Radius::circular(8)})
  static constexpr BorderRadius only(Corners c) {
    return BorderRadius{c.topLeft, c.topRight, c.bottomLeft, c.bottomRight};
  }
  static constexpr BorderRadius zero() { return {}; }

  constexpr RRect toRRect(const Rect& r) const {
    return RRect::fromRectAndCorners(r, topLeft, topRight, bottomRight, bottomLeft);
  }
  constexpr bool isZero() const { return *this == BorderRadius{}; }

  constexpr BorderRadius operator+(const BorderRadius& o) const {
    return {topLeft + o.topLeft, topRight + o.topRight, bottomLeft + o.bottomLeft, bottomRight + o.bottomRight};
  }
  constexpr BorderRadius operator-(const BorderRadius& o) const {
    return {topLeft - o.topLeft, topRight - o.topRight, bottomLeft - o.bottomLeft, bottomRight - o.bottomRight};
  }
  constexpr BorderRadius operator*(double k) const {
    return {topLeft * k, topRight * k, bottomLeft * k, bottomRight * k};
  }
  constexpr BorderRadius operator/(double k) const {
    return {topLeft / k, topRight / k, bottomLeft / k, bottomRight / k};
  }
  constexpr bool operator==(const BorderRadius&) const = default;
  static BorderRadius lerp(const BorderRadius& a, const BorderRadius& b, double t) {
    return {Radius::lerp(a.topLeft, b.topLeft, t), Radius::lerp(a.topRight, b.topRight, t),
            Radius::lerp(a.bottomLeft, b.bottomLeft, t), Radius::lerp(a.bottomRight, b.bottomRight, t)};
  }
};

// Start/end corners, resolved by text direction.
class BorderRadiusDirectional {
 public:
  Radius topStart, topEnd, bottomStart, bottomEnd;

  static constexpr BorderRadiusDirectional all(Radius r) { return {r, r, r, r}; }
  static constexpr BorderRadiusDirectional circular(double r) { return all(Radius::circular(r)); }
  constexpr BorderRadius resolve(TextDirection d) const {
    return d == TextDirection::ltr ? BorderRadius{topStart, topEnd, bottomStart, bottomEnd}
                                   : BorderRadius{topEnd, topStart, bottomEnd, bottomStart};
  }
  constexpr bool operator==(const BorderRadiusDirectional&) const = default;
};

struct EdgeInsetsGeometry;

// Insets on the four sides of a box.
class EdgeInsets {
 public:
  double left = 0, top = 0, right = 0, bottom = 0;

  static constexpr EdgeInsets all(double v) { return {v, v, v, v}; }
  static constexpr EdgeInsets fromLTRB(double l, double t, double r, double b) { return {l, t, r, b}; }
  struct Symmetric {
    double vertical = 0, horizontal = 0;
  };
  // EdgeInsets::symmetric({.horizontal = 16})
  static constexpr EdgeInsets symmetric(Symmetric s) { return {s.horizontal, s.vertical, s.horizontal, s.vertical}; }
  struct Sides {
    double left = 0, top = 0, right = 0, bottom = 0;
  };
  // EdgeInsets::only({.top = 8, .bottom = 4})
  static constexpr EdgeInsets only(Sides s) { return {s.left, s.top, s.right, s.bottom}; }
  static constexpr EdgeInsets zero() { return {}; }

  constexpr double horizontal() const { return left + right; }
  constexpr double vertical() const { return top + bottom; }
  constexpr Size collapsedSize() const { return {horizontal(), vertical()}; }
  constexpr Offset topLeft() const { return {left, top}; }
  constexpr Offset topRight() const { return {-right, top}; }
  constexpr Offset bottomLeft() const { return {left, -bottom}; }
  constexpr Offset bottomRight() const { return {-right, -bottom}; }
  constexpr bool isNonNegative() const { return left >= 0 && top >= 0 && right >= 0 && bottom >= 0; }
  constexpr EdgeInsets flipped() const { return {right, bottom, left, top}; }

  constexpr Rect inflateRect(const Rect& r) const {
    return Rect::fromLTRB(r.left - left, r.top - top, r.right + right, r.bottom + bottom);
  }
  constexpr Rect deflateRect(const Rect& r) const {
    return Rect::fromLTRB(r.left + left, r.top + top, r.right - right, r.bottom - bottom);
  }
  constexpr Size inflateSize(Size s) const { return {s.width + horizontal(), s.height + vertical()}; }
  constexpr Size deflateSize(Size s) const { return {s.width - horizontal(), s.height - vertical()}; }

  constexpr EdgeInsets copyWith(std::optional<double> l = {}, std::optional<double> t = {},
                                std::optional<double> r = {}, std::optional<double> b = {}) const {
    return {l.value_or(left), t.value_or(top), r.value_or(right), b.value_or(bottom)};
  }
  constexpr EdgeInsets clamp(const EdgeInsets& mn, const EdgeInsets& mx) const {
    return {std::clamp(left, mn.left, mx.left), std::clamp(top, mn.top, mx.top),
            std::clamp(right, mn.right, mx.right), std::clamp(bottom, mn.bottom, mx.bottom)};
  }
  constexpr EdgeInsets operator-() const { return {-left, -top, -right, -bottom}; }
  constexpr EdgeInsets operator+(const EdgeInsets& o) const {
    return {left + o.left, top + o.top, right + o.right, bottom + o.bottom};
  }
  constexpr EdgeInsets operator-(const EdgeInsets& o) const {
    return {left - o.left, top - o.top, right - o.right, bottom - o.bottom};
  }
  constexpr EdgeInsets operator*(double k) const { return {left * k, top * k, right * k, bottom * k}; }
  constexpr EdgeInsets operator/(double k) const { return {left / k, top / k, right / k, bottom / k}; }
  constexpr bool operator==(const EdgeInsets&) const = default;
  static EdgeInsets lerp(const EdgeInsets& a, const EdgeInsets& b, double t) {
    return {lerpDouble(a.left, b.left, t), lerpDouble(a.top, b.top, t), lerpDouble(a.right, b.right, t),
            lerpDouble(a.bottom, b.bottom, t)};
  }
  std::string toString() const;
  constexpr operator EdgeInsetsGeometry() const;
};

// Start/end insets, resolved by text direction.
class EdgeInsetsDirectional {
 public:
  double start = 0, top = 0, end = 0, bottom = 0;

  static constexpr EdgeInsetsDirectional all(double v) { return {v, v, v, v}; }
  static constexpr EdgeInsetsDirectional fromSTEB(double s, double t, double e, double b) { return {s, t, e, b}; }
  struct Sides {
    double start = 0, top = 0, end = 0, bottom = 0;
  };
  static constexpr EdgeInsetsDirectional only(Sides s) { return {s.start, s.top, s.end, s.bottom}; }
  constexpr EdgeInsets resolve(TextDirection d) const {
    return d == TextDirection::ltr ? EdgeInsets::fromLTRB(start, top, end, bottom)
                                   : EdgeInsets::fromLTRB(end, top, start, bottom);
  }
  constexpr bool operator==(const EdgeInsetsDirectional&) const = default;
  constexpr operator EdgeInsetsGeometry() const;
};

// Insets in absolute terms (left/right), reading-direction terms (start/end), or both, which add up when
// resolved against the text direction. An aggregate, so a widget argument of this type takes bare braces
// (.padding = {.start = 16, .top = 8}) as well as an EdgeInsets or EdgeInsetsDirectional; all zero is "none".
struct EdgeInsetsGeometry {
  double left = 0, top = 0, right = 0, bottom = 0, start = 0, end = 0;

  constexpr EdgeInsets resolve(TextDirection d) const {
    return EdgeInsets::fromLTRB(left, top, right, bottom) + EdgeInsetsDirectional::fromSTEB(start, 0, end, 0).resolve(d);
  }
  constexpr double horizontal() const { return left + right + start + end; }
  constexpr double vertical() const { return top + bottom; }
  constexpr bool isZero() const { return *this == EdgeInsetsGeometry{}; }
  constexpr bool operator==(const EdgeInsetsGeometry&) const = default;
};

constexpr EdgeInsets::operator EdgeInsetsGeometry() const { return {.left = left, .top = top, .right = right, .bottom = bottom}; }
constexpr EdgeInsetsDirectional::operator EdgeInsetsGeometry() const {
  return {.top = top, .bottom = bottom, .start = start, .end = end};
}

// A point in a box: (-1, -1) is the top left, (0, 0) the centre, (1, 1) the bottom right.
class Alignment {
 public:
  double x = 0, y = 0;

  constexpr Alignment() = default;
  constexpr Alignment(double ax, double ay) : x(ax), y(ay) {}
  static constexpr Alignment topLeft() { return {-1, -1}; }
  static constexpr Alignment topCenter() { return {0, -1}; }
  static constexpr Alignment topRight() { return {1, -1}; }
  static constexpr Alignment centerLeft() { return {-1, 0}; }
  static constexpr Alignment center() { return {0, 0}; }
  static constexpr Alignment centerRight() { return {1, 0}; }
  static constexpr Alignment bottomLeft() { return {-1, 1}; }
  static constexpr Alignment bottomCenter() { return {0, 1}; }
  static constexpr Alignment bottomRight() { return {1, 1}; }

  // The offset of this point inside a child-free area of the given size (the slack for a child).
  constexpr Offset alongOffset(Offset other) const {
    return {other.dx / 2 + x * other.dx / 2, other.dy / 2 + y * other.dy / 2};
  }
  constexpr Offset alongSize(Size s) const { return {s.width / 2 + x * s.width / 2, s.height / 2 + y * s.height / 2}; }
  constexpr Offset withinRect(const Rect& r) const {
    return {r.left + r.width() / 2 + x * r.width() / 2, r.top + r.height() / 2 + y * r.height() / 2};
  }
  // A rect of `size` placed at this alignment inside `rect`.
  constexpr Rect inscribe(Size size, const Rect& rect) const {
    double hx = (rect.width() - size.width) / 2, hy = (rect.height() - size.height) / 2;
    return Rect::fromLTWH(rect.left + hx + x * hx, rect.top + hy + y * hy, size.width, size.height);
  }
  constexpr Alignment resolve(TextDirection) const { return *this; }

  constexpr Alignment operator-() const { return {-x, -y}; }
  constexpr Alignment operator+(Alignment o) const { return {x + o.x, y + o.y}; }
  constexpr Alignment operator-(Alignment o) const { return {x - o.x, y - o.y}; }
  constexpr Alignment operator*(double k) const { return {x * k, y * k}; }
  constexpr Alignment operator/(double k) const { return {x / k, y / k}; }
  constexpr bool operator==(const Alignment&) const = default;
  static Alignment lerp(Alignment a, Alignment b, double t) { return {lerpDouble(a.x, b.x, t), lerpDouble(a.y, b.y, t)}; }
  std::string toString() const;
};

// Alignment whose x runs from start (-1) to end (1) in the reading direction.
class AlignmentDirectional {
 public:
  double start = 0, y = 0;

  constexpr AlignmentDirectional() = default;
  constexpr AlignmentDirectional(double s, double ay) : start(s), y(ay) {}
  static constexpr AlignmentDirectional topStart() { return {-1, -1}; }
  static constexpr AlignmentDirectional topCenter() { return {0, -1}; }
  static constexpr AlignmentDirectional topEnd() { return {1, -1}; }
  static constexpr AlignmentDirectional centerStart() { return {-1, 0}; }
  static constexpr AlignmentDirectional center() { return {0, 0}; }
  static constexpr AlignmentDirectional centerEnd() { return {1, 0}; }
  static constexpr AlignmentDirectional bottomStart() { return {-1, 1}; }
  static constexpr AlignmentDirectional bottomCenter() { return {0, 1}; }
  static constexpr AlignmentDirectional bottomEnd() { return {1, 1}; }
  constexpr Alignment resolve(TextDirection d) const {
    return d == TextDirection::ltr ? Alignment(start, y) : Alignment(-start, y);
  }
  constexpr bool operator==(const AlignmentDirectional&) const = default;
};

// 4x4 transform in column-major storage (entry(row, col) = storage[col * 4 + row]), as the toolkit's
// vector maths keeps it. 2D use sits in the x/y rows and columns plus the translation column.
class Matrix4 {
 public:
  Matrix4() { setIdentity(); }
  // Column-major, sixteen values.
  static Matrix4 fromList(const std::array<double, 16>& values) {
    Matrix4 m;
    m._m = values;
    return m;
  }
  static Matrix4 identity() { return {}; }
  static Matrix4 zero() { return fromList({}); }
  static Matrix4 translationValues(double x, double y, double z = 0);
  static Matrix4 diagonal3Values(double x, double y, double z = 1);
  static Matrix4 rotationZ(double radians);
  static Matrix4 rotationX(double radians);
  static Matrix4 rotationY(double radians);
  static Matrix4 skewX(double alpha);
  static Matrix4 skewY(double beta);
  static Matrix4 skew(double alpha, double beta);
  // The 2D affine transform [a c e; b d f], as cairo and the canvas hold it.
  static Matrix4 fromAffine(double a, double b, double c, double d, double e, double f);

  double entry(int row, int col) const { return _m[col * 4 + row]; }
  void setEntry(int row, int col, double v) { _m[col * 4 + row] = v; }
  const std::array<double, 16>& storage() const { return _m; }
  double operator[](int i) const { return _m[i]; }

  void setIdentity();
  bool isIdentity() const;
  bool isFinite() const;
  double determinant() const;
  // The 2D part's determinant (a*d - b*c): zero means the transform collapses the plane.
  double determinant2D() const { return _m[0] * _m[5] - _m[1] * _m[4]; }
  Offset getTranslation() const { return {_m[12], _m[13]}; }
  // The largest scale any axis gets (for picking raster resolution and stroke widths).
  double getMaxScaleOnAxis() const;

  // These post-multiply (this = this * op), so later calls apply first to points, as canvas calls do.
  Matrix4& translate(double x, double y, double z = 0);
  Matrix4& scale(double x, double y = NAN, double z = NAN);
  Matrix4& rotateZ(double radians);
  Matrix4& multiply(const Matrix4& other);
  Matrix4& leftMultiply(const Matrix4& other);

  Matrix4 operator*(const Matrix4& other) const;
  bool operator==(const Matrix4& o) const { return _m == o._m; }

  // Inverse, or nullopt when singular or not finite.
  std::optional<Matrix4> tryInvert() const;
  // Inverts in place and returns the determinant; a singular matrix is left unchanged and 0 returned.
  double invert();
  Matrix4 transposed() const;

  // Maps a point through the full matrix with perspective divide (the toolkit's transformPoint).
  Offset transformPoint(Offset p) const;
  // Bounding box of the four transformed corners.
  Rect transformRect(const Rect& r) const;
  // Inverse maps a rect (for turning a device clip into local bounds); nullopt when singular.
  std::optional<Rect> inverseTransformRect(const Rect& r) const;

  std::string toString() const;

 private:
  std::array<double, 16> _m{};
};

// Readable values in test failure messages (GoogleTest finds PrintTo next to the type).
void PrintTo(const Offset& value, std::ostream* os);
void PrintTo(const Size& value, std::ostream* os);
void PrintTo(const Rect& value, std::ostream* os);
void PrintTo(const RRect& value, std::ostream* os);
void PrintTo(const EdgeInsets& value, std::ostream* os);

}  // namespace ui
