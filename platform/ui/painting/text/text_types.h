// Values the text layout speaks in: alignment, overflow, positions and ranges (in UTF-16 code units, as
// the app counts text), selection boxes, line metrics and glyph hits.
#pragma once

#include <string>
#include <string_view>

#include "platform/ui/painting/geometry.h"

namespace ui {

enum class TextAlign { left, right, center, justify, start, end };

// Where a line of this alignment puts its spare width: 0 all after it, 1 all before it.
constexpr double textAlignFraction(TextAlign align, TextDirection dir) {
  bool ltr = dir == TextDirection::ltr;
  switch (align) {
    case TextAlign::left: return 0.0;
    case TextAlign::right: return 1.0;
    case TextAlign::center: return 0.5;
    case TextAlign::justify:
    case TextAlign::start: return ltr ? 0.0 : 1.0;
    case TextAlign::end: return ltr ? 1.0 : 0.0;
  }
  return 0.0;
}

// What a text that does not fit does: clip, fade out, end in "…", or draw outside its box.
enum class TextOverflow { clip, fade, ellipsis, visible };

// Whether a painter is as wide as its constraint allows (parent) or as its longest line.
enum class TextWidthBasis { parent, longestLine };

// Which side of a line break a position belongs to when it sits on one.
enum class TextAffinity { upstream, downstream };

struct TextPosition {
  int offset = 0;  // UTF-16 code units
  TextAffinity affinity = TextAffinity::downstream;
  bool operator==(const TextPosition&) const = default;
};

// [start, end) in UTF-16 code units; -1/-1 is the empty (invalid) range.
struct TextRange {
  int start = -1;
  int end = -1;

  static constexpr TextRange empty() { return {-1, -1}; }
  static constexpr TextRange collapsed(int offset) { return {offset, offset}; }
  constexpr bool isValid() const { return start >= 0 && end >= 0; }
  constexpr bool isCollapsed() const { return start == end; }
  constexpr bool isNormalized() const { return end >= start; }
  // The parts of a text before, inside and after the range (the text is UTF-8; indices are UTF-16).
  std::string textBefore(std::string_view text) const;
  std::string textAfter(std::string_view text) const;
  std::string textInside(std::string_view text) const;
  constexpr bool operator==(const TextRange&) const = default;
};

// A rectangle around a piece of laid-out text, with the direction that text runs in.
struct TextBox {
  double left = 0, top = 0, right = 0, bottom = 0;
  TextDirection direction = TextDirection::ltr;

  Rect toRect() const { return Rect::fromLTRB(left, top, right, bottom); }
  // The edge the text starts from, and the one it ends at.
  double start() const { return direction == TextDirection::ltr ? left : right; }
  double end() const { return direction == TextDirection::ltr ? right : left; }
  bool operator==(const TextBox&) const = default;
};

enum class BoxHeightStyle { tight, max, includeLineSpacingMiddle, includeLineSpacingTop, includeLineSpacingBottom, strut };
enum class BoxWidthStyle { tight, max };

// One laid-out line. Distances are positive; `baseline` is from the top of the paragraph.
struct LineMetrics {
  bool hardBreak = false;  // ends at a line break in the text (or is the last line)
  double ascent = 0;       // baseline to the top of the line box
  double descent = 0;      // baseline to the bottom of the line box
  double unscaledAscent = 0;
  double height = 0;
  double width = 0;  // without trailing whitespace
  double left = 0;
  double baseline = 0;
  int lineNumber = 0;
  bool operator==(const LineMetrics&) const = default;
};

// The character (grapheme cluster) under a point: its box in the paragraph and its text range.
struct GlyphInfo {
  Rect graphemeClusterLayoutBounds;
  TextRange graphemeClusterCodeUnitRange;
  TextDirection writingDirection = TextDirection::ltr;
  bool operator==(const GlyphInfo&) const = default;
};

// Where an inline placeholder (a widget in the text) sits against the line.
enum class PlaceholderAlignment { baseline, aboveBaseline, belowBaseline, top, bottom, middle };

// The paragraph's ellipsis: text that overflows its last line ends in this.
inline constexpr std::string_view kEllipsis = "\u2026";

}  // namespace ui
