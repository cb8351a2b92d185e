#include "platform/ui/painting/blend.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

struct Rgb {
  double r, g, b;
};

double lum(Rgb c) { return 0.3 * c.r + 0.59 * c.g + 0.11 * c.b; }

Rgb clipColor(Rgb c) {
  double l = lum(c);
  double n = std::min({c.r, c.g, c.b}), x = std::max({c.r, c.g, c.b});
  auto fix = [&](double v) {
    if (n < 0) v = l + (v - l) * l / (l - n);
    if (x > 1) v = l + (v - l) * (1 - l) / (x - l);
    return v;
  };
  return {fix(c.r), fix(c.g), fix(c.b)};
}

Rgb setLum(Rgb c, double l) {
  double d = l - lum(c);
  return clipColor({c.r + d, c.g + d, c.b + d});
}

double sat(Rgb c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); }

Rgb setSat(Rgb c, double s) {
  double* ch[3] = {&c.r, &c.g, &c.b};
  std::sort(ch, ch + 3, [](double* a, double* b) { return *a < *b; });
  double& mn = *ch[0];
  double& md = *ch[1];
  double& mx = *ch[2];
  if (mx > mn) {
    md = (md - mn) * s / (mx - mn);
    mx = s;
  } else {
    md = mx = 0;
  }
  mn = 0;
  return c;
}

double separable(BlendMode mode, double cs, double cd) {
  auto hardLight = [](double s, double d) { return s <= 0.5 ? d * 2 * s : d + (2 * s - 1) - d * (2 * s - 1); };
  switch (mode) {
    case BlendMode::multiply: return cs * cd;
    case BlendMode::screen: return cs + cd - cs * cd;
    case BlendMode::overlay: return hardLight(cd, cs);
    case BlendMode::darken: return std::min(cs, cd);
    case BlendMode::lighten: return std::max(cs, cd);
    case BlendMode::colorDodge:
      if (cd <= 0) return 0;
      if (cs >= 1) return 1;
      return std::min(1.0, cd / (1 - cs));
    case BlendMode::colorBurn:
      if (cd >= 1) return 1;
      if (cs <= 0) return 0;
      return 1 - std::min(1.0, (1 - cd) / cs);
    case BlendMode::hardLight: return hardLight(cs, cd);
    case BlendMode::softLight: {
      if (cs <= 0.5) return cd - (1 - 2 * cs) * cd * (1 - cd);
      double dd = cd <= 0.25 ? ((16 * cd - 12) * cd + 4) * cd : std::sqrt(cd);
      return cd + (2 * cs - 1) * (dd - cd);
    }
    case BlendMode::difference: return std::abs(cs - cd);
    case BlendMode::exclusion: return cs + cd - 2 * cs * cd;
    default: return cs;
  }
}

}  // namespace

Color blendColors(BlendMode mode, Color src, Color dst) {
  double sa = src.opacity(), da = dst.opacity();
  // Premultiplied channels.
  double s[3] = {src.red() / 255.0 * sa, src.green() / 255.0 * sa, src.blue() / 255.0 * sa};
  double d[3] = {dst.red() / 255.0 * da, dst.green() / 255.0 * da, dst.blue() / 255.0 * da};
  double ra = 0, r[3] = {0, 0, 0};
  auto porterDuff = [&](double fs, double fd) {
    ra = sa * fs + da * fd;
    for (int i = 0; i < 3; ++i) r[i] = s[i] * fs + d[i] * fd;
  };
  switch (mode) {
    case BlendMode::clear: porterDuff(0, 0); break;
    case BlendMode::src: porterDuff(1, 0); break;
    case BlendMode::dst: porterDuff(0, 1); break;
    case BlendMode::srcOver: porterDuff(1, 1 - sa); break;
    case BlendMode::dstOver: porterDuff(1 - da, 1); break;
    case BlendMode::srcIn: porterDuff(da, 0); break;
    case BlendMode::dstIn: porterDuff(0, sa); break;
    case BlendMode::srcOut: porterDuff(1 - da, 0); break;
    case BlendMode::dstOut: porterDuff(0, 1 - sa); break;
    case BlendMode::srcATop: porterDuff(da, 1 - sa); break;
    case BlendMode::dstATop: porterDuff(1 - da, sa); break;
    case BlendMode::xor_: porterDuff(1 - da, 1 - sa); break;
    case BlendMode::plus:
      ra = std::min(1.0, sa + da);
      for (int i = 0; i < 3; ++i) r[i] = std::min(1.0, s[i] + d[i]);
      break;
    case BlendMode::modulate:
      ra = sa * da;
      for (int i = 0; i < 3; ++i) r[i] = s[i] * d[i];
      break;
    case BlendMode::hue:
    case BlendMode::saturation:
    case BlendMode::color:
    case BlendMode::luminosity: {
      Rgb cs = sa > 0 ? Rgb{s[0] / sa, s[1] / sa, s[2] / sa} : Rgb{0, 0, 0};
      Rgb cb = da > 0 ? Rgb{d[0] / da, d[1] / da, d[2] / da} : Rgb{0, 0, 0};
      Rgb b;
      if (mode == BlendMode::hue) b = setLum(setSat(cs, sat(cb)), lum(cb));
      else if (mode == BlendMode::saturation) b = setLum(setSat(cb, sat(cs)), lum(cb));
      else if (mode == BlendMode::color) b = setLum(cs, lum(cb));
      else b = setLum(cb, lum(cs));
      double bb[3] = {b.r, b.g, b.b};
      ra = sa + da - sa * da;
      for (int i = 0; i < 3; ++i) r[i] = s[i] * (1 - da) + d[i] * (1 - sa) + sa * da * bb[i];
      break;
    }
    default: {
      ra = sa + da - sa * da;
      for (int i = 0; i < 3; ++i) {
        double cs = sa > 0 ? s[i] / sa : 0, cd = da > 0 ? d[i] / da : 0;
        r[i] = s[i] * (1 - da) + d[i] * (1 - sa) + sa * da * separable(mode, cs, cd);
      }
      break;
    }
  }
  if (ra <= 0) return Color(0);
  auto ch = [ra](double v) { return std::clamp(int(std::lround(v / ra * 255.0)), 0, 255); };
  return Color::fromARGB(std::clamp(int(std::lround(ra * 255.0)), 0, 255), ch(r[0]), ch(r[1]), ch(r[2]));
}

Color unpremultiply(uint32_t p) {
  int a = int(p >> 24);
  if (a == 0) return Color(0);
  auto ch = [a](uint32_t v) { return std::min(255, int((v * 255 + uint32_t(a) / 2) / uint32_t(a))); };
  return Color::fromARGB(a, ch((p >> 16) & 0xff), ch((p >> 8) & 0xff), ch(p & 0xff));
}

uint32_t premultiply(Color c) {
  uint32_t a = uint32_t(c.alpha());
  auto ch = [a](int v) { return (uint32_t(v) * a + 127) / 255; };
  return (a << 24) | (ch(c.red()) << 16) | (ch(c.green()) << 8) | ch(c.blue());
}

}  // namespace ui
