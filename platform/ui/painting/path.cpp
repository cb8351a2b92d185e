#include "platform/ui/painting/path.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace ui {

namespace {

constexpr double kPi = std::numbers::pi;

Offset evalQuad(const Offset* p, double t) {
  double u = 1 - t;
  return p[0] * (u * u) + p[1] * (2 * u * t) + p[2] * (t * t);
}

Offset evalCubic(const Offset* p, double t) {
  double u = 1 - t;
  return p[0] * (u * u * u) + p[1] * (3 * u * u * t) + p[2] * (3 * u * t * t) + p[3] * (t * t * t);
}

Offset derivQuad(const Offset* p, double t) { return (p[1] - p[0]) * (2 * (1 - t)) + (p[2] - p[1]) * (2 * t); }

Offset derivCubic(const Offset* p, double t) {
  double u = 1 - t;
  return (p[1] - p[0]) * (3 * u * u) + (p[2] - p[1]) * (6 * u * t) + (p[3] - p[2]) * (3 * t * t);
}

// Segment counts from the curves' second differences keep the flattening error below tolerance.
int quadSegments(const Offset* p, double tol) {
  double dd = (p[0] - p[1] * 2 + p[2]).distance();
  int n = int(std::ceil(std::sqrt(dd / (4 * tol))));
  return std::clamp(n, 1, 1000);
}

int cubicSegments(const Offset* p, double tol) {
  double dd = std::max((p[0] - p[1] * 2 + p[2]).distance(), (p[1] - p[2] * 2 + p[3]).distance());
  int n = int(std::ceil(std::sqrt(0.75 * dd / tol)));
  return std::clamp(n, 1, 1000);
}

// de Casteljau: the part of a curve between parameters t0 and t1.
void subCubic(const Offset* p, double t0, double t1, Offset* out) {
  auto split = [](const Offset* c, double t, Offset* left, Offset* right) {
    Offset ab = Offset::lerp(c[0], c[1], t), bc = Offset::lerp(c[1], c[2], t), cd = Offset::lerp(c[2], c[3], t);
    Offset abc = Offset::lerp(ab, bc, t), bcd = Offset::lerp(bc, cd, t);
    Offset m = Offset::lerp(abc, bcd, t);
    if (left) { left[0] = c[0]; left[1] = ab; left[2] = abc; left[3] = m; }
    if (right) { right[0] = m; right[1] = bcd; right[2] = cd; right[3] = c[3]; }
  };
  Offset right[4];
  split(p, t0, nullptr, right);
  double t = t0 >= 1 ? 0 : (t1 - t0) / (1 - t0);
  split(right, std::clamp(t, 0.0, 1.0), out, nullptr);
}

void subQuad(const Offset* p, double t0, double t1, Offset* out) {
  auto split = [](const Offset* c, double t, Offset* left, Offset* right) {
    Offset ab = Offset::lerp(c[0], c[1], t), bc = Offset::lerp(c[1], c[2], t);
    Offset m = Offset::lerp(ab, bc, t);
    if (left) { left[0] = c[0]; left[1] = ab; left[2] = m; }
    if (right) { right[0] = m; right[1] = bc; right[2] = c[2]; }
  };
  Offset right[3];
  split(p, t0, nullptr, right);
  double t = t0 >= 1 ? 0 : (t1 - t0) / (1 - t0);
  split(right, std::clamp(t, 0.0, 1.0), out, nullptr);
}

// Cubic pieces of an arc of the ellipse (center, rx, ry, rotated by phi), at most a quarter turn each.
template <typename Emit>
void arcCubics(Offset c, double rx, double ry, double phi, double theta, double sweep, Emit&& emit) {
  int n = std::max(1, int(std::ceil(std::abs(sweep) / (kPi / 2) - 1e-9)));
  double step = sweep / n;
  double k = 4.0 / 3.0 * std::tan(step / 4);
  double cp = std::cos(phi), sp = std::sin(phi);
  auto map = [&](double x, double y) { return Offset(c.dx + x * cp - y * sp, c.dy + x * sp + y * cp); };
  for (int i = 0; i < n; ++i) {
    double a0 = theta + step * i, a1 = a0 + step;
    double c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
    emit(map(rx * (c0 - k * s0), ry * (s0 + k * c0)), map(rx * (c1 + k * s1), ry * (s1 - k * c1)),
         map(rx * c1, ry * s1));
  }
}

}  // namespace

namespace path_detail {

void conicToQuads(Offset p0, Offset p1, Offset p2, double w, std::vector<Offset>& out) {
  // Halving a conic keeps it a conic with weight sqrt((1 + w) / 2), which tends to 1 (a quad) quickly;
  // the depth follows the curve's size so large arcs stay smooth.
  double size = (p1 - p0).distance() + (p2 - p1).distance();
  int depth = w == 1.0 || !std::isfinite(w) ? 0 : std::clamp(int(std::ceil(std::log2(size / 4.0 + 1.0))), 1, 5);
  struct Piece {
    Offset a, b, c;
    double w;
    int level;
  };
  std::vector<Piece> stack{{p0, p1, p2, w, 0}};
  // Depth-first with the right half pushed first, so pieces come out in order.
  while (!stack.empty()) {
    Piece pc = stack.back();
    stack.pop_back();
    if (pc.level >= depth) {
      out.push_back(pc.b);
      out.push_back(pc.c);
      continue;
    }
    double s = 1.0 / (1.0 + pc.w);
    Offset ab = (pc.a + pc.b * pc.w) * s, bc = (pc.b * pc.w + pc.c) * s;
    Offset m = (pc.a + pc.b * (2 * pc.w) + pc.c) * (1.0 / (2 + 2 * pc.w));
    double nw = std::sqrt((1 + pc.w) / 2);
    stack.push_back({m, bc, pc.c, nw, pc.level + 1});
    stack.push_back({pc.a, ab, m, nw, pc.level + 1});
  }
}

}  // namespace path_detail

// ---- building ----

void Path::ensureMove() {
  if (_needsMove) {
    Offset p = _verbs.empty() ? Offset() : _lastMove;
    _verbs.push_back(PathVerb::move);
    _points.push_back(p);
    _lastMove = p;
    _needsMove = false;
  }
}

void Path::moveTo(double x, double y) {
  // Consecutive moves collapse, as in the toolkit: only the last one starts the contour.
  if (!_verbs.empty() && _verbs.back() == PathVerb::move) {
    _points.back() = {x, y};
  } else {
    _verbs.push_back(PathVerb::move);
    _points.push_back({x, y});
  }
  _lastMove = {x, y};
  _needsMove = false;
}

void Path::relativeMoveTo(double dx, double dy) {
  Offset c = _needsMove && !_verbs.empty() ? _lastMove : current();
  moveTo(c.dx + dx, c.dy + dy);
}

void Path::lineTo(double x, double y) {
  ensureMove();
  _verbs.push_back(PathVerb::line);
  _points.push_back({x, y});
}

void Path::relativeLineTo(double dx, double dy) {
  ensureMove();
  Offset c = current();
  lineTo(c.dx + dx, c.dy + dy);
}

void Path::quadraticBezierTo(double x1, double y1, double x2, double y2) {
  ensureMove();
  _verbs.push_back(PathVerb::quad);
  _points.push_back({x1, y1});
  _points.push_back({x2, y2});
}

void Path::relativeQuadraticBezierTo(double x1, double y1, double x2, double y2) {
  ensureMove();
  Offset c = current();
  quadraticBezierTo(c.dx + x1, c.dy + y1, c.dx + x2, c.dy + y2);
}

void Path::cubicTo(double x1, double y1, double x2, double y2, double x3, double y3) {
  ensureMove();
  _verbs.push_back(PathVerb::cubic);
  _points.push_back({x1, y1});
  _points.push_back({x2, y2});
  _points.push_back({x3, y3});
}

void Path::relativeCubicTo(double x1, double y1, double x2, double y2, double x3, double y3) {
  ensureMove();
  Offset c = current();
  cubicTo(c.dx + x1, c.dy + y1, c.dx + x2, c.dy + y2, c.dx + x3, c.dy + y3);
}

void Path::conicTo(double x1, double y1, double x2, double y2, double w) {
  ensureMove();
  if (!(w > 0)) {
    // A weight of zero or less degenerates to a straight line to the end point.
    lineTo(x2, y2);
    return;
  }
  if (w == 1.0) {
    quadraticBezierTo(x1, y1, x2, y2);
    return;
  }
  _verbs.push_back(PathVerb::conic);
  _points.push_back({x1, y1});
  _points.push_back({x2, y2});
  _weights.push_back(w);
}

void Path::relativeConicTo(double x1, double y1, double x2, double y2, double w) {
  ensureMove();
  Offset c = current();
  conicTo(c.dx + x1, c.dy + y1, c.dx + x2, c.dy + y2, w);
}

void Path::appendArc(const Rect& rect, double startAngle, double sweepAngle, bool moveFirst) {
  Offset c = rect.center();
  double rx = rect.width() / 2, ry = rect.height() / 2;
  sweepAngle = std::clamp(sweepAngle, -2 * kPi, 2 * kPi);
  Offset start(c.dx + rx * std::cos(startAngle), c.dy + ry * std::sin(startAngle));
  if (moveFirst) {
    moveTo(start.dx, start.dy);
  } else if (_verbs.empty() || _needsMove || current() != start) {
    lineTo(start.dx, start.dy);
  }
  if (sweepAngle == 0) return;
  arcCubics(c, rx, ry, 0, startAngle, sweepAngle, [this](Offset a, Offset b, Offset e) {
    cubicTo(a.dx, a.dy, b.dx, b.dy, e.dx, e.dy);
  });
}

void Path::arcTo(const Rect& rect, double startAngle, double sweepAngle, bool forceMoveTo) {
  appendArc(rect, startAngle, sweepAngle, forceMoveTo || _verbs.empty());
}

void Path::arcToPoint(Offset arcEnd, Radius radius, double rotation, bool largeArc, bool clockwise) {
  ensureMove();
  Offset p0 = current();
  double rx = std::abs(radius.x), ry = std::abs(radius.y);
  if (p0 == arcEnd) return;
  if (rx == 0 || ry == 0) {
    lineTo(arcEnd.dx, arcEnd.dy);
    return;
  }
  // Endpoint to centre parameterisation (SVG implementation notes, F.6.5), with radii scaled up when too small.
  double cp = std::cos(rotation), sp = std::sin(rotation);
  double dx2 = (p0.dx - arcEnd.dx) / 2, dy2 = (p0.dy - arcEnd.dy) / 2;
  double x1 = cp * dx2 + sp * dy2, y1 = -sp * dx2 + cp * dy2;
  double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
  if (lambda > 1) {
    double s = std::sqrt(lambda);
    rx *= s;
    ry *= s;
  }
  double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
  double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
  double coef = den == 0 ? 0 : std::sqrt(std::max(0.0, num / den));
  if (largeArc == clockwise) coef = -coef;
  double cx1 = coef * rx * y1 / ry, cy1 = -coef * ry * x1 / rx;
  Offset c(cp * cx1 - sp * cy1 + (p0.dx + arcEnd.dx) / 2, sp * cx1 + cp * cy1 + (p0.dy + arcEnd.dy) / 2);
  auto angle = [](double ux, double uy, double vx, double vy) {
    return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
  };
  double theta = angle(1, 0, (x1 - cx1) / rx, (y1 - cy1) / ry);
  double dtheta = angle((x1 - cx1) / rx, (y1 - cy1) / ry, (-x1 - cx1) / rx, (-y1 - cy1) / ry);
  if (clockwise && dtheta < 0) dtheta += 2 * kPi;
  if (!clockwise && dtheta > 0) dtheta -= 2 * kPi;
  arcCubics(c, rx, ry, rotation, theta, dtheta, [this](Offset a, Offset b, Offset e) {
    cubicTo(a.dx, a.dy, b.dx, b.dy, e.dx, e.dy);
  });
  // Land exactly on the requested point despite rounding.
  _points.back() = arcEnd;
}

void Path::relativeArcToPoint(Offset delta, Radius radius, double rotation, bool largeArc, bool clockwise) {
  ensureMove();
  arcToPoint(current() + delta, radius, rotation, largeArc, clockwise);
}

void Path::addRect(const Rect& r) {
  moveTo(r.left, r.top);
  lineTo(r.right, r.top);
  lineTo(r.right, r.bottom);
  lineTo(r.left, r.bottom);
  close();
}

void Path::addOval(const Rect& oval) {
  appendArc(oval, 0, 2 * kPi, true);
  close();
}

void Path::addArc(const Rect& oval, double startAngle, double sweepAngle) {
  appendArc(oval, startAngle, sweepAngle, true);
}

void Path::addPolygon(const std::vector<Offset>& points, bool closePath) {
  if (points.empty()) return;
  moveTo(points[0].dx, points[0].dy);
  for (size_t i = 1; i < points.size(); ++i) lineTo(points[i].dx, points[i].dy);
  if (closePath) close();
}

void Path::addRRect(const RRect& in) {
  RRect r = in.scaleRadii();
  if (r.isRect()) {
    addRect(r.outerRect());
    return;
  }
  auto corner = [this](double cx, double cy, double rx, double ry, double start) {
    arcCubics({cx, cy}, rx, ry, 0, start, kPi / 2, [this](Offset a, Offset b, Offset e) {
      cubicTo(a.dx, a.dy, b.dx, b.dy, e.dx, e.dy);
    });
  };
  moveTo(r.left + r.tlRadiusX, r.top);
  lineTo(r.right - r.trRadiusX, r.top);
  if (r.trRadiusX > 0 && r.trRadiusY > 0) corner(r.right - r.trRadiusX, r.top + r.trRadiusY, r.trRadiusX, r.trRadiusY, -kPi / 2);
  else lineTo(r.right, r.top);
  lineTo(r.right, r.bottom - r.brRadiusY);
  if (r.brRadiusX > 0 && r.brRadiusY > 0) corner(r.right - r.brRadiusX, r.bottom - r.brRadiusY, r.brRadiusX, r.brRadiusY, 0);
  else lineTo(r.right, r.bottom);
  lineTo(r.left + r.blRadiusX, r.bottom);
  if (r.blRadiusX > 0 && r.blRadiusY > 0) corner(r.left + r.blRadiusX, r.bottom - r.blRadiusY, r.blRadiusX, r.blRadiusY, kPi / 2);
  else lineTo(r.left, r.bottom);
  lineTo(r.left, r.top + r.tlRadiusY);
  if (r.tlRadiusX > 0 && r.tlRadiusY > 0) corner(r.left + r.tlRadiusX, r.top + r.tlRadiusY, r.tlRadiusX, r.tlRadiusY, kPi);
  else lineTo(r.left, r.top);
  close();
}

void Path::appendFrom(const Path& path, Offset offset, const std::optional<Matrix4>& matrix4, bool extend) {
  auto map = [&](Offset p) {
    p = p + offset;
    return matrix4 ? matrix4->transformPoint(p) : p;
  };
  size_t pi = 0, wi = 0;
  bool first = true;
  for (PathVerb v : path._verbs) {
    switch (v) {
      case PathVerb::move: {
        Offset p = map(path._points[pi++]);
        if (first && extend && !_verbs.empty()) lineTo(p.dx, p.dy);
        else moveTo(p.dx, p.dy);
        break;
      }
      case PathVerb::line: {
        Offset p = map(path._points[pi++]);
        lineTo(p.dx, p.dy);
        break;
      }
      case PathVerb::quad: {
        Offset a = map(path._points[pi]), b = map(path._points[pi + 1]);
        pi += 2;
        quadraticBezierTo(a.dx, a.dy, b.dx, b.dy);
        break;
      }
      case PathVerb::conic: {
        Offset a = map(path._points[pi]), b = map(path._points[pi + 1]);
        pi += 2;
        conicTo(a.dx, a.dy, b.dx, b.dy, path._weights[wi++]);
        break;
      }
      case PathVerb::cubic: {
        Offset a = map(path._points[pi]), b = map(path._points[pi + 1]), c = map(path._points[pi + 2]);
        pi += 3;
        cubicTo(a.dx, a.dy, b.dx, b.dy, c.dx, c.dy);
        break;
      }
      case PathVerb::close:
        close();
        break;
    }
    first = false;
  }
}

void Path::addPath(const Path& path, Offset offset, const std::optional<Matrix4>& matrix4) {
  appendFrom(path, offset, matrix4, false);
}

void Path::extendWithPath(const Path& path, Offset offset, const std::optional<Matrix4>& matrix4) {
  appendFrom(path, offset, matrix4, true);
}

void Path::close() {
  if (_verbs.empty() || _verbs.back() == PathVerb::close || _needsMove) return;
  _verbs.push_back(PathVerb::close);
  _needsMove = true;
}

void Path::reset() {
  _verbs.clear();
  _points.clear();
  _weights.clear();
  _lastMove = {};
  _needsMove = true;
}

bool Path::isFinite() const {
  for (const Offset& p : _points) {
    if (!p.isFinite()) return false;
  }
  for (double w : _weights) {
    if (!std::isfinite(w)) return false;
  }
  return true;
}

Path Path::shift(Offset offset) const {
  Path p = *this;
  for (Offset& pt : p._points) pt = pt + offset;
  p._lastMove = p._lastMove + offset;
  return p;
}

Path Path::transform(const Matrix4& m) const {
  Path p = *this;
  for (Offset& pt : p._points) pt = m.transformPoint(pt);
  p._lastMove = m.transformPoint(p._lastMove);
  return p;
}

// ---- geometry queries ----

std::vector<Path::Polyline> Path::flatten(double tol) const {
  std::vector<Polyline> out;
  Offset cur;
  forEachCubicSegment([&](PathVerb v, const Offset* p) {
    switch (v) {
      case PathVerb::move:
        out.push_back({{p[0]}, false});
        cur = p[0];
        break;
      case PathVerb::line:
        out.back().points.push_back(p[0]);
        cur = p[0];
        break;
      case PathVerb::cubic: {
        Offset c[4] = {cur, p[0], p[1], p[2]};
        int n = cubicSegments(c, tol);
        for (int i = 1; i <= n; ++i) out.back().points.push_back(evalCubic(c, double(i) / n));
        cur = p[2];
        break;
      }
      case PathVerb::close:
        if (!out.empty()) {
          out.back().closed = true;
          if (out.back().points.size() > 1 && out.back().points.back() == out.back().points.front()) {
            out.back().points.pop_back();
          }
        }
        break;
      default:
        break;
    }
  });
  return out;
}

bool Path::contains(Offset pt) const {
  if (_verbs.empty() || !pt.isFinite()) return false;
  int winding = 0;
  for (const Polyline& poly : flatten(0.02)) {
    const auto& ps = poly.points;
    if (ps.size() < 2) continue;
    // Every contour counts as closed when filling.
    for (size_t i = 0; i < ps.size(); ++i) {
      Offset a = ps[i], b = ps[(i + 1) % ps.size()];
      // On an edge counts as inside.
      Offset ab = b - a, ap = pt - a;
      double cross = ab.dx * ap.dy - ab.dy * ap.dx;
      double len2 = ab.distanceSquared();
      if (len2 > 0 && std::abs(cross) <= 1e-9 * std::sqrt(len2) * 1e3) {
        double dot = ab.dx * ap.dx + ab.dy * ap.dy;
        if (dot >= 0 && dot <= len2) return true;
      }
      if (a.dy <= pt.dy) {
        if (b.dy > pt.dy && cross > 0) ++winding;
      } else if (b.dy <= pt.dy && cross < 0) {
        --winding;
      }
    }
  }
  return _fillType == PathFillType::nonZero ? winding != 0 : (winding & 1) != 0;
}

Rect Path::getBounds() const {
  if (_points.empty()) return Rect::zero();
  double l = INFINITY, t = INFINITY, r = -INFINITY, b = -INFINITY;
  auto add = [&](Offset p) {
    l = std::min(l, p.dx); t = std::min(t, p.dy);
    r = std::max(r, p.dx); b = std::max(b, p.dy);
  };
  Offset cur;
  forEachCubicSegment([&](PathVerb v, const Offset* p) {
    switch (v) {
      case PathVerb::move:
      case PathVerb::line:
        add(p[0]);
        cur = p[0];
        break;
      case PathVerb::cubic: {
        Offset c[4] = {cur, p[0], p[1], p[2]};
        add(c[3]);
        // Extrema where the derivative's x or y vanishes: a quadratic in t per axis.
        for (int axis = 0; axis < 2; ++axis) {
          auto co = [&](int i) { return axis == 0 ? c[i].dx : c[i].dy; };
          double a = -co(0) + 3 * co(1) - 3 * co(2) + co(3);
          double bb = 2 * (co(0) - 2 * co(1) + co(2));
          double cc = co(1) - co(0);
          auto tryT = [&](double tt) {
            if (tt > 0 && tt < 1) add(evalCubic(c, tt));
          };
          if (std::abs(a) < 1e-12) {
            if (std::abs(bb) > 1e-12) tryT(-cc / bb);
          } else {
            double disc = bb * bb - 4 * a * cc;
            if (disc >= 0) {
              double sq = std::sqrt(disc);
              tryT((-bb + sq) / (2 * a));
              tryT((-bb - sq) / (2 * a));
            }
          }
        }
        cur = p[2];
        break;
      }
      default:
        break;
    }
  });
  return Rect::fromLTRB(l, t, r, b);
}

Path Path::combine(PathOperation op, const Path& a, const Path& b) {
  // Clipper works on integers: a fixed scale keeps 1/1024 of a unit, far below a device pixel.
  constexpr double kScale = 1024.0;
  auto toPolys = [&](const Path& p) {
    ClipperLib::Paths polys;
    for (const Polyline& pl : p.flatten(0.02)) {
      if (pl.points.size() < 3) continue;
      ClipperLib::Path poly;
      for (Offset pt : pl.points) {
        poly.emplace_back(ClipperLib::cInt(std::llround(pt.dx * kScale)), ClipperLib::cInt(std::llround(pt.dy * kScale)));
      }
      polys.push_back(std::move(poly));
    }
    return polys;
  };
  if (!a.isFinite() || !b.isFinite()) return Path();
  ClipperLib::Paths subject = toPolys(a), clip = toPolys(b);
  ClipperLib::ClipType type = ClipperLib::ctUnion;
  bool swap = false;
  switch (op) {
    case PathOperation::difference: type = ClipperLib::ctDifference; break;
    case PathOperation::intersect: type = ClipperLib::ctIntersection; break;
    case PathOperation::union_: type = ClipperLib::ctUnion; break;
    case PathOperation::xor_: type = ClipperLib::ctXor; break;
    case PathOperation::reverseDifference: type = ClipperLib::ctDifference; swap = true; break;
  }
  auto fill = [](const Path& p) {
    return p.fillType() == PathFillType::evenOdd ? ClipperLib::pftEvenOdd : ClipperLib::pftNonZero;
  };
  ClipperLib::Clipper clipper;
  clipper.AddPaths(swap ? clip : subject, ClipperLib::ptSubject, true);
  clipper.AddPaths(swap ? subject : clip, ClipperLib::ptClip, true);
  ClipperLib::Paths solution;
  clipper.Execute(type, solution, swap ? fill(b) : fill(a), swap ? fill(a) : fill(b));
  Path result;
  for (const auto& poly : solution) {
    if (poly.size() < 3) continue;
    result.moveTo(poly[0].X / kScale, poly[0].Y / kScale);
    for (size_t i = 1; i < poly.size(); ++i) result.lineTo(poly[i].X / kScale, poly[i].Y / kScale);
    result.close();
  }
  // Clipper orients holes opposite to outlines, so non-zero fills the result correctly.
  return result;
}

std::string Path::describe() const {
  std::string s = _fillType == PathFillType::evenOdd ? "Path(evenOdd:" : "Path(";
  char buf[128];
  size_t pi = 0, wi = 0;
  for (PathVerb v : _verbs) {
    switch (v) {
      case PathVerb::move:
        std::snprintf(buf, sizeof buf, " M%g,%g", _points[pi].dx, _points[pi].dy);
        pi += 1;
        break;
      case PathVerb::line:
        std::snprintf(buf, sizeof buf, " L%g,%g", _points[pi].dx, _points[pi].dy);
        pi += 1;
        break;
      case PathVerb::quad:
        std::snprintf(buf, sizeof buf, " Q%g,%g %g,%g", _points[pi].dx, _points[pi].dy, _points[pi + 1].dx,
                      _points[pi + 1].dy);
        pi += 2;
        break;
      case PathVerb::conic:
        std::snprintf(buf, sizeof buf, " K%g,%g %g,%g w%g", _points[pi].dx, _points[pi].dy, _points[pi + 1].dx,
                      _points[pi + 1].dy, _weights[wi++]);
        pi += 2;
        break;
      case PathVerb::cubic:
        std::snprintf(buf, sizeof buf, " C%g,%g %g,%g %g,%g", _points[pi].dx, _points[pi].dy, _points[pi + 1].dx,
                      _points[pi + 1].dy, _points[pi + 2].dx, _points[pi + 2].dy);
        pi += 3;
        break;
      case PathVerb::close:
        std::snprintf(buf, sizeof buf, " Z");
        break;
    }
    s += buf;
  }
  return s + ")";
}

// ---- measurement ----

double Tangent::angle() const { return -std::atan2(vector.dy, vector.dx); }

PathMetrics Path::computeMetrics(bool forceClosed) const {
  PathMetrics result;
  PathMetric* m = nullptr;
  Offset cur, start;
  double total = 0;
  constexpr double kTol = 0.01;
  auto finish = [&](bool closed) {
    if (!m) return;
    if ((closed || forceClosed) && cur != start) {
      PathMetric::Segment seg;
      seg.verb = PathVerb::line;
      seg.p[0] = cur;
      seg.p[1] = start;
      double len = (start - cur).distance();
      seg.ts = {0, 1};
      seg.lengths = {total, total + len};
      total += len;
      m->_segments.push_back(seg);
    }
    m->_closed = closed || forceClosed;
    m->_length = total;
    // A contour of zero length is not reported, as in the toolkit.
    if (total <= 0) result._metrics.pop_back();
    m = nullptr;
  };
  auto addSegment = [&](PathVerb v, const Offset* pts, int n) {
    PathMetric::Segment seg;
    seg.verb = v;
    for (int i = 0; i < n; ++i) seg.p[i] = pts[i];
    int samples = v == PathVerb::line ? 1 : v == PathVerb::quad ? quadSegments(pts, kTol) : cubicSegments(pts, kTol);
    seg.ts.push_back(0);
    seg.lengths.push_back(total);
    Offset prev = pts[0];
    for (int i = 1; i <= samples; ++i) {
      double t = double(i) / samples;
      Offset p = v == PathVerb::line ? pts[1] : v == PathVerb::quad ? evalQuad(pts, t) : evalCubic(pts, t);
      total += (p - prev).distance();
      prev = p;
      seg.ts.push_back(t);
      seg.lengths.push_back(total);
    }
    m->_segments.push_back(std::move(seg));
  };
  size_t pi = 0, wi = 0;
  std::vector<Offset> quads;
  for (PathVerb v : _verbs) {
    switch (v) {
      case PathVerb::move:
        finish(false);
        result._metrics.emplace_back();
        m = &result._metrics.back();
        m->_index = int(result._metrics.size()) - 1;
        total = 0;
        cur = start = _points[pi++];
        break;
      case PathVerb::line: {
        Offset pts[2] = {cur, _points[pi++]};
        addSegment(PathVerb::line, pts, 2);
        cur = pts[1];
        break;
      }
      case PathVerb::quad: {
        Offset pts[3] = {cur, _points[pi], _points[pi + 1]};
        pi += 2;
        addSegment(PathVerb::quad, pts, 3);
        cur = pts[2];
        break;
      }
      case PathVerb::conic: {
        quads.clear();
        path_detail::conicToQuads(cur, _points[pi], _points[pi + 1], _weights[wi++], quads);
        pi += 2;
        for (size_t i = 0; i + 1 < quads.size(); i += 2) {
          Offset pts[3] = {cur, quads[i], quads[i + 1]};
          addSegment(PathVerb::quad, pts, 3);
          cur = pts[2];
        }
        break;
      }
      case PathVerb::cubic: {
        Offset pts[4] = {cur, _points[pi], _points[pi + 1], _points[pi + 2]};
        pi += 3;
        addSegment(PathVerb::cubic, pts, 4);
        cur = pts[3];
        break;
      }
      case PathVerb::close:
        finish(true);
        cur = start;
        break;
    }
  }
  finish(false);
  // Indices follow the reported contours.
  for (size_t i = 0; i < result._metrics.size(); ++i) result._metrics[i]._index = int(i);
  return result;
}

double PathMetric::tAt(const Segment& s, double d) const {
  auto it = std::lower_bound(s.lengths.begin(), s.lengths.end(), d);
  if (it == s.lengths.begin()) return 0;
  if (it == s.lengths.end()) return 1;
  size_t i = size_t(it - s.lengths.begin());
  double l0 = s.lengths[i - 1], l1 = s.lengths[i];
  double f = l1 > l0 ? (d - l0) / (l1 - l0) : 0;
  return s.ts[i - 1] + (s.ts[i] - s.ts[i - 1]) * f;
}

std::optional<Tangent> PathMetric::getTangentForOffset(double distance) const {
  if (_segments.empty() || !std::isfinite(distance)) return std::nullopt;
  distance = std::clamp(distance, 0.0, _length);
  for (const Segment& s : _segments) {
    if (distance <= s.lengths.back() || &s == &_segments.back()) {
      double t = tAt(s, distance);
      Offset pos, d;
      switch (s.verb) {
        case PathVerb::quad: pos = evalQuad(s.p, t); d = derivQuad(s.p, t); break;
        case PathVerb::cubic: pos = evalCubic(s.p, t); d = derivCubic(s.p, t); break;
        default: pos = Offset::lerp(s.p[0], s.p[1], t); d = s.p[1] - s.p[0]; break;
      }
      double len = d.distance();
      if (len == 0) {
        // Degenerate control points at an end: fall back to the chord direction.
        d = (s.verb == PathVerb::cubic ? s.p[3] : s.verb == PathVerb::quad ? s.p[2] : s.p[1]) - s.p[0];
        len = d.distance();
      }
      return Tangent{pos, len > 0 ? d / len : Offset(1, 0)};
    }
  }
  return std::nullopt;
}

Path PathMetric::extractPath(double start, double end, bool startWithMoveTo) const {
  Path out;
  start = std::max(0.0, start);
  end = std::min(_length, end);
  if (!(start <= end) || _segments.empty()) return out;
  bool first = true;
  for (const Segment& s : _segments) {
    double s0 = s.lengths.front(), s1 = s.lengths.back();
    if (s1 < start || s0 > end) continue;
    if (s1 == start && s0 != s1 && start != end) continue;
    double t0 = tAt(s, std::max(start, s0)), t1 = tAt(s, std::min(end, s1));
    Offset pts[4];
    switch (s.verb) {
      case PathVerb::quad: subQuad(s.p, t0, t1, pts); break;
      case PathVerb::cubic: subCubic(s.p, t0, t1, pts); break;
      default:
        pts[0] = Offset::lerp(s.p[0], s.p[1], t0);
        pts[1] = Offset::lerp(s.p[0], s.p[1], t1);
        break;
    }
    if (first) {
      if (startWithMoveTo) out.moveTo(pts[0].dx, pts[0].dy);
      else out.lineTo(pts[0].dx, pts[0].dy);
      first = false;
    }
    switch (s.verb) {
      case PathVerb::quad: out.quadraticBezierTo(pts[1].dx, pts[1].dy, pts[2].dx, pts[2].dy); break;
      case PathVerb::cubic: out.cubicTo(pts[1].dx, pts[1].dy, pts[2].dx, pts[2].dy, pts[3].dx, pts[3].dy); break;
      default: out.lineTo(pts[1].dx, pts[1].dy); break;
    }
    if (s1 >= end) break;
  }
  return out;
}

}  // namespace ui
