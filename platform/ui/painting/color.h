// 32-bit ARGB colour and its HSL / HSV views, as the app's toolkit shaped them.
// Channel arithmetic follows the toolkit bit for bit (rounding, truncating lerp) so colours match.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>

namespace ui {

class Color {
 public:
  constexpr Color() = default;
  constexpr explicit Color(uint32_t value) : _value(value) {}

  static constexpr Color fromARGB(int a, int r, int g, int b) {
    return Color((uint32_t(a & 0xff) << 24) | (uint32_t(r & 0xff) << 16) | (uint32_t(g & 0xff) << 8) |
                 uint32_t(b & 0xff));
  }
  // opacity 0..1, as the toolkit: alpha = round(255 * opacity).
  static Color fromRGBO(int r, int g, int b, double opacity) {
    return fromARGB(int(std::lround(std::clamp(opacity, 0.0, 1.0) * 255.0)), r, g, b);
  }

  constexpr uint32_t value() const { return _value; }
  constexpr int alpha() const { return int((_value >> 24) & 0xff); }
  constexpr int red() const { return int((_value >> 16) & 0xff); }
  constexpr int green() const { return int((_value >> 8) & 0xff); }
  constexpr int blue() const { return int(_value & 0xff); }
  constexpr double opacity() const { return alpha() / 255.0; }
  constexpr bool isTransparent() const { return alpha() == 0; }
  constexpr bool isOpaque() const { return alpha() == 0xff; }

  constexpr Color withAlpha(int a) const { return fromARGB(a, red(), green(), blue()); }
  Color withOpacity(double opacity) const {
    return withAlpha(int(std::lround(std::clamp(opacity, 0.0, 1.0) * 255.0)));
  }
  constexpr Color withRed(int r) const { return fromARGB(alpha(), r, green(), blue()); }
  constexpr Color withGreen(int g) const { return fromARGB(alpha(), red(), g, blue()); }
  constexpr Color withBlue(int b) const { return fromARGB(alpha(), red(), green(), b); }

  // Relative luminance (sRGB, 0 = black, 1 = white), used to pick light or dark foregrounds.
  double computeLuminance() const {
    auto lin = [](int c) {
      double v = c / 255.0;
      return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(red()) + 0.7152 * lin(green()) + 0.0722 * lin(blue());
  }

  // Per channel a + (b - a) * t, truncated and clamped, as the toolkit does (t is not clamped).
  static Color lerp(Color a, Color b, double t) {
    auto ch = [t](int x, int y) { return std::clamp(int(x + (y - x) * t), 0, 255); };
    return fromARGB(ch(a.alpha(), b.alpha()), ch(a.red(), b.red()), ch(a.green(), b.green()),
                    ch(a.blue(), b.blue()));
  }
  // A missing end stands for that colour fully transparent (the toolkit's null handling).
  static std::optional<Color> lerp(std::optional<Color> a, std::optional<Color> b, double t) {
    if (!a && !b) return std::nullopt;
    if (!a) return b->withAlpha(scaleAlpha(*b, t));
    if (!b) return a->withAlpha(scaleAlpha(*a, 1.0 - t));
    return lerp(*a, *b, t);
  }

  // Source-over composition of `foreground` on `background`.
  static Color alphaBlend(Color foreground, Color background) {
    int alpha = foreground.alpha();
    if (alpha == 0) return background;
    int invAlpha = 0xff - alpha;
    int backAlpha = background.alpha();
    if (backAlpha == 0xff) {
      return fromARGB(0xff, (alpha * foreground.red() + invAlpha * background.red()) / 0xff,
                      (alpha * foreground.green() + invAlpha * background.green()) / 0xff,
                      (alpha * foreground.blue() + invAlpha * background.blue()) / 0xff);
    }
    backAlpha = (backAlpha * invAlpha) / 0xff;
    int outAlpha = alpha + backAlpha;
    return fromARGB(outAlpha, (foreground.red() * alpha + background.red() * backAlpha) / outAlpha,
                    (foreground.green() * alpha + background.green() * backAlpha) / outAlpha,
                    (foreground.blue() * alpha + background.blue() * backAlpha) / outAlpha);
  }

  // "Color(0xff2196f3)", for test failure messages and logs.
  std::string toString() const {
    char buf[24];
    std::snprintf(buf, sizeof buf, "Color(0x%08x)", _value);
    return buf;
  }

  constexpr bool operator==(const Color&) const = default;

 private:
  static int scaleAlpha(Color c, double factor) {
    return std::clamp(int(std::lround(c.alpha() * factor)), 0, 255);
  }
  uint32_t _value = 0;
};

// Readable in test failure messages (GoogleTest finds PrintTo next to the type).
inline void PrintTo(const Color& value, std::ostream* os) { *os << value.toString(); }

// Hue 0..360, saturation, lightness and alpha 0..1.
class HSLColor {
 public:
  constexpr HSLColor() = default;
  static HSLColor fromAHSL(double alpha, double hue, double saturation, double lightness) {
    return HSLColor(alpha, hue, saturation, lightness);
  }

  static HSLColor fromColor(Color color) {
    double r = color.red() / 255.0, g = color.green() / 255.0, b = color.blue() / 255.0;
    double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    double delta = mx - mn;
    double alpha = color.alpha() / 255.0;
    double hue = hueOf(r, g, b, mx, delta);
    double lightness = (mx + mn) / 2.0;
    double saturation =
        lightness == 1.0 ? 0.0 : std::clamp(delta / (1.0 - std::abs(2.0 * lightness - 1.0)), 0.0, 1.0);
    if (std::isnan(saturation)) saturation = 0.0;
    return HSLColor(alpha, hue, saturation, lightness);
  }

  Color toColor() const {
    double chroma = (1.0 - std::abs(2.0 * _lightness - 1.0)) * _saturation;
    double secondary = chroma * (1.0 - std::abs(positiveMod(_hue / 60.0, 2.0) - 1.0));
    double match = _lightness - chroma / 2.0;
    return colorFromHue(_alpha, _hue, chroma, secondary, match);
  }

  double alpha() const { return _alpha; }
  double hue() const { return _hue; }
  double saturation() const { return _saturation; }
  double lightness() const { return _lightness; }

  HSLColor withAlpha(double a) const { return HSLColor(a, _hue, _saturation, _lightness); }
  HSLColor withHue(double h) const { return HSLColor(_alpha, h, _saturation, _lightness); }
  HSLColor withSaturation(double s) const { return HSLColor(_alpha, _hue, s, _lightness); }
  HSLColor withLightness(double l) const { return HSLColor(_alpha, _hue, _saturation, l); }

  // Hue takes the straight path (no wrap-around), as the toolkit does.
  static HSLColor lerp(const HSLColor& a, const HSLColor& b, double t) {
    auto l = [t](double x, double y) { return x + (y - x) * t; };
    return HSLColor(std::clamp(l(a._alpha, b._alpha), 0.0, 1.0), positiveMod(l(a._hue, b._hue), 360.0),
                    std::clamp(l(a._saturation, b._saturation), 0.0, 1.0),
                    std::clamp(l(a._lightness, b._lightness), 0.0, 1.0));
  }

  bool operator==(const HSLColor&) const = default;

  // Shared with HSVColor: the hue sector decides which channel carries chroma.
  static Color colorFromHue(double alpha, double hue, double chroma, double secondary, double match) {
    double r, g, b;
    if (hue < 60.0) { r = chroma; g = secondary; b = 0; }
    else if (hue < 120.0) { r = secondary; g = chroma; b = 0; }
    else if (hue < 180.0) { r = 0; g = chroma; b = secondary; }
    else if (hue < 240.0) { r = 0; g = secondary; b = chroma; }
    else if (hue < 300.0) { r = secondary; g = 0; b = chroma; }
    else { r = chroma; g = 0; b = secondary; }
    auto ch = [](double v) { return std::clamp(int(std::lround(v * 255.0)), 0, 255); };
    return Color::fromARGB(ch(alpha), ch(r + match), ch(g + match), ch(b + match));
  }
  static double hueOf(double r, double g, double b, double mx, double delta) {
    double hue = 0.0;
    if (mx == 0.0 || delta == 0.0) hue = 0.0;
    else if (mx == r) hue = 60.0 * positiveMod((g - b) / delta, 6.0);
    else if (mx == g) hue = 60.0 * ((b - r) / delta + 2.0);
    else hue = 60.0 * ((r - g) / delta + 4.0);
    return std::isnan(hue) ? 0.0 : hue;
  }
  static double positiveMod(double x, double m) {
    double r = std::fmod(x, m);
    return r < 0 ? r + m : r;
  }

 private:
  HSLColor(double a, double h, double s, double l)
      : _alpha(std::clamp(a, 0.0, 1.0)), _hue(std::clamp(h, 0.0, 360.0)), _saturation(std::clamp(s, 0.0, 1.0)),
        _lightness(std::clamp(l, 0.0, 1.0)) {}
  double _alpha = 0, _hue = 0, _saturation = 0, _lightness = 0;
};

// Hue 0..360, saturation, value and alpha 0..1.
class HSVColor {
 public:
  constexpr HSVColor() = default;
  static HSVColor fromAHSV(double alpha, double hue, double saturation, double value) {
    return HSVColor(alpha, hue, saturation, value);
  }
  static HSVColor fromColor(Color color) {
    double r = color.red() / 255.0, g = color.green() / 255.0, b = color.blue() / 255.0;
    double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    double delta = mx - mn;
    return HSVColor(color.alpha() / 255.0, HSLColor::hueOf(r, g, b, mx, delta), mx == 0.0 ? 0.0 : delta / mx, mx);
  }
  Color toColor() const {
    double chroma = _saturation * _value;
    double secondary = chroma * (1.0 - std::abs(HSLColor::positiveMod(_hue / 60.0, 2.0) - 1.0));
    return HSLColor::colorFromHue(_alpha, _hue, chroma, secondary, _value - chroma);
  }
  double alpha() const { return _alpha; }
  double hue() const { return _hue; }
  double saturation() const { return _saturation; }
  double value() const { return _value; }
  HSVColor withAlpha(double a) const { return HSVColor(a, _hue, _saturation, _value); }
  HSVColor withHue(double h) const { return HSVColor(_alpha, h, _saturation, _value); }
  HSVColor withSaturation(double s) const { return HSVColor(_alpha, _hue, s, _value); }
  HSVColor withValue(double v) const { return HSVColor(_alpha, _hue, _saturation, v); }
  bool operator==(const HSVColor&) const = default;

 private:
  HSVColor(double a, double h, double s, double v)
      : _alpha(std::clamp(a, 0.0, 1.0)), _hue(std::clamp(h, 0.0, 360.0)), _saturation(std::clamp(s, 0.0, 1.0)),
        _value(std::clamp(v, 0.0, 1.0)) {}
  double _alpha = 0, _hue = 0, _saturation = 0, _value = 0;
};

}  // namespace ui
