#include "platform/ui/painting/geometry.h"

#include <cstdio>
#include <ostream>

namespace ui {

namespace {

std::string fmt(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

}  // namespace

std::string Offset::toString() const { return "Offset(" + fmt(dx) + ", " + fmt(dy) + ")"; }
std::string Size::toString() const { return "Size(" + fmt(width) + ", " + fmt(height) + ")"; }
std::string Rect::toString() const {
  return "Rect.fromLTRB(" + fmt(left) + ", " + fmt(top) + ", " + fmt(right) + ", " + fmt(bottom) + ")";
}
std::string EdgeInsets::toString() const {
  return "EdgeInsets(" + fmt(left) + ", " + fmt(top) + ", " + fmt(right) + ", " + fmt(bottom) + ")";
}
std::string Alignment::toString() const { return "Alignment(" + fmt(x) + ", " + fmt(y) + ")"; }

// ---- RRect ----

bool RRect::isFinite() const {
  for (double v : {left, top, right, bottom, tlRadiusX, tlRadiusY, trRadiusX, trRadiusY, brRadiusX, brRadiusY,
                   blRadiusX, blRadiusY}) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

bool RRect::isEllipse() const {
  double hw = width() / 2, hh = height() / 2;
  return tlRadiusX == trRadiusX && trRadiusX == brRadiusX && brRadiusX == blRadiusX && tlRadiusY == trRadiusY &&
         trRadiusY == brRadiusY && brRadiusY == blRadiusY && tlRadiusX >= hw && tlRadiusY >= hh;
}

RRect RRect::scaleRadii() const {
  // One factor for all corners keeps the shape's proportions; negative radii count as square corners.
  RRect r = *this;
  for (double* v : {&r.tlRadiusX, &r.tlRadiusY, &r.trRadiusX, &r.trRadiusY, &r.brRadiusX, &r.brRadiusY,
                    &r.blRadiusX, &r.blRadiusY}) {
    *v = std::max(0.0, *v);
  }
  double w = std::abs(width()), h = std::abs(height());
  double scale = 1.0;
  auto limit = [&](double sum, double len) {
    if (sum > 0 && sum > len) scale = std::min(scale, len / sum);
  };
  limit(r.tlRadiusX + r.trRadiusX, w);
  limit(r.blRadiusX + r.brRadiusX, w);
  limit(r.tlRadiusY + r.blRadiusY, h);
  limit(r.trRadiusY + r.brRadiusY, h);
  if (scale < 1.0) {
    for (double* v : {&r.tlRadiusX, &r.tlRadiusY, &r.trRadiusX, &r.trRadiusY, &r.brRadiusX, &r.brRadiusY,
                      &r.blRadiusX, &r.blRadiusY}) {
      *v *= scale;
    }
  }
  return r;
}

bool RRect::contains(Offset p) const {
  if (!outerRect().contains(p)) return false;
  RRect s = scaleRadii();
  double rx, ry, cx, cy;
  if (p.dx < left + s.tlRadiusX && p.dy < top + s.tlRadiusY) {
    rx = s.tlRadiusX; ry = s.tlRadiusY; cx = left + rx; cy = top + ry;
  } else if (p.dx > right - s.trRadiusX && p.dy < top + s.trRadiusY) {
    rx = s.trRadiusX; ry = s.trRadiusY; cx = right - rx; cy = top + ry;
  } else if (p.dx > right - s.brRadiusX && p.dy > bottom - s.brRadiusY) {
    rx = s.brRadiusX; ry = s.brRadiusY; cx = right - rx; cy = bottom - ry;
  } else if (p.dx < left + s.blRadiusX && p.dy > bottom - s.blRadiusY) {
    rx = s.blRadiusX; ry = s.blRadiusY; cx = left + rx; cy = bottom - ry;
  } else {
    return true;
  }
  if (rx <= 0 || ry <= 0) return true;
  double nx = (p.dx - cx) / rx, ny = (p.dy - cy) / ry;
  return nx * nx + ny * ny <= 1.0;
}

RRect RRect::inflate(double d) const {
  RRect r = *this;
  r.left -= d; r.top -= d; r.right += d; r.bottom += d;
  for (double* v : {&r.tlRadiusX, &r.tlRadiusY, &r.trRadiusX, &r.trRadiusY, &r.brRadiusX, &r.brRadiusY,
                    &r.blRadiusX, &r.blRadiusY}) {
    *v = std::max(0.0, *v + d);
  }
  return r;
}

RRect RRect::lerp(const RRect& a, const RRect& b, double t) {
  RRect r;
  r.left = lerpDouble(a.left, b.left, t);
  r.top = lerpDouble(a.top, b.top, t);
  r.right = lerpDouble(a.right, b.right, t);
  r.bottom = lerpDouble(a.bottom, b.bottom, t);
  r.tlRadiusX = std::max(0.0, lerpDouble(a.tlRadiusX, b.tlRadiusX, t));
  r.tlRadiusY = std::max(0.0, lerpDouble(a.tlRadiusY, b.tlRadiusY, t));
  r.trRadiusX = std::max(0.0, lerpDouble(a.trRadiusX, b.trRadiusX, t));
  r.trRadiusY = std::max(0.0, lerpDouble(a.trRadiusY, b.trRadiusY, t));
  r.brRadiusX = std::max(0.0, lerpDouble(a.brRadiusX, b.brRadiusX, t));
  r.brRadiusY = std::max(0.0, lerpDouble(a.brRadiusY, b.brRadiusY, t));
  r.blRadiusX = std::max(0.0, lerpDouble(a.blRadiusX, b.blRadiusX, t));
  r.blRadiusY = std::max(0.0, lerpDouble(a.blRadiusY, b.blRadiusY, t));
  return r;
}

std::string RRect::toString() const {
  return "RRect.fromLTRBAndCorners(" + fmt(left) + ", " + fmt(top) + ", " + fmt(right) + ", " + fmt(bottom) +
         ", tl: " + fmt(tlRadiusX) + "/" + fmt(tlRadiusY) + ", tr: " + fmt(trRadiusX) + "/" + fmt(trRadiusY) +
         ", br: " + fmt(brRadiusX) + "/" + fmt(brRadiusY) + ", bl: " + fmt(blRadiusX) + "/" + fmt(blRadiusY) + ")";
}

// ---- Matrix4 ----

void Matrix4::setIdentity() {
  _m.fill(0);
  _m[0] = _m[5] = _m[10] = _m[15] = 1;
}

bool Matrix4::isIdentity() const { return *this == Matrix4(); }

bool Matrix4::isFinite() const {
  for (double v : _m) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

Matrix4 Matrix4::translationValues(double x, double y, double z) {
  Matrix4 m;
  m._m[12] = x; m._m[13] = y; m._m[14] = z;
  return m;
}

Matrix4 Matrix4::diagonal3Values(double x, double y, double z) {
  Matrix4 m;
  m._m[0] = x; m._m[5] = y; m._m[10] = z;
  return m;
}

Matrix4 Matrix4::rotationZ(double radians) {
  Matrix4 m;
  double c = std::cos(radians), s = std::sin(radians);
  m._m[0] = c; m._m[1] = s; m._m[4] = -s; m._m[5] = c;
  return m;
}

Matrix4 Matrix4::rotationX(double radians) {
  Matrix4 m;
  double c = std::cos(radians), s = std::sin(radians);
  m._m[5] = c; m._m[6] = s; m._m[9] = -s; m._m[10] = c;
  return m;
}

Matrix4 Matrix4::rotationY(double radians) {
  Matrix4 m;
  double c = std::cos(radians), s = std::sin(radians);
  m._m[0] = c; m._m[2] = -s; m._m[8] = s; m._m[10] = c;
  return m;
}

Matrix4 Matrix4::skewX(double alpha) {
  Matrix4 m;
  m._m[4] = std::tan(alpha);
  return m;
}

Matrix4 Matrix4::skewY(double beta) {
  Matrix4 m;
  m._m[1] = std::tan(beta);
  return m;
}

Matrix4 Matrix4::skew(double alpha, double beta) {
  Matrix4 m;
  m._m[4] = std::tan(alpha);
  m._m[1] = std::tan(beta);
  return m;
}

Matrix4 Matrix4::fromAffine(double a, double b, double c, double d, double e, double f) {
  Matrix4 m;
  m._m[0] = a; m._m[1] = b; m._m[4] = c; m._m[5] = d; m._m[12] = e; m._m[13] = f;
  return m;
}

double Matrix4::getMaxScaleOnAxis() const {
  double sx = _m[0] * _m[0] + _m[1] * _m[1] + _m[2] * _m[2];
  double sy = _m[4] * _m[4] + _m[5] * _m[5] + _m[6] * _m[6];
  double sz = _m[8] * _m[8] + _m[9] * _m[9] + _m[10] * _m[10];
  return std::sqrt(std::max({sx, sy, sz}));
}

Matrix4 Matrix4::operator*(const Matrix4& o) const {
  Matrix4 r = zero();
  for (int col = 0; col < 4; ++col) {
    for (int row = 0; row < 4; ++row) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += _m[k * 4 + row] * o._m[col * 4 + k];
      r._m[col * 4 + row] = s;
    }
  }
  return r;
}

Matrix4& Matrix4::multiply(const Matrix4& other) {
  *this = *this * other;
  return *this;
}

Matrix4& Matrix4::leftMultiply(const Matrix4& other) {
  *this = other * *this;
  return *this;
}

Matrix4& Matrix4::translate(double x, double y, double z) { return multiply(translationValues(x, y, z)); }

Matrix4& Matrix4::scale(double x, double y, double z) {
  if (std::isnan(y)) y = x;
  if (std::isnan(z)) z = x;
  return multiply(diagonal3Values(x, y, z));
}

Matrix4& Matrix4::rotateZ(double radians) { return multiply(rotationZ(radians)); }

double Matrix4::determinant() const {
  const auto& m = _m;
  double det2_01_01 = m[0] * m[5] - m[1] * m[4];
  double det2_01_02 = m[0] * m[6] - m[2] * m[4];
  double det2_01_03 = m[0] * m[7] - m[3] * m[4];
  double det2_01_12 = m[1] * m[6] - m[2] * m[5];
  double det2_01_13 = m[1] * m[7] - m[3] * m[5];
  double det2_01_23 = m[2] * m[7] - m[3] * m[6];
  double det3_201_012 = m[8] * det2_01_12 - m[9] * det2_01_02 + m[10] * det2_01_01;
  double det3_201_013 = m[8] * det2_01_13 - m[9] * det2_01_03 + m[11] * det2_01_01;
  double det3_201_023 = m[8] * det2_01_23 - m[10] * det2_01_03 + m[11] * det2_01_02;
  double det3_201_123 = m[9] * det2_01_23 - m[10] * det2_01_13 + m[11] * det2_01_12;
  return -det3_201_123 * m[12] + det3_201_023 * m[13] - det3_201_013 * m[14] + det3_201_012 * m[15];
}

std::optional<Matrix4> Matrix4::tryInvert() const {
  if (!isFinite()) return std::nullopt;
  // Cofactor expansion over the column-major array (same layout as the classic gluInvertMatrix).
  const auto& m = _m;
  std::array<double, 16> inv{};
  inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
           m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
  inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
           m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
  inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
           m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
  inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
            m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
  inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
           m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
  inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
           m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
  inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
           m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
  inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
            m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
  inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
           m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
  inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
           m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
  inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
            m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
  inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
            m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
  inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
           m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
  inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
           m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
  inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
            m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
  inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
            m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
  double det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
  if (det == 0.0 || !std::isfinite(det)) return std::nullopt;
  double invDet = 1.0 / det;
  for (double& v : inv) v *= invDet;
  Matrix4 r = fromList(inv);
  if (!r.isFinite()) return std::nullopt;
  return r;
}

double Matrix4::invert() {
  double det = determinant();
  auto inv = tryInvert();
  if (!inv) return 0.0;
  *this = *inv;
  return det;
}

Matrix4 Matrix4::transposed() const {
  Matrix4 r;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) r._m[col * 4 + row] = _m[row * 4 + col];
  return r;
}

Offset Matrix4::transformPoint(Offset p) const {
  double x = _m[0] * p.dx + _m[4] * p.dy + _m[12];
  double y = _m[1] * p.dx + _m[5] * p.dy + _m[13];
  double w = _m[3] * p.dx + _m[7] * p.dy + _m[15];
  if (w == 1.0) return {x, y};
  return {x / w, y / w};
}

Rect Matrix4::transformRect(const Rect& r) const {
  Offset a = transformPoint(r.topLeft()), b = transformPoint(r.topRight()), c = transformPoint(r.bottomLeft()),
         d = transformPoint(r.bottomRight());
  return Rect::fromLTRB(std::min({a.dx, b.dx, c.dx, d.dx}), std::min({a.dy, b.dy, c.dy, d.dy}),
                        std::max({a.dx, b.dx, c.dx, d.dx}), std::max({a.dy, b.dy, c.dy, d.dy}));
}

std::optional<Rect> Matrix4::inverseTransformRect(const Rect& r) const {
  auto inv = tryInvert();
  if (!inv) return std::nullopt;
  return inv->transformRect(r);
}

std::string Matrix4::toString() const {
  std::string s;
  for (int row = 0; row < 4; ++row) {
    s += "[" + std::to_string(row) + "] ";
    for (int col = 0; col < 4; ++col) s += fmt(entry(row, col)) + (col < 3 ? "," : "\n");
  }
  return s;
}

void PrintTo(const Offset& value, std::ostream* os) { *os << value.toString(); }
void PrintTo(const Size& value, std::ostream* os) { *os << value.toString(); }
void PrintTo(const Rect& value, std::ostream* os) { *os << value.toString(); }
void PrintTo(const RRect& value, std::ostream* os) { *os << value.toString(); }
void PrintTo(const EdgeInsets& value, std::ostream* os) { *os << value.toString(); }

}  // namespace ui
