#include "platform/ui/painting/text/text_style.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace ui {

FontWeight lerpFontWeight(FontWeight a, FontWeight b, double t) {
  double index = lerpDouble(weightValue(a) / 100.0 - 1, weightValue(b) / 100.0 - 1, t);
  int step = std::clamp(static_cast<int>(std::lround(index)), 0, 8);
  return static_cast<FontWeight>((step + 1) * 100);
}

std::string TextDecoration::toString() const {
  if (_mask == 0) return "TextDecoration.none";
  std::string out = "TextDecoration.combine([";
  bool first = true;
  auto add = [&](const char* name) {
    if (!first) out += ", ";
    out += name;
    first = false;
  };
  if (_mask & 1) add("underline");
  if (_mask & 2) add("overline");
  if (_mask & 4) add("lineThrough");
  return out + "])";
}

Shadow Shadow::lerp(const Shadow& a, const Shadow& b, double t) {
  return {Color::lerp(a.color, b.color, t), Offset::lerp(a.offset, b.offset, t),
          lerpDouble(a.blurRadius, b.blurRadius, t)};
}

namespace {
template <typename T>
void take(std::optional<T>& field, const std::optional<T>& from) {
  if (from) field = from;
}
}  // namespace

TextStyle TextStyle::copyWith(const TextStyle& c) const {
  TextStyle s = *this;
  take(s.color, c.color);
  take(s.backgroundColor, c.backgroundColor);
  take(s.fontFamily, c.fontFamily);
  take(s.fontFamilyFallback, c.fontFamilyFallback);
  take(s.fontSize, c.fontSize);
  take(s.fontWeight, c.fontWeight);
  take(s.fontStyle, c.fontStyle);
  take(s.letterSpacing, c.letterSpacing);
  take(s.wordSpacing, c.wordSpacing);
  take(s.textBaseline, c.textBaseline);
  take(s.height, c.height);
  take(s.leadingDistribution, c.leadingDistribution);
  take(s.locale, c.locale);
  take(s.foreground, c.foreground);
  take(s.background, c.background);
  take(s.shadows, c.shadows);
  take(s.fontFeatures, c.fontFeatures);
  take(s.decoration, c.decoration);
  take(s.decorationColor, c.decorationColor);
  take(s.decorationStyle, c.decorationStyle);
  take(s.decorationThickness, c.decorationThickness);
  take(s.debugLabel, c.debugLabel);
  // A colour and a foreground paint exclude each other: the one just given wins.
  if (c.color) s.foreground.reset();
  if (c.foreground) s.color.reset();
  if (c.backgroundColor) s.background.reset();
  if (c.background) s.backgroundColor.reset();
  return s;
}

TextStyle TextStyle::merge(const TextStyle& other) const {
  if (!other.inherit) return other;
  return copyWith(other);
}

TextStyle TextStyle::apply(const ApplyArgs& a) const {
  TextStyle s = *this;
  if (a.color && !s.foreground) s.color = a.color;
  if (a.decorationColor) s.decorationColor = a.decorationColor;
  if (a.fontFamily) s.fontFamily = a.fontFamily;
  if (s.fontSize) s.fontSize = *s.fontSize * a.fontSizeFactor + a.fontSizeDelta;
  if (s.fontWeight) {
    int w = std::clamp(weightValue(*s.fontWeight) / 100 - 1 + a.fontWeightDelta, 0, 8);
    s.fontWeight = static_cast<FontWeight>((w + 1) * 100);
  }
  if (s.letterSpacing) s.letterSpacing = *s.letterSpacing * a.letterSpacingFactor + a.letterSpacingDelta;
  if (s.height) s.height = *s.height * a.heightFactor + a.heightDelta;
  return s;
}

namespace {
std::optional<double> lerpOpt(const std::optional<double>& a, const std::optional<double>& b, double t) {
  if (a && b) return lerpDouble(*a, *b, t);
  return t < 0.5 ? a : b;
}
template <typename T>
std::optional<T> pick(const std::optional<T>& a, const std::optional<T>& b, double t) {
  return t < 0.5 ? a : b;
}
}  // namespace

TextStyle TextStyle::lerp(const std::optional<TextStyle>& oa, const std::optional<TextStyle>& ob, double t) {
  if (!oa && !ob) return {};
  // A missing end keeps the other's values and fades its colours in or out.
  if (!oa) {
    TextStyle s = *ob;
    if (s.color) s.color = Color::lerp(std::nullopt, s.color, t);
    return t < 0.5 ? TextStyle{.inherit = s.inherit, .color = s.color} : s;
  }
  if (!ob) {
    TextStyle s = *oa;
    if (s.color) s.color = Color::lerp(s.color, std::nullopt, t);
    return t < 0.5 ? s : TextStyle{.inherit = s.inherit, .color = s.color};
  }
  const TextStyle& a = *oa;
  const TextStyle& b = *ob;
  TextStyle s;
  s.inherit = t < 0.5 ? a.inherit : b.inherit;
  s.color = (a.foreground || b.foreground) ? std::nullopt : Color::lerp(a.color, b.color, t);
  s.backgroundColor = (a.background || b.background) ? std::nullopt : Color::lerp(a.backgroundColor, b.backgroundColor, t);
  s.fontFamily = pick(a.fontFamily, b.fontFamily, t);
  s.fontFamilyFallback = pick(a.fontFamilyFallback, b.fontFamilyFallback, t);
  s.fontSize = lerpOpt(a.fontSize, b.fontSize, t);
  if (a.fontWeight && b.fontWeight) s.fontWeight = lerpFontWeight(*a.fontWeight, *b.fontWeight, t);
  else s.fontWeight = pick(a.fontWeight, b.fontWeight, t);
  s.fontStyle = pick(a.fontStyle, b.fontStyle, t);
  s.letterSpacing = lerpOpt(a.letterSpacing, b.letterSpacing, t);
  s.wordSpacing = lerpOpt(a.wordSpacing, b.wordSpacing, t);
  s.textBaseline = pick(a.textBaseline, b.textBaseline, t);
  s.height = lerpOpt(a.height, b.height, t);
  s.leadingDistribution = pick(a.leadingDistribution, b.leadingDistribution, t);
  s.locale = pick(a.locale, b.locale, t);
  if (a.foreground || b.foreground) {
    Paint pa = a.foreground.value_or(Paint{.color = a.color.value_or(Color(0xFF000000))});
    Paint pb = b.foreground.value_or(Paint{.color = b.color.value_or(Color(0xFF000000))});
    Paint p = t < 0.5 ? pa : pb;
    p.color = Color::lerp(pa.color, pb.color, t);
    s.foreground = p;
  }
  if (a.background || b.background) {
    Paint pa = a.background.value_or(Paint{.color = a.backgroundColor.value_or(Color(0))});
    Paint pb = b.background.value_or(Paint{.color = b.backgroundColor.value_or(Color(0))});
    Paint p = t < 0.5 ? pa : pb;
    p.color = Color::lerp(pa.color, pb.color, t);
    s.background = p;
  }
  if (a.shadows || b.shadows) {
    const std::vector<Shadow> none;
    const auto& sa = a.shadows ? *a.shadows : none;
    const auto& sb = b.shadows ? *b.shadows : none;
    std::vector<Shadow> out;
    size_t n = std::max(sa.size(), sb.size());
    for (size_t i = 0; i < n; ++i) {
      // An extra shadow on one side fades from (or to) a transparent copy of itself.
      Shadow from = i < sa.size() ? sa[i] : Shadow{sb[i].color.withAlpha(0), sb[i].offset, sb[i].blurRadius};
      Shadow to = i < sb.size() ? sb[i] : Shadow{sa[i].color.withAlpha(0), sa[i].offset, sa[i].blurRadius};
      out.push_back(Shadow::lerp(from, to, t));
    }
    s.shadows = out;
  }
  s.fontFeatures = pick(a.fontFeatures, b.fontFeatures, t);
  s.decoration = pick(a.decoration, b.decoration, t);
  s.decorationColor = Color::lerp(a.decorationColor, b.decorationColor, t);
  s.decorationStyle = pick(a.decorationStyle, b.decorationStyle, t);
  s.decorationThickness = lerpOpt(a.decorationThickness, b.decorationThickness, t);
  s.debugLabel = pick(a.debugLabel, b.debugLabel, t);
  return s;
}

std::string TextStyle::toString() const {
  std::ostringstream o;
  o << "TextStyle(";
  if (!inherit) o << "inherit: false, ";
  if (debugLabel) o << "debugLabel: " << *debugLabel << ", ";
  if (color) o << "color: " << color->toString() << ", ";
  if (fontFamily) o << "family: " << *fontFamily << ", ";
  if (fontSize) o << "size: " << *fontSize << ", ";
  if (fontWeight) o << "weight: w" << weightValue(*fontWeight) << ", ";
  if (fontStyle) o << "style: " << (*fontStyle == FontStyle::italic ? "italic" : "normal") << ", ";
  if (letterSpacing) o << "letterSpacing: " << *letterSpacing << ", ";
  if (wordSpacing) o << "wordSpacing: " << *wordSpacing << ", ";
  if (height) o << "height: " << *height << "x, ";
  if (decoration) o << "decoration: " << decoration->toString() << ", ";
  if (shadows) o << "shadows: " << shadows->size() << ", ";
  if (fontFeatures) {
    o << "features: [";
    for (const auto& f : *fontFeatures) o << f.feature << "=" << f.value << " ";
    o << "], ";
  }
  std::string s = o.str();
  if (s.size() > 10 && s.ends_with(", ")) s.resize(s.size() - 2);
  return s + ")";
}

ResolvedTextStyle ResolvedTextStyle::resolve(const TextStyle& s) {
  ResolvedTextStyle r;
  if (s.foreground) r.color = s.foreground->color;
  else if (s.color) r.color = *s.color;
  r.backgroundColor = s.backgroundColor;
  r.fontFamily = s.fontFamily.value_or("");
  r.fontFamilyFallback = s.fontFamilyFallback.value_or(std::vector<std::string>{});
  r.fontSize = s.fontSize.value_or(14.0);
  r.fontWeight = s.fontWeight.value_or(FontWeight::w400);
  r.fontStyle = s.fontStyle.value_or(FontStyle::normal);
  r.letterSpacing = s.letterSpacing.value_or(0.0);
  r.wordSpacing = s.wordSpacing.value_or(0.0);
  r.textBaseline = s.textBaseline.value_or(TextBaseline::alphabetic);
  r.height = s.height;
  r.locale = s.locale;
  r.foreground = s.foreground;
  r.background = s.background;
  r.shadows = s.shadows.value_or(std::vector<Shadow>{});
  r.fontFeatures = s.fontFeatures.value_or(std::vector<FontFeature>{});
  r.decoration = s.decoration.value_or(TextDecoration::none());
  r.decorationColor = s.decorationColor;
  r.decorationStyle = s.decorationStyle.value_or(TextDecorationStyle::solid);
  r.decorationThickness = s.decorationThickness.value_or(1.0);
  return r;
}

}  // namespace ui
