#include "platform/ui/painting/paint.h"

#include <cstdio>
#include <stdexcept>

#include "platform/ui/painting/blend.h"
#include "platform/ui/painting/image.h"

namespace ui {

const char* toString(BlendMode mode) {
  static const char* const names[] = {
      "clear",  "src",        "dst",       "srcOver",   "dstOver",    "srcIn",      "dstIn",     "srcOut",
      "dstOut", "srcATop",    "dstATop",   "xor",       "plus",       "modulate",   "screen",    "overlay",
      "darken", "lighten",    "colorDodge", "colorBurn", "hardLight", "softLight",  "difference", "exclusion",
      "multiply", "hue",      "saturation", "color",    "luminosity",
  };
  return names[int(mode)];
}

const char* toString(TileMode mode) {
  switch (mode) {
    case TileMode::clamp: return "clamp";
    case TileMode::repeated: return "repeated";
    case TileMode::mirror: return "mirror";
    case TileMode::decal: return "decal";
  }
  return "?";
}

namespace {

std::string num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

std::string hex(Color c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08x", c.value());
  return buf;
}

}  // namespace

// ---- Gradient ----

void Gradient::setColors(std::vector<Color> colors, std::vector<double> stops) {
  if (colors.size() < 2) throw std::invalid_argument("a gradient needs at least two colours");
  if (!stops.empty() && stops.size() != colors.size()) {
    throw std::invalid_argument("gradient colorStops must match colors in length");
  }
  if (stops.empty()) {
    for (size_t i = 0; i < colors.size(); ++i) stops.push_back(double(i) / double(colors.size() - 1));
  }
  // Stops must be non-decreasing; a later stop below an earlier one is pinned to it (what rasterisers do).
  for (size_t i = 0; i < stops.size(); ++i) {
    if (!std::isfinite(stops[i])) throw std::invalid_argument("gradient colorStops must be finite");
    stops[i] = std::clamp(stops[i], 0.0, 1.0);
    if (i > 0) stops[i] = std::max(stops[i], stops[i - 1]);
  }
  _colors = std::move(colors);
  _stops = std::move(stops);
}

std::shared_ptr<const Gradient> Gradient::linear(Offset from, Offset to, std::vector<Color> colors,
                                                 std::vector<double> colorStops, TileMode tileMode,
                                                 std::optional<Matrix4> matrix4) {
  std::shared_ptr<Gradient> g(new Gradient());
  g->_type = Type::linear;
  g->setColors(std::move(colors), std::move(colorStops));
  g->_tileMode = tileMode;
  g->_matrix = matrix4;
  g->_p0 = from;
  g->_p1 = to;
  return g;
}

std::shared_ptr<const Gradient> Gradient::radial(Offset center, double radius, std::vector<Color> colors,
                                                 std::vector<double> colorStops, TileMode tileMode,
                                                 std::optional<Matrix4> matrix4, std::optional<Offset> focal,
                                                 double focalRadius) {
  std::shared_ptr<Gradient> g(new Gradient());
  g->_type = Type::radial;
  g->setColors(std::move(colors), std::move(colorStops));
  g->_tileMode = tileMode;
  g->_matrix = matrix4;
  g->_p0 = center;
  g->_radius = radius;
  if (focal && (*focal != center || focalRadius != 0)) {
    g->_focal = focal;
    g->_focalRadius = focalRadius;
  }
  return g;
}

std::shared_ptr<const Gradient> Gradient::sweep(Offset center, std::vector<Color> colors,
                                                std::vector<double> colorStops, TileMode tileMode,
                                                double startAngle, double endAngle, std::optional<Matrix4> matrix4) {
  if (!(startAngle < endAngle)) throw std::invalid_argument("sweep gradient needs startAngle < endAngle");
  std::shared_ptr<Gradient> g(new Gradient());
  g->_type = Type::sweep;
  g->setColors(std::move(colors), std::move(colorStops));
  g->_tileMode = tileMode;
  g->_matrix = matrix4;
  g->_p0 = center;
  g->_startAngle = startAngle;
  g->_endAngle = endAngle;
  return g;
}

Color Gradient::colorAt(double t) const {
  switch (_tileMode) {
    case TileMode::clamp: t = std::clamp(t, 0.0, 1.0); break;
    case TileMode::repeated: t = t - std::floor(t); break;
    case TileMode::mirror: {
      double m = std::fmod(std::abs(t), 2.0);
      t = m > 1.0 ? 2.0 - m : m;
      break;
    }
    case TileMode::decal:
      if (t < 0.0 || t > 1.0) return Color(0);
      break;
  }
  if (t <= _stops.front()) return _colors.front();
  if (t >= _stops.back()) return _colors.back();
  for (size_t i = 1; i < _stops.size(); ++i) {
    if (t <= _stops[i]) {
      double span = _stops[i] - _stops[i - 1];
      double f = span <= 0 ? 1.0 : (t - _stops[i - 1]) / span;
      Color a = _colors[i - 1], b = _colors[i];
      auto ch = [f](int x, int y) { return std::clamp(int(std::lround(x + (y - x) * f)), 0, 255); };
      return Color::fromARGB(ch(a.alpha(), b.alpha()), ch(a.red(), b.red()), ch(a.green(), b.green()),
                             ch(a.blue(), b.blue()));
    }
  }
  return _colors.back();
}

std::string Gradient::describe() const {
  std::string s;
  switch (_type) {
    case Type::linear:
      s = "Gradient.linear(" + _p0.toString() + ", " + _p1.toString();
      break;
    case Type::radial:
      s = "Gradient.radial(" + _p0.toString() + ", " + num(_radius);
      if (_focal) s += ", focal: " + _focal->toString() + ", focalRadius: " + num(_focalRadius);
      break;
    case Type::sweep:
      s = "Gradient.sweep(" + _p0.toString() + ", " + num(_startAngle) + ".." + num(_endAngle);
      break;
  }
  s += ", [";
  for (size_t i = 0; i < _colors.size(); ++i) s += (i ? ", " : "") + hex(_colors[i]) + "@" + num(_stops[i]);
  s += "], ";
  s += toString(_tileMode);
  if (_matrix) s += ", matrix";
  return s + ")";
}

ImageShader::ImageShader(Image image, TileMode tmx, TileMode tmy, std::optional<Matrix4> matrix4,
                         FilterQuality filterQuality)
    : _image(std::make_shared<const Image>(std::move(image))), _tmx(tmx), _tmy(tmy), _matrix(matrix4),
      _filterQuality(filterQuality) {}

std::string ImageShader::describe() const {
  return "ImageShader(" + std::to_string(_image->width()) + "x" + std::to_string(_image->height()) +
         ", " + toString(_tmx) + ", " + toString(_tmy) + ")";
}

// ---- ColorFilter ----

ColorFilter ColorFilter::mode(Color color, BlendMode blendMode) {
  ColorFilter f;
  f._kind = Kind::mode;
  f._color = color;
  f._blendMode = blendMode;
  return f;
}

ColorFilter ColorFilter::matrix(const std::array<double, 20>& m) {
  ColorFilter f;
  f._kind = Kind::matrix;
  f._matrix = m;
  return f;
}

ColorFilter ColorFilter::linearToSrgbGamma() {
  ColorFilter f;
  f._kind = Kind::linearToSrgbGamma;
  return f;
}

ColorFilter ColorFilter::srgbToLinearGamma() {
  ColorFilter f;
  f._kind = Kind::srgbToLinearGamma;
  return f;
}

bool ColorFilter::operator==(const ColorFilter& o) const {
  if (_kind != o._kind) return false;
  switch (_kind) {
    case Kind::mode: return _color == o._color && _blendMode == o._blendMode;
    case Kind::matrix: return _matrix == o._matrix;
    default: return true;
  }
}

namespace {

double toLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double toSrgb(double c) { return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055; }

}  // namespace

Color ColorFilter::apply(Color c) const {
  switch (_kind) {
    case Kind::mode:
      return blendColors(_blendMode, _color, c);
    case Kind::matrix: {
      double in[4] = {double(c.red()), double(c.green()), double(c.blue()), double(c.alpha())};
      int out[4];
      for (int row = 0; row < 4; ++row) {
        const double* m = &_matrix[row * 5];
        double v = m[0] * in[0] + m[1] * in[1] + m[2] * in[2] + m[3] * in[3] + m[4];
        out[row] = std::clamp(int(std::lround(v)), 0, 255);
      }
      return Color::fromARGB(out[3], out[0], out[1], out[2]);
    }
    case Kind::linearToSrgbGamma:
    case Kind::srgbToLinearGamma: {
      auto f = _kind == Kind::linearToSrgbGamma ? toSrgb : toLinear;
      auto ch = [f](int v) { return std::clamp(int(std::lround(f(v / 255.0) * 255.0)), 0, 255); };
      return Color::fromARGB(c.alpha(), ch(c.red()), ch(c.green()), ch(c.blue()));
    }
  }
  return c;
}

void ColorFilter::applyToPremultiplied(uint32_t* pixels, int width, int height, int strideInPixels) const {
  // Many pixels of a layer share a colour (flat fills); one cached result saves most of the work.
  uint32_t lastIn = 0, lastOut = 0;
  bool haveLast = false;
  for (int y = 0; y < height; ++y) {
    uint32_t* row = pixels + size_t(y) * size_t(strideInPixels);
    for (int x = 0; x < width; ++x) {
      uint32_t p = row[x];
      if (haveLast && p == lastIn) {
        row[x] = lastOut;
        continue;
      }
      Color out = apply(unpremultiply(p));
      lastIn = p;
      lastOut = premultiply(out);
      haveLast = true;
      row[x] = lastOut;
    }
  }
}

std::string ColorFilter::describe() const {
  switch (_kind) {
    case Kind::mode: return "ColorFilter.mode(" + hex(_color) + ", " + toString(_blendMode) + ")";
    case Kind::matrix: {
      std::string s = "ColorFilter.matrix([";
      for (size_t i = 0; i < _matrix.size(); ++i) s += (i ? ", " : "") + num(_matrix[i]);
      return s + "])";
    }
    case Kind::linearToSrgbGamma: return "ColorFilter.linearToSrgbGamma()";
    case Kind::srgbToLinearGamma: return "ColorFilter.srgbToLinearGamma()";
  }
  return "ColorFilter";
}

// ---- ImageFilter ----

ImageFilter ImageFilter::blur(double sigmaX, double sigmaY, TileMode tileMode) {
  ImageFilter f;
  Stage s;
  s.kind = Stage::Kind::blur;
  s.sigmaX = sigmaX;
  s.sigmaY = sigmaY;
  s.tileMode = tileMode;
  f._stages.push_back(s);
  return f;
}

ImageFilter ImageFilter::fromColorFilter(const ColorFilter& filter) {
  ImageFilter f;
  Stage s;
  s.kind = Stage::Kind::colorFilter;
  s.colorFilter = filter;
  f._stages.push_back(s);
  return f;
}

ImageFilter ImageFilter::compose(const ImageFilter& outer, const ImageFilter& inner) {
  ImageFilter f = inner;
  f._stages.insert(f._stages.end(), outer._stages.begin(), outer._stages.end());
  return f;
}

std::string ImageFilter::describe() const {
  std::string s;
  for (const auto& st : _stages) {
    if (!s.empty()) s += " then ";
    if (st.kind == Stage::Kind::blur) {
      s += "ImageFilter.blur(" + num(st.sigmaX) + ", " + num(st.sigmaY) + ", " + toString(st.tileMode) + ")";
    } else {
      s += st.colorFilter->describe();
    }
  }
  return s.empty() ? "ImageFilter()" : s;
}

// ---- Paint ----

bool Paint::operator==(const Paint& o) const {
  return color == o.color && style == o.style && strokeWidth == o.strokeWidth && strokeCap == o.strokeCap &&
         strokeJoin == o.strokeJoin && strokeMiterLimit == o.strokeMiterLimit && isAntiAlias == o.isAntiAlias &&
         blendMode == o.blendMode && filterQuality == o.filterQuality && shader == o.shader &&
         colorFilter == o.colorFilter && maskFilter == o.maskFilter && imageFilter == o.imageFilter &&
         invertColors == o.invertColors;
}

std::string Paint::describe() const {
  std::string s = "Paint(" + hex(color);
  if (style == PaintingStyle::stroke) {
    s += ", stroke " + num(strokeWidth);
    static const char* caps[] = {"butt", "round", "square"};
    static const char* joins[] = {"miter", "round", "bevel"};
    if (strokeCap != StrokeCap::butt) s += std::string(", cap ") + caps[int(strokeCap)];
    if (strokeJoin != StrokeJoin::miter) s += std::string(", join ") + joins[int(strokeJoin)];
  }
  if (!isAntiAlias) s += ", aliased";
  if (blendMode != BlendMode::srcOver) s += std::string(", ") + toString(blendMode);
  if (shader) s += ", " + shader->describe();
  if (colorFilter) s += ", " + colorFilter->describe();
  if (maskFilter) {
    static const char* styles[] = {"normal", "solid", "outer", "inner"};
    s += std::string(", blur(") + styles[int(maskFilter->style)] + ", " + num(maskFilter->sigma) + ")";
  }
  if (imageFilter) s += ", " + imageFilter->describe();
  if (invertColors) s += ", inverted";
  return s + ")";
}

}  // namespace ui
