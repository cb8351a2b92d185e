// Styling of vector images: colours, the cascade of presentation attributes, `<style>` rules (simple class, id
// and element selectors) and `style` attributes, and the computed properties an element draws with.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "platform/ui/painting/color.h"
#include "platform/ui/painting/paint.h"

namespace ui::svg {

// Hex (#rgb, #rgba, #rrggbb, #rrggbbaa), rgb()/rgba() with numbers or percentages, hsl()/hsla(), named colours
// and "transparent". Not "none" or "currentColor" (the caller resolves those).
std::optional<Color> parseColor(std::string_view text);

std::string_view trim(std::string_view s);

using Declarations = std::vector<std::pair<std::string, std::string>>;
// "a: b; c: d" into pairs (names lower-cased; "!important" dropped).
Declarations parseDeclarations(std::string_view text);

// The rules of every <style> element in a document.
class StyleSheet {
 public:
  // Reads the text of each <style>; selectors it cannot read are skipped and counted.
  void addText(std::string_view css);
  // The declarations that apply to the element, weakest first (specificity, then order).
  Declarations matching(const pugi::xml_node& element) const;
  bool empty() const { return _rules.empty(); }
  int skippedSelectors() const { return _skipped; }

 private:
  struct Selector {
    std::string tag;  // empty or "*": any
    std::string id;
    std::vector<std::string> classes;
    int specificity = 0;
  };
  struct Rule {
    Selector selector;
    Declarations declarations;
    size_t order = 0;
  };
  std::vector<Rule> _rules;
  int _skipped = 0;
};

// A fill or stroke.
struct SvgPaint {
  enum class Kind { none, color, currentColor, url } kind = Kind::none;
  Color color;
  std::string url;  // the id, without '#'
  std::optional<Color> fallbackColor;  // after the url; none means "none"
  bool fallbackCurrentColor = false;
};

// Properties after the cascade. The inherited ones come from the parent; the rest start over per element.
struct ComputedStyle {
  // Inherited.
  SvgPaint fill{SvgPaint::Kind::color, Color(0xFF000000)};
  SvgPaint stroke;
  double fillOpacity = 1, strokeOpacity = 1;
  bool fillEvenOdd = false, clipEvenOdd = false;
  double strokeWidth = 1;
  StrokeCap cap = StrokeCap::butt;
  StrokeJoin join = StrokeJoin::miter;
  double miterLimit = 4;
  std::vector<double> dashArray;
  double dashOffset = 0;
  bool visible = true;
  Color color = Color(0xFF000000);
  // Not inherited.
  double opacity = 1;
  bool display = true;
  std::string clipPath;  // id
  std::optional<Color> stopColor;
  double stopOpacity = 1;
  // Properties present but not drawn (mask, filter, markers...), for warnings.
  std::vector<std::string> unsupported;
};

// Applies one declaration onto `style` (`parent` for "inherit"); lengths relative to `percentBase`. Returns
// false for a value that cannot be read (the property then keeps its value).
bool applyDeclaration(ComputedStyle& style, const ComputedStyle& parent, std::string_view name, std::string_view value,
                      double percentBase);

// A length ("12", "12px", "1in", "50%" of percentBase, "2em"); none when unreadable.
std::optional<double> parseLength(std::string_view text, double percentBase);

}  // namespace ui::svg
