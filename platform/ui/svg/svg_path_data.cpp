#include "platform/ui/svg/svg_path_data.h"

#include <cctype>
#include <cmath>
#include <numbers>
#include <string>

namespace ui::svg {

namespace {
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

void NumberScanner::skipSpaces() {
  while (!atEnd() && isSpace(_s[_i])) ++_i;
}

void NumberScanner::skipSeparator() {
  skipSpaces();
  if (peek() == ',') {
    ++_i;
    skipSpaces();
  }
}

std::optional<double> NumberScanner::number() {
  skipSpaces();
  size_t start = _i, i = _i;
  if (i < _s.size() && (_s[i] == '+' || _s[i] == '-')) ++i;
  size_t digits = 0;
  while (i < _s.size() && isDigit(_s[i])) ++i, ++digits;
  if (i < _s.size() && _s[i] == '.') {
    ++i;
    while (i < _s.size() && isDigit(_s[i])) ++i, ++digits;
  }
  if (digits == 0) return std::nullopt;
  if (i < _s.size() && (_s[i] == 'e' || _s[i] == 'E')) {
    size_t j = i + 1;
    if (j < _s.size() && (_s[j] == '+' || _s[j] == '-')) ++j;
    if (j < _s.size() && isDigit(_s[j])) {
      while (j < _s.size() && isDigit(_s[j])) ++j;
      i = j;
    }
  }
  // The token is short and plain ASCII, so strtod reads it exactly; a copy keeps it bounded.
  std::string token(_s.substr(start, i - start));
  double v = std::strtod(token.c_str(), nullptr);
  if (!std::isfinite(v)) return std::nullopt;
  _i = i;
  return v;
}

std::optional<bool> NumberScanner::flag() {
  skipSpaces();
  if (peek() == '0' || peek() == '1') {
    bool v = peek() == '1';
    ++_i;
    return v;
  }
  return std::nullopt;
}

bool parsePathData(std::string_view d, Path& out) {
  NumberScanner s(d);
  Offset cur, start, lastCtrl;
  char prev = 0, cmd = 0;
  bool haveMove = false;
  s.skipSpaces();
  while (!s.atEnd()) {
    char c = s.peek();
    if (std::isalpha(static_cast<unsigned char>(c))) {
      cmd = c;
      s.advance();
    } else if (cmd == 0 || cmd == 'z' || cmd == 'Z') {
      return false;  // numbers with no command before them
    }
    // Path data must open with a move.
    if (!haveMove && cmd != 'M' && cmd != 'm') return false;
    bool rel = std::islower(static_cast<unsigned char>(cmd));
    Offset base = rel ? cur : Offset();
    auto num = [&]() { return s.number(); };
    // `n` numbers with separators between them.
    auto read = [&](double* v, int n) {
      for (int i = 0; i < n; ++i) {
        if (i) s.skipSeparator();
        auto x = s.number();
        if (!x) return false;
        v[i] = *x;
      }
      return true;
    };
    switch (std::toupper(static_cast<unsigned char>(cmd))) {
      case 'M': {
        double v[2];
        if (!read(v, 2)) return false;
        cur = base + Offset(v[0], v[1]);
        out.moveTo(cur.dx, cur.dy);
        start = cur;
        haveMove = true;
        // Further pairs after a move are lines.
        cmd = rel ? 'l' : 'L';
        break;
      }
      case 'L': {
        double v[2];
        if (!read(v, 2)) return false;
        cur = base + Offset(v[0], v[1]);
        out.lineTo(cur.dx, cur.dy);
        break;
      }
      case 'H': {
        auto x = num();
        if (!x) return false;
        cur = Offset(rel ? cur.dx + *x : *x, cur.dy);
        out.lineTo(cur.dx, cur.dy);
        break;
      }
      case 'V': {
        auto y = num();
        if (!y) return false;
        cur = Offset(cur.dx, rel ? cur.dy + *y : *y);
        out.lineTo(cur.dx, cur.dy);
        break;
      }
      case 'C':
      case 'S': {
        bool smooth = std::toupper(static_cast<unsigned char>(cmd)) == 'S';
        double v[6];
        if (!read(v, smooth ? 4 : 6)) return false;
        Offset c1, c2, e;
        if (smooth) {
          char p = char(std::toupper(static_cast<unsigned char>(prev)));
          c1 = (p == 'C' || p == 'S') ? cur * 2.0 - lastCtrl : cur;
          c2 = base + Offset(v[0], v[1]);
          e = base + Offset(v[2], v[3]);
        } else {
          c1 = base + Offset(v[0], v[1]);
          c2 = base + Offset(v[2], v[3]);
          e = base + Offset(v[4], v[5]);
        }
        out.cubicTo(c1.dx, c1.dy, c2.dx, c2.dy, e.dx, e.dy);
        lastCtrl = c2;
        cur = e;
        break;
      }
      case 'Q':
      case 'T': {
        bool smooth = std::toupper(static_cast<unsigned char>(cmd)) == 'T';
        double v[4];
        if (!read(v, smooth ? 2 : 4)) return false;
        Offset q, e;
        if (smooth) {
          char p = char(std::toupper(static_cast<unsigned char>(prev)));
          q = (p == 'Q' || p == 'T') ? cur * 2.0 - lastCtrl : cur;
          e = base + Offset(v[0], v[1]);
        } else {
          q = base + Offset(v[0], v[1]);
          e = base + Offset(v[2], v[3]);
        }
        out.quadraticBezierTo(q.dx, q.dy, e.dx, e.dy);
        lastCtrl = q;
        cur = e;
        break;
      }
      case 'A': {
        double r[3];
        if (!read(r, 3)) return false;
        s.skipSeparator();
        auto large = s.flag();
        if (!large) return false;
        s.skipSeparator();
        auto sweep = s.flag();
        if (!sweep) return false;
        s.skipSeparator();
        double v[2];
        if (!read(v, 2)) return false;
        Offset e = base + Offset(v[0], v[1]);
        out.arcToPoint(e, Radius::elliptical(std::abs(r[0]), std::abs(r[1])), r[2] * std::numbers::pi / 180.0, *large,
                       *sweep);
        cur = e;
        break;
      }
      case 'Z':
        out.close();
        cur = start;
        break;
      default:
        return false;
    }
    prev = cmd;
    s.skipSeparator();
  }
  return true;
}

std::optional<std::vector<double>> parseNumberList(std::string_view text) {
  NumberScanner s(text);
  std::vector<double> out;
  s.skipSpaces();
  while (!s.atEnd()) {
    auto v = s.number();
    if (!v) return std::nullopt;
    out.push_back(*v);
    s.skipSeparator();
  }
  return out;
}

std::optional<Matrix4> parseTransform(std::string_view text) {
  Matrix4 m;
  size_t i = 0;
  auto skip = [&]() {
    while (i < text.size() && (isSpace(text[i]) || text[i] == ',')) ++i;
  };
  skip();
  while (i < text.size()) {
    size_t nameStart = i;
    while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i]))) ++i;
    std::string_view name = text.substr(nameStart, i - nameStart);
    while (i < text.size() && isSpace(text[i])) ++i;
    if (i >= text.size() || text[i] != '(') return std::nullopt;
    size_t close = text.find(')', i);
    if (close == std::string_view::npos) return std::nullopt;
    auto args = parseNumberList(text.substr(i + 1, close - i - 1));
    if (!args) return std::nullopt;
    const auto& a = *args;
    size_t n = a.size();
    Matrix4 t;
    constexpr double kDeg = std::numbers::pi / 180.0;
    if (name == "matrix" && n == 6) {
      t = Matrix4::fromAffine(a[0], a[1], a[2], a[3], a[4], a[5]);
    } else if (name == "translate" && (n == 1 || n == 2)) {
      t = Matrix4::translationValues(a[0], n == 2 ? a[1] : 0);
    } else if (name == "scale" && (n == 1 || n == 2)) {
      t = Matrix4::diagonal3Values(a[0], n == 2 ? a[1] : a[0]);
    } else if (name == "rotate" && (n == 1 || n == 3)) {
      double r = a[0] * kDeg, c = std::cos(r), sn = std::sin(r);
      double cx = n == 3 ? a[1] : 0, cy = n == 3 ? a[2] : 0;
      // Rotation about (cx, cy): translate(c) rotate translate(-c).
      t = Matrix4::fromAffine(c, sn, -sn, c, cx - c * cx + sn * cy, cy - sn * cx - c * cy);
    } else if (name == "skewX" && n == 1) {
      t = Matrix4::fromAffine(1, 0, std::tan(a[0] * kDeg), 1, 0, 0);
    } else if (name == "skewY" && n == 1) {
      t = Matrix4::fromAffine(1, std::tan(a[0] * kDeg), 0, 1, 0, 0);
    } else {
      return std::nullopt;
    }
    m.multiply(t);
    i = close + 1;
    skip();
  }
  if (!m.isFinite()) return std::nullopt;
  return m;
}

}  // namespace ui::svg
