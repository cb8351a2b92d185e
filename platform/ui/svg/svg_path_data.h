// Reading the numeric micro-syntaxes of vector images: numbers and number lists, path data, transform lists.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/ui/painting/geometry.h"
#include "platform/ui/painting/path.h"

namespace ui::svg {

// A scanner over SVG number syntax (no "nan"/"inf"; overflow counts as a bad number).
class NumberScanner {
 public:
  explicit NumberScanner(std::string_view text) : _s(text) {}
  void skipSpaces();
  // Whitespace and at most one comma.
  void skipSeparator();
  bool atEnd() const { return _i >= _s.size(); }
  char peek() const { return atEnd() ? '\0' : _s[_i]; }
  void advance() { ++_i; }
  size_t position() const { return _i; }
  std::optional<double> number();
  // An arc flag: a single '0' or '1' (may be followed directly by the next number).
  std::optional<bool> flag();

 private:
  std::string_view _s;
  size_t _i = 0;
};

// Parses path data onto `out`. Returns false when a bad token cut the data short (what came before is kept).
bool parsePathData(std::string_view d, Path& out);

// The numbers of a list ("1, 2 3"); none when any item is not a number.
std::optional<std::vector<double>> parseNumberList(std::string_view text);

// A transform list (matrix, translate, scale, rotate, skewX, skewY); none when malformed or not finite.
std::optional<Matrix4> parseTransform(std::string_view text);

}  // namespace ui::svg
