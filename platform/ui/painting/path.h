// A 2D path of contours (lines, quadratic, conic and cubic curves, arcs), with fill rule, hit testing, bounds,
// transforms, boolean combination and measurement, shaped as the app's toolkit had it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/painting/geometry.h"

namespace ui {

enum class PathFillType { nonZero, evenOdd };
enum class PathOperation { difference, intersect, union_, xor_, reverseDifference };
enum class PathVerb : uint8_t { move, line, quad, conic, cubic, close };

class PathMetrics;

class Path {
 public:
  Path() = default;

  PathFillType fillType() const { return _fillType; }
  void setFillType(PathFillType type) { _fillType = type; }

  void moveTo(double x, double y);
  void relativeMoveTo(double dx, double dy);
  void lineTo(double x, double y);
  void relativeLineTo(double dx, double dy);
  void quadraticBezierTo(double x1, double y1, double x2, double y2);
  void relativeQuadraticBezierTo(double x1, double y1, double x2, double y2);
  void cubicTo(double x1, double y1, double x2, double y2, double x3, double y3);
  void relativeCubicTo(double x1, double y1, double x2, double y2, double x3, double y3);
  // Rational quadratic with weight w: w = 1 is a parabola, w < 1 an ellipse arc, w > 1 a hyperbola.
  void conicTo(double x1, double y1, double x2, double y2, double w);
  void relativeConicTo(double x1, double y1, double x2, double y2, double w);
  // An arc of the oval inscribed in rect (angles in radians, clockwise from +x). Joins the current point with a
  // line unless forceMoveTo or the path is empty, in which case the arc starts a new contour.
  void arcTo(const Rect& rect, double startAngle, double sweepAngle, bool forceMoveTo);
  // SVG-style elliptical arc from the current point to arcEnd; rotation in radians.
  void arcToPoint(Offset arcEnd, Radius radius = Radius::zero(), double rotation = 0.0, bool largeArc = false,
                  bool clockwise = true);
  void relativeArcToPoint(Offset arcEndDelta, Radius radius = Radius::zero(), double rotation = 0.0,
                          bool largeArc = false, bool clockwise = true);

  // Closed contours, each starting a new contour (clockwise on screen).
  void addRect(const Rect& rect);
  void addOval(const Rect& oval);
  void addArc(const Rect& oval, double startAngle, double sweepAngle);
  void addPolygon(const std::vector<Offset>& points, bool close);
  void addRRect(const RRect& rrect);
  // Adds the contours of another path, shifted by offset and then (if given) transformed by matrix4.
  void addPath(const Path& path, Offset offset, const std::optional<Matrix4>& matrix4 = std::nullopt);
  // Like addPath, but the first contour continues the current one (its move becomes a line).
  void extendWithPath(const Path& path, Offset offset, const std::optional<Matrix4>& matrix4 = std::nullopt);
  void close();
  // Empties the path; the fill type is kept.
  void reset();

  bool isEmpty() const { return _verbs.empty(); }
  // Whether the point is inside the filled area under the fill type (edges count as inside).
  bool contains(Offset point) const;
  Path shift(Offset offset) const;
  Path transform(const Matrix4& matrix4) const;
  // Tight bounds of the geometry (curve extrema, not control points); Rect::zero() when empty.
  Rect getBounds() const;
  // Boolean combination of the filled areas (the result is made of line segments at sub-pixel precision).
  static Path combine(PathOperation operation, const Path& path1, const Path& path2);
  PathMetrics computeMetrics(bool forceClosed = false) const;

  // Raw access for rasterisers and tests: one verb per segment; move/line 1 point, quad/conic 2, cubic 3.
  const std::vector<PathVerb>& verbs() const { return _verbs; }
  const std::vector<Offset>& points() const { return _points; }
  const std::vector<double>& conicWeights() const { return _weights; }
  bool isFinite() const;
  // Every contour as a polyline (curves flattened to within tolerance); closed contours repeat no point.
  struct Polyline {
    std::vector<Offset> points;
    bool closed = false;
  };
  std::vector<Polyline> flatten(double tolerance = 0.05) const;
  // Curves converted to cubics (conics approximated), for backends that know only lines and cubics.
  template <typename Sink>
  void forEachCubicSegment(Sink&& sink) const;

  bool operator==(const Path& o) const {
    return _fillType == o._fillType && _verbs == o._verbs && _points == o._points && _weights == o._weights;
  }
  std::string describe() const;

 private:
  void ensureMove();
  // After close() the pen is back at the contour's start.
  Offset current() const { return _needsMove && !_verbs.empty() ? _lastMove : _points.empty() ? Offset() : _points.back(); }
  void appendArc(const Rect& rect, double startAngle, double sweepAngle, bool moveFirst);
  void appendFrom(const Path& path, Offset offset, const std::optional<Matrix4>& matrix4, bool extend);

  PathFillType _fillType = PathFillType::nonZero;
  std::vector<PathVerb> _verbs;
  std::vector<Offset> _points;
  std::vector<double> _weights;  // one per conic verb
  Offset _lastMove;
  bool _needsMove = true;  // after close(), the next segment starts at the last move point
};

// Position and direction along a contour.
struct Tangent {
  Offset position;
  Offset vector;  // unit length
  double angle() const;  // radians, counter-clockwise from +x as the toolkit reports it
};

// One contour's measurements: length, point at a distance, and extraction of a stretch.
class PathMetric {
 public:
  double length() const { return _length; }
  bool isClosed() const { return _closed; }
  int contourIndex() const { return _index; }
  std::optional<Tangent> getTangentForOffset(double distance) const;
  // The stretch between the two distances (clamped to the contour) as curves, starting with a move unless
  // startWithMoveTo is false (then it continues the target path's contour).
  Path extractPath(double start, double end, bool startWithMoveTo = true) const;

 private:
  friend class Path;
  struct Segment {
    PathVerb verb = PathVerb::line;  // line, quad or cubic
    Offset p[4];
    std::vector<double> ts, lengths;  // samples: parameter and cumulative length from the contour start
  };
  double tAt(const Segment& s, double distance) const;
  std::vector<Segment> _segments;
  double _length = 0;
  bool _closed = false;
  int _index = 0;
};

class PathMetrics {
 public:
  auto begin() const { return _metrics.begin(); }
  auto end() const { return _metrics.end(); }
  size_t size() const { return _metrics.size(); }
  bool empty() const { return _metrics.empty(); }
  const PathMetric& operator[](size_t i) const { return _metrics[i]; }

 private:
  friend class Path;
  std::vector<PathMetric> _metrics;
};

// ---- template implementation ----

namespace path_detail {
// Splits a conic into quads whose union stays within a small tolerance of it.
void conicToQuads(Offset p0, Offset p1, Offset p2, double w, std::vector<Offset>& out);
}  // namespace path_detail

template <typename Sink>
void Path::forEachCubicSegment(Sink&& sink) const {
  // sink(verb, const Offset* pts): move and line get 1 point, cubic 3 points, close none.
  size_t pi = 0, wi = 0;
  Offset cur;
  std::vector<Offset> quads;
  for (PathVerb v : _verbs) {
    switch (v) {
      case PathVerb::move:
      case PathVerb::line:
        sink(v, &_points[pi]);
        cur = _points[pi];
        pi += 1;
        break;
      case PathVerb::quad: {
        Offset q1 = _points[pi], q2 = _points[pi + 1];
        Offset c[3] = {cur + (q1 - cur) * (2.0 / 3.0), q2 + (q1 - q2) * (2.0 / 3.0), q2};
        sink(PathVerb::cubic, c);
        cur = q2;
        pi += 2;
        break;
      }
      case PathVerb::conic: {
        quads.clear();
        path_detail::conicToQuads(cur, _points[pi], _points[pi + 1], _weights[wi++], quads);
        for (size_t i = 0; i + 1 < quads.size(); i += 2) {
          Offset q1 = quads[i], q2 = quads[i + 1];
          Offset c[3] = {cur + (q1 - cur) * (2.0 / 3.0), q2 + (q1 - q2) * (2.0 / 3.0), q2};
          sink(PathVerb::cubic, c);
          cur = q2;
        }
        pi += 2;
        break;
      }
      case PathVerb::cubic:
        sink(v, &_points[pi]);
        cur = _points[pi + 2];
        pi += 3;
        break;
      case PathVerb::close:
        sink(v, nullptr);
        break;
    }
  }
}

}  // namespace ui
