// How a run of text looks: family, size, weight, slant, line height, spacing, colour, decoration,
// shadows and OpenType features. Every field is optional: an unset field inherits from the enclosing
// style (merge), as in the toolkit the app was written for.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/painting/color.h"
#include "platform/ui/painting/geometry.h"
#include "platform/ui/painting/paint.h"

namespace ui {

// Numeric weights as in the font's OS/2 table; w400 is regular, w700 bold.
enum class FontWeight : int {
  w100 = 100, w200 = 200, w300 = 300, w400 = 400, w500 = 500, w600 = 600, w700 = 700, w800 = 800, w900 = 900,
  thin = 100, extraLight = 200, light = 300, normal = 400, medium = 500, semiBold = 600, bold = 700,
  extraBold = 800, black = 900,
};
constexpr int weightValue(FontWeight w) { return static_cast<int>(w); }
// The weight nearest to t of the way from a to b (nine steps), as style animations need.
FontWeight lerpFontWeight(FontWeight a, FontWeight b, double t);

enum class FontStyle { normal, italic };

enum class TextBaseline { alphabetic, ideographic };

enum class TextDecorationStyle { solid, doubleLine, dotted, dashed, wavy };

// A set of lines drawn with the text: under, over and through it.
class TextDecoration {
 public:
  static constexpr TextDecoration none() { return TextDecoration(0); }
  static constexpr TextDecoration underline() { return TextDecoration(1); }
  static constexpr TextDecoration overline() { return TextDecoration(2); }
  static constexpr TextDecoration lineThrough() { return TextDecoration(4); }
  static TextDecoration combine(std::initializer_list<TextDecoration> decorations) {
    int mask = 0;
    for (auto d : decorations) mask |= d._mask;
    return TextDecoration(mask);
  }
  constexpr bool contains(TextDecoration other) const { return (_mask | other._mask) == _mask; }
  constexpr bool isNone() const { return _mask == 0; }
  constexpr int mask() const { return _mask; }
  constexpr bool operator==(const TextDecoration&) const = default;
  std::string toString() const;

 private:
  constexpr explicit TextDecoration(int mask) : _mask(mask) {}
  int _mask = 0;
};

// An OpenType feature switched on or off (or set to a value) for a run, e.g. tabular figures.
struct FontFeature {
  std::string feature;  // four-letter tag
  int value = 1;

  static FontFeature enable(std::string tag) { return {std::move(tag), 1}; }
  static FontFeature disable(std::string tag) { return {std::move(tag), 0}; }
  // Figures of one width, so changing numbers do not shift ("tnum").
  static FontFeature tabularFigures() { return {"tnum", 1}; }
  static FontFeature proportionalFigures() { return {"pnum", 1}; }
  static FontFeature oldstyleFigures() { return {"onum", 1}; }
  static FontFeature liningFigures() { return {"lnum", 1}; }
  static FontFeature slashedZero() { return {"zero", 1}; }
  static FontFeature caseSensitiveForms() { return {"case", 1}; }
  static FontFeature alternative(int value) { return {"aalt", value}; }
  bool operator==(const FontFeature&) const = default;
};

// A shadow cast by text: a blurred copy of the glyphs in `color`, moved by `offset`.
struct Shadow {
  Color color = Color(0xFF000000);
  Offset offset;
  double blurRadius = 0;

  // Radius to Gaussian sigma as the toolkit converts it.
  static double convertRadiusToSigma(double radius) { return radius > 0 ? radius * 0.57735 + 0.5 : 0; }
  double blurSigma() const { return convertRadiusToSigma(blurRadius); }
  Shadow scale(double factor) const { return {color, offset * factor, blurRadius * factor}; }
  static Shadow lerp(const Shadow& a, const Shadow& b, double t);
  bool operator==(const Shadow&) const = default;
};

// How the extra space of a line height above the font's own is placed. Only `even` (half above the
// text, half below) is supported by the layout.
enum class TextLeadingDistribution { even };

struct TextStyle {
  // false: fields this style leaves unset take the toolkit's defaults rather than the enclosing style's.
  bool inherit = true;
  // Text colour; when neither this nor `foreground` is set anywhere the text is white, as in the toolkit.
  std::optional<Color> color;
  std::optional<Color> backgroundColor;
  std::optional<std::string> fontFamily;
  std::optional<std::vector<std::string>> fontFamilyFallback;
  std::optional<double> fontSize;
  std::optional<FontWeight> fontWeight;
  std::optional<FontStyle> fontStyle;
  // Added after every character (and so also after the last one of a line), in logical pixels.
  std::optional<double> letterSpacing;
  // Added to every space character.
  std::optional<double> wordSpacing;
  std::optional<TextBaseline> textBaseline;
  // Line box height as a multiple of the font size; unset uses the font's own ascent and descent.
  std::optional<double> height;
  std::optional<TextLeadingDistribution> leadingDistribution;
  std::optional<std::string> locale;
  // Paints that replace `color` / `backgroundColor` (e.g. a stroke to outline glyphs). Not both with them.
  std::optional<Paint> foreground;
  std::optional<Paint> background;
  std::optional<std::vector<Shadow>> shadows;
  std::optional<std::vector<FontFeature>> fontFeatures;
  std::optional<TextDecoration> decoration;
  std::optional<Color> decorationColor;
  std::optional<TextDecorationStyle> decorationStyle;
  // Multiple of the font's own decoration thickness.
  std::optional<double> decorationThickness;
  std::optional<std::string> debugLabel;

  // The fields `other` sets replace these; when other.inherit is false, other itself.
  TextStyle merge(const TextStyle& other) const;
  TextStyle merge(const std::optional<TextStyle>& other) const { return other ? merge(*other) : *this; }
  // This style with the fields `changes` sets replaced (its own `inherit` is kept):
  // style.copyWith({.fontWeight = FontWeight::w800}).
  TextStyle copyWith(const TextStyle& changes) const;

  // Scales and shifts the numeric fields, for theme-wide changes (text scale, font size deltas).
  struct ApplyArgs {
    std::optional<Color> color;
    std::optional<Color> decorationColor;
    std::optional<std::string> fontFamily;
    double fontSizeFactor = 1.0;
    double fontSizeDelta = 0.0;
    int fontWeightDelta = 0;
    double letterSpacingFactor = 1.0;
    double letterSpacingDelta = 0.0;
    double heightFactor = 1.0;
    double heightDelta = 0.0;
  };
  TextStyle apply(const ApplyArgs& args) const;

  // Interpolates for animated style changes: numbers lerp, the rest switches at the half-way point.
  static TextStyle lerp(const std::optional<TextStyle>& a, const std::optional<TextStyle>& b, double t);

  bool operator==(const TextStyle&) const = default;
  std::string toString() const;
};

// A style with nothing left unset, as the layout uses it.
struct ResolvedTextStyle {
  Color color = Color(0xFFFFFFFF);
  std::optional<Color> backgroundColor;
  std::string fontFamily;
  std::vector<std::string> fontFamilyFallback;
  double fontSize = 14.0;
  FontWeight fontWeight = FontWeight::w400;
  FontStyle fontStyle = FontStyle::normal;
  double letterSpacing = 0.0;
  double wordSpacing = 0.0;
  TextBaseline textBaseline = TextBaseline::alphabetic;
  std::optional<double> height;
  std::optional<std::string> locale;
  std::optional<Paint> foreground;
  std::optional<Paint> background;
  std::vector<Shadow> shadows;
  std::vector<FontFeature> fontFeatures;
  TextDecoration decoration = TextDecoration::none();
  std::optional<Color> decorationColor;
  TextDecorationStyle decorationStyle = TextDecorationStyle::solid;
  double decorationThickness = 1.0;

  // The toolkit's defaults (14 logical pixels, w400, white) with the set fields of `style` on top.
  static ResolvedTextStyle resolve(const TextStyle& style);
  bool operator==(const ResolvedTextStyle&) const = default;
};

}  // namespace ui
