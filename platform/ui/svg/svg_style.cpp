#include "platform/ui/svg/svg_style.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "platform/ui/svg/svg_path_data.h"

namespace ui::svg {

namespace {

struct NamedColor {
  const char* name;
  uint32_t rgb;
};

// CSS colour keywords, sorted for binary search.
constexpr NamedColor kNamedColors[] = {
    {"aliceblue", 0xF0F8FF}, {"antiquewhite", 0xFAEBD7}, {"aqua", 0x00FFFF}, {"aquamarine", 0x7FFFD4},
    {"azure", 0xF0FFFF}, {"beige", 0xF5F5DC}, {"bisque", 0xFFE4C4}, {"black", 0x000000},
    {"blanchedalmond", 0xFFEBCD}, {"blue", 0x0000FF}, {"blueviolet", 0x8A2BE2}, {"brown", 0xA52A2A},
    {"burlywood", 0xDEB887}, {"cadetblue", 0x5F9EA0}, {"chartreuse", 0x7FFF00}, {"chocolate", 0xD2691E},
    {"coral", 0xFF7F50}, {"cornflowerblue", 0x6495ED}, {"cornsilk", 0xFFF8DC}, {"crimson", 0xDC143C},
    {"cyan", 0x00FFFF}, {"darkblue", 0x00008B}, {"darkcyan", 0x008B8B}, {"darkgoldenrod", 0xB8860B},
    {"darkgray", 0xA9A9A9}, {"darkgreen", 0x006400}, {"darkgrey", 0xA9A9A9}, {"darkkhaki", 0xBDB76B},
    {"darkmagenta", 0x8B008B}, {"darkolivegreen", 0x556B2F}, {"darkorange", 0xFF8C00}, {"darkorchid", 0x9932CC},
    {"darkred", 0x8B0000}, {"darksalmon", 0xE9967A}, {"darkseagreen", 0x8FBC8F}, {"darkslateblue", 0x483D8B},
    {"darkslategray", 0x2F4F4F}, {"darkslategrey", 0x2F4F4F}, {"darkturquoise", 0x00CED1},
    {"darkviolet", 0x9400D3}, {"deeppink", 0xFF1493}, {"deepskyblue", 0x00BFFF}, {"dimgray", 0x696969},
    {"dimgrey", 0x696969}, {"dodgerblue", 0x1E90FF}, {"firebrick", 0xB22222}, {"floralwhite", 0xFFFAF0},
    {"forestgreen", 0x228B22}, {"fuchsia", 0xFF00FF}, {"gainsboro", 0xDCDCDC}, {"ghostwhite", 0xF8F8FF},
    {"gold", 0xFFD700}, {"goldenrod", 0xDAA520}, {"gray", 0x808080}, {"green", 0x008000},
    {"greenyellow", 0xADFF2F}, {"grey", 0x808080}, {"honeydew", 0xF0FFF0}, {"hotpink", 0xFF69B4},
    {"indianred", 0xCD5C5C}, {"indigo", 0x4B0082}, {"ivory", 0xFFFFF0}, {"khaki", 0xF0E68C},
    {"lavender", 0xE6E6FA}, {"lavenderblush", 0xFFF0F5}, {"lawngreen", 0x7CFC00}, {"lemonchiffon", 0xFFFACD},
    {"lightblue", 0xADD8E6}, {"lightcoral", 0xF08080}, {"lightcyan", 0xE0FFFF},
    {"lightgoldenrodyellow", 0xFAFAD2}, {"lightgray", 0xD3D3D3}, {"lightgreen", 0x90EE90},
    {"lightgrey", 0xD3D3D3}, {"lightpink", 0xFFB6C1}, {"lightsalmon", 0xFFA07A}, {"lightseagreen", 0x20B2AA},
    {"lightskyblue", 0x87CEFA}, {"lightslategray", 0x778899}, {"lightslategrey", 0x778899},
    {"lightsteelblue", 0xB0C4DE}, {"lightyellow", 0xFFFFE0}, {"lime", 0x00FF00}, {"limegreen", 0x32CD32},
    {"linen", 0xFAF0E6}, {"magenta", 0xFF00FF}, {"maroon", 0x800000}, {"mediumaquamarine", 0x66CDAA},
    {"mediumblue", 0x0000CD}, {"mediumorchid", 0xBA55D3}, {"mediumpurple", 0x9370DB},
    {"mediumseagreen", 0x3CB371}, {"mediumslateblue", 0x7B68EE}, {"mediumspringgreen", 0x00FA9A},
    {"mediumturquoise", 0x48D1CC}, {"mediumvioletred", 0xC71585}, {"midnightblue", 0x191970},
    {"mintcream", 0xF5FFFA}, {"mistyrose", 0xFFE4E1}, {"moccasin", 0xFFE4B5}, {"navajowhite", 0xFFDEAD},
    {"navy", 0x000080}, {"oldlace", 0xFDF5E6}, {"olive", 0x808000}, {"olivedrab", 0x6B8E23},
    {"orange", 0xFFA500}, {"orangered", 0xFF4500}, {"orchid", 0xDA70D6}, {"palegoldenrod", 0xEEE8AA},
    {"palegreen", 0x98FB98}, {"paleturquoise", 0xAFEEEE}, {"palevioletred", 0xDB7093}, {"papayawhip", 0xFFEFD5},
    {"peachpuff", 0xFFDAB9}, {"peru", 0xCD853F}, {"pink", 0xFFC0CB}, {"plum", 0xDDA0DD},
    {"powderblue", 0xB0E0E6}, {"purple", 0x800080}, {"rebeccapurple", 0x663399}, {"red", 0xFF0000},
    {"rosybrown", 0xBC8F8F}, {"royalblue", 0x4169E1}, {"saddlebrown", 0x8B4513}, {"salmon", 0xFA8072},
    {"sandybrown", 0xF4A460}, {"seagreen", 0x2E8B57}, {"seashell", 0xFFF5EE}, {"sienna", 0xA0522D},
    {"silver", 0xC0C0C0}, {"skyblue", 0x87CEEB}, {"slateblue", 0x6A5ACD}, {"slategray", 0x708090},
    {"slategrey", 0x708090}, {"snow", 0xFFFAFA}, {"springgreen", 0x00FF7F}, {"steelblue", 0x4682B4},
    {"tan", 0xD2B48C}, {"teal", 0x008080}, {"thistle", 0xD8BFD8}, {"tomato", 0xFF6347},
    {"turquoise", 0x40E0D0}, {"violet", 0xEE82EE}, {"wheat", 0xF5DEB3}, {"white", 0xFFFFFF},
    {"whitesmoke", 0xF5F5F5}, {"yellow", 0xFFFF00}, {"yellowgreen", 0x9ACD32},
};

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

int clampByte(double v) { return int(std::lround(std::clamp(v, 0.0, 255.0))); }

// The comma- or space-separated arguments of a functional colour, each a number or percentage.
std::optional<std::vector<std::pair<double, bool>>> colorArgs(std::string_view inner) {
  std::vector<std::pair<double, bool>> out;
  NumberScanner s(inner);
  s.skipSpaces();
  while (!s.atEnd()) {
    auto v = s.number();
    if (!v) return std::nullopt;
    bool percent = false;
    if (s.peek() == '%') {
      percent = true;
      s.advance();
    } else {
      // Angle units on a hue are read as degrees.
      while (std::isalpha(static_cast<unsigned char>(s.peek()))) s.advance();
    }
    out.push_back({*v, percent});
    s.skipSpaces();
    if (s.peek() == ',' || s.peek() == '/') s.advance();
    s.skipSpaces();
  }
  return out;
}

double hueToRgb(double p, double q, double t) {
  if (t < 0) t += 1;
  if (t > 1) t -= 1;
  if (t < 1.0 / 6) return p + (q - p) * 6 * t;
  if (t < 0.5) return q;
  if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
  return p;
}

}  // namespace

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

std::optional<Color> parseColor(std::string_view text) {
  text = trim(text);
  if (text.empty()) return std::nullopt;
  if (text[0] == '#') {
    std::string_view h = text.substr(1);
    for (char c : h) {
      if (hexDigit(c) < 0) return std::nullopt;
    }
    auto d = [&](size_t i) { return hexDigit(h[i]); };
    if (h.size() == 3 || h.size() == 4) {
      int a = h.size() == 4 ? d(3) * 17 : 255;
      return Color::fromARGB(a, d(0) * 17, d(1) * 17, d(2) * 17);
    }
    if (h.size() == 6 || h.size() == 8) {
      int a = h.size() == 8 ? d(6) * 16 + d(7) : 255;
      return Color::fromARGB(a, d(0) * 16 + d(1), d(2) * 16 + d(3), d(4) * 16 + d(5));
    }
    return std::nullopt;
  }
  std::string name = lower(text);
  size_t paren = name.find('(');
  if (paren != std::string::npos) {
    if (name.back() != ')') return std::nullopt;
    std::string fn(trim(std::string_view(name).substr(0, paren)));
    auto args = colorArgs(std::string_view(name).substr(paren + 1, name.size() - paren - 2));
    if (!args || (args->size() != 3 && args->size() != 4)) return std::nullopt;
    const auto& a = *args;
    int alpha = 255;
    if (a.size() == 4) alpha = clampByte((a[3].second ? a[3].first / 100 : a[3].first) * 255);
    if (fn == "rgb" || fn == "rgba") {
      auto ch = [](std::pair<double, bool> v) { return clampByte(v.second ? v.first * 2.55 : v.first); };
      return Color::fromARGB(alpha, ch(a[0]), ch(a[1]), ch(a[2]));
    }
    if (fn == "hsl" || fn == "hsla") {
      double h = std::fmod(a[0].first, 360.0) / 360.0;
      if (h < 0) h += 1;
      double s = std::clamp(a[1].first / 100, 0.0, 1.0), l = std::clamp(a[2].first / 100, 0.0, 1.0);
      double q = l < 0.5 ? l * (1 + s) : l + s - l * s, p = 2 * l - q;
      return Color::fromARGB(alpha, clampByte(hueToRgb(p, q, h + 1.0 / 3) * 255), clampByte(hueToRgb(p, q, h) * 255),
                             clampByte(hueToRgb(p, q, h - 1.0 / 3) * 255));
    }
    return std::nullopt;
  }
  if (name == "transparent") return Color(0);
  auto it = std::lower_bound(std::begin(kNamedColors), std::end(kNamedColors), name,
                             [](const NamedColor& c, const std::string& n) { return std::strcmp(c.name, n.c_str()) < 0; });
  if (it != std::end(kNamedColors) && name == it->name) return Color(0xFF000000 | it->rgb);
  return std::nullopt;
}

Declarations parseDeclarations(std::string_view text) {
  Declarations out;
  size_t i = 0;
  while (i < text.size()) {
    size_t semi = text.find(';', i);
    if (semi == std::string_view::npos) semi = text.size();
    std::string_view decl = text.substr(i, semi - i);
    i = semi + 1;
    size_t colon = decl.find(':');
    if (colon == std::string_view::npos) continue;
    std::string name = lower(trim(decl.substr(0, colon)));
    std::string_view value = trim(decl.substr(colon + 1));
    size_t bang = value.find('!');
    if (bang != std::string_view::npos) value = trim(value.substr(0, bang));
    if (!name.empty() && !value.empty()) out.emplace_back(std::move(name), std::string(value));
  }
  return out;
}

void StyleSheet::addText(std::string_view css) {
  size_t i = 0;
  while (i < css.size()) {
    // Comments may sit anywhere between rules.
    if (css.substr(i, 2) == "/*") {
      size_t end = css.find("*/", i + 2);
      i = end == std::string_view::npos ? css.size() : end + 2;
      continue;
    }
    size_t open = css.find('{', i);
    if (open == std::string_view::npos) break;
    size_t close = css.find('}', open);
    if (close == std::string_view::npos) close = css.size();
    std::string_view selectors = trim(css.substr(i, open - i));
    // Strip comments inside the prelude.
    std::string prelude;
    for (size_t k = 0; k < selectors.size(); ++k) {
      if (selectors.substr(k, 2) == "/*") {
        size_t end = selectors.find("*/", k + 2);
        if (end == std::string_view::npos) break;
        k = end + 1;
        continue;
      }
      prelude += selectors[k];
    }
    Declarations decls = parseDeclarations(css.substr(open + 1, close - open - 1));
    i = close + 1;
    if (!prelude.empty() && prelude[0] == '@') {
      ++_skipped;
      continue;
    }
    size_t start = 0;
    while (start <= prelude.size()) {
      size_t comma = prelude.find(',', start);
      if (comma == std::string::npos) comma = prelude.size();
      std::string_view one = trim(std::string_view(prelude).substr(start, comma - start));
      start = comma + 1;
      if (one.empty()) continue;
      // One compound selector: tag, #id and .class parts, nothing else (no combinators, attributes or pseudos).
      Selector sel;
      bool ok = true;
      size_t k = 0;
      auto ident = [&]() {
        size_t b = k;
        while (k < one.size() && (std::isalnum(static_cast<unsigned char>(one[k])) || one[k] == '-' || one[k] == '_'))
          ++k;
        return std::string(one.substr(b, k - b));
      };
      if (k < one.size() && one[k] == '*') {
        ++k;
      } else {
        sel.tag = ident();
        if (!sel.tag.empty()) sel.specificity += 1;
      }
      while (ok && k < one.size()) {
        char c = one[k++];
        std::string name = ident();
        if (name.empty()) {
          ok = false;
        } else if (c == '#' && sel.id.empty()) {
          sel.id = name;
          sel.specificity += 10000;
        } else if (c == '.') {
          sel.classes.push_back(name);
          sel.specificity += 100;
        } else {
          ok = false;
        }
      }
      if (!ok) {
        ++_skipped;
        continue;
      }
      _rules.push_back({std::move(sel), decls, _rules.size()});
    }
  }
}

Declarations StyleSheet::matching(const pugi::xml_node& element) const {
  std::vector<const Rule*> hits;
  if (_rules.empty()) return {};
  std::string_view classAttr = element.attribute("class").value();
  auto hasClass = [&](const std::string& c) {
    size_t i = 0;
    while (i < classAttr.size()) {
      while (i < classAttr.size() && std::isspace(static_cast<unsigned char>(classAttr[i]))) ++i;
      size_t b = i;
      while (i < classAttr.size() && !std::isspace(static_cast<unsigned char>(classAttr[i]))) ++i;
      if (classAttr.substr(b, i - b) == c) return true;
    }
    return false;
  };
  for (const Rule& r : _rules) {
    const Selector& s = r.selector;
    if (!s.tag.empty() && s.tag != element.name()) continue;
    if (!s.id.empty() && s.id != element.attribute("id").value()) continue;
    if (!std::all_of(s.classes.begin(), s.classes.end(), hasClass)) continue;
    hits.push_back(&r);
  }
  std::stable_sort(hits.begin(), hits.end(), [](const Rule* a, const Rule* b) {
    return a->selector.specificity < b->selector.specificity;
  });
  Declarations out;
  for (const Rule* r : hits) out.insert(out.end(), r->declarations.begin(), r->declarations.end());
  return out;
}

std::optional<double> parseLength(std::string_view text, double percentBase) {
  text = trim(text);
  NumberScanner s(text);
  auto v = s.number();
  if (!v) return std::nullopt;
  std::string unit = lower(trim(text.substr(s.position())));
  double k = 1;
  if (unit.empty() || unit == "px") k = 1;
  else if (unit == "%") k = percentBase / 100;
  else if (unit == "pt") k = 96.0 / 72;
  else if (unit == "pc") k = 16;
  else if (unit == "in") k = 96;
  else if (unit == "cm") k = 96 / 2.54;
  else if (unit == "mm") k = 96 / 25.4;
  else if (unit == "em") k = 16;
  else if (unit == "ex") k = 8;
  else return std::nullopt;
  double r = *v * k;
  if (!std::isfinite(r)) return std::nullopt;
  return r;
}

namespace {

std::optional<SvgPaint> parsePaint(std::string_view value) {
  value = trim(value);
  SvgPaint p;
  if (value == "none") return p;
  if (value == "currentColor" || value == "currentcolor") {
    p.kind = SvgPaint::Kind::currentColor;
    return p;
  }
  if (value.substr(0, 4) == "url(") {
    size_t close = value.find(')');
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view ref = trim(value.substr(4, close - 4));
    if (!ref.empty() && (ref.front() == '\'' || ref.front() == '"')) ref = trim(ref.substr(1, ref.size() - 2));
    p.kind = SvgPaint::Kind::url;
    p.url = ref.size() > 1 && ref[0] == '#' ? std::string(ref.substr(1)) : std::string();
    std::string_view fallback = trim(value.substr(close + 1));
    if (fallback == "currentColor" || fallback == "currentcolor") p.fallbackCurrentColor = true;
    else if (!fallback.empty() && fallback != "none") p.fallbackColor = parseColor(fallback);
    return p;
  }
  auto c = parseColor(value);
  if (!c) return std::nullopt;
  p.kind = SvgPaint::Kind::color;
  p.color = *c;
  return p;
}

std::optional<double> parseOpacity(std::string_view v) {
  v = trim(v);
  NumberScanner s(v);
  auto n = s.number();
  if (!n) return std::nullopt;
  double x = *n;
  if (s.peek() == '%') x /= 100;
  return std::clamp(x, 0.0, 1.0);
}

std::string urlId(std::string_view value) {
  value = trim(value);
  if (value.substr(0, 4) != "url(") return {};
  size_t close = value.find(')');
  if (close == std::string_view::npos) return {};
  std::string_view ref = trim(value.substr(4, close - 4));
  if (!ref.empty() && (ref.front() == '\'' || ref.front() == '"')) ref = trim(ref.substr(1, ref.size() - 2));
  return ref.size() > 1 && ref[0] == '#' ? std::string(ref.substr(1)) : std::string();
}

}  // namespace

bool applyDeclaration(ComputedStyle& st, const ComputedStyle& parent, std::string_view name, std::string_view value,
                      double percentBase) {
  value = trim(value);
  bool inherit = value == "inherit";
  if (name == "fill" || name == "stroke") {
    SvgPaint& target = name == "fill" ? st.fill : st.stroke;
    if (inherit) {
      target = name == "fill" ? parent.fill : parent.stroke;
      return true;
    }
    auto p = parsePaint(value);
    if (!p) return false;
    target = *p;
  } else if (name == "fill-opacity" || name == "stroke-opacity" || name == "opacity" || name == "stop-opacity") {
    double& target = name == "fill-opacity"     ? st.fillOpacity
                     : name == "stroke-opacity" ? st.strokeOpacity
                     : name == "opacity"        ? st.opacity
                                                : st.stopOpacity;
    if (inherit) {
      target = name == "fill-opacity" ? parent.fillOpacity : name == "stroke-opacity" ? parent.strokeOpacity
               : name == "opacity"    ? parent.opacity : parent.stopOpacity;
      return true;
    }
    auto o = parseOpacity(value);
    if (!o) return false;
    target = *o;
  } else if (name == "fill-rule" || name == "clip-rule") {
    bool& target = name == "fill-rule" ? st.fillEvenOdd : st.clipEvenOdd;
    if (inherit) target = name == "fill-rule" ? parent.fillEvenOdd : parent.clipEvenOdd;
    else if (value == "evenodd") target = true;
    else if (value == "nonzero") target = false;
    else return false;
  } else if (name == "stroke-width") {
    if (inherit) {
      st.strokeWidth = parent.strokeWidth;
      return true;
    }
    auto w = parseLength(value, percentBase);
    if (!w || *w < 0) return false;
    st.strokeWidth = *w;
  } else if (name == "stroke-linecap") {
    if (inherit) st.cap = parent.cap;
    else if (value == "butt") st.cap = StrokeCap::butt;
    else if (value == "round") st.cap = StrokeCap::round;
    else if (value == "square") st.cap = StrokeCap::square;
    else return false;
  } else if (name == "stroke-linejoin") {
    if (inherit) st.join = parent.join;
    else if (value == "miter" || value == "miter-clip" || value == "arcs") st.join = StrokeJoin::miter;
    else if (value == "round") st.join = StrokeJoin::round;
    else if (value == "bevel") st.join = StrokeJoin::bevel;
    else return false;
  } else if (name == "stroke-miterlimit") {
    if (inherit) {
      st.miterLimit = parent.miterLimit;
      return true;
    }
    NumberScanner s(value);
    auto m = s.number();
    if (!m || *m < 1) return false;
    st.miterLimit = *m;
  } else if (name == "stroke-dasharray") {
    if (inherit) {
      st.dashArray = parent.dashArray;
      return true;
    }
    if (value == "none") {
      st.dashArray.clear();
      return true;
    }
    std::vector<double> dashes;
    std::string v(value);
    std::replace(v.begin(), v.end(), ',', ' ');
    size_t i = 0;
    while (i < v.size()) {
      while (i < v.size() && v[i] == ' ') ++i;
      size_t b = i;
      while (i < v.size() && v[i] != ' ') ++i;
      if (b == i) break;
      auto len = parseLength(std::string_view(v).substr(b, i - b), percentBase);
      if (!len || *len < 0) return false;
      dashes.push_back(*len);
    }
    st.dashArray = dashes;
  } else if (name == "stroke-dashoffset") {
    if (inherit) {
      st.dashOffset = parent.dashOffset;
      return true;
    }
    auto o = parseLength(value, percentBase);
    if (!o) return false;
    st.dashOffset = *o;
  } else if (name == "visibility") {
    if (inherit) st.visible = parent.visible;
    else if (value == "visible") st.visible = true;
    else if (value == "hidden" || value == "collapse") st.visible = false;
    else return false;
  } else if (name == "display") {
    st.display = value != "none";
  } else if (name == "color") {
    if (inherit) {
      st.color = parent.color;
      return true;
    }
    auto c = value == "currentColor" ? std::optional<Color>(parent.color) : parseColor(value);
    if (!c) return false;
    st.color = *c;
  } else if (name == "clip-path") {
    st.clipPath = value == "none" ? std::string() : urlId(value);
    if (value != "none" && st.clipPath.empty()) return false;
  } else if (name == "stop-color") {
    if (value == "currentColor" || value == "currentcolor") {
      st.stopColor = st.color;
      return true;
    }
    auto c = parseColor(value);
    if (!c) return false;
    st.stopColor = c;
  } else if (name == "mask" || name == "filter" || name == "marker" || name == "marker-start" ||
             name == "marker-mid" || name == "marker-end") {
    if (value != "none") st.unsupported.push_back(std::string(name));
  }
  return true;
}

}  // namespace ui::svg
