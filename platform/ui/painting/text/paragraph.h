// A laid-out paragraph of styled text (pango underneath), built span by span with ParagraphBuilder:
// line breaking at a width, line limit with "…", alignment, metrics, hit testing and painting.
//
// Measures follow the toolkit the app was written for: a style's height factor makes every line box
// font size × height tall with the extra space split evenly above and below the glyphs; letter spacing
// follows every character, the last of a line included; positions are UTF-16 code units.
// Paragraphs lay out and paint on one thread at a time (they share the font registry's lock).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/painting/geometry.h"
#include "platform/ui/painting/text/inline_span.h"
#include "platform/ui/painting/text/text_style.h"
#include "platform/ui/painting/text/text_types.h"

typedef struct _cairo cairo_t;
typedef struct _PangoLayout PangoLayout;

namespace ui {

class FontRegistry;

struct ParagraphStyle {
  TextAlign textAlign = TextAlign::start;
  TextDirection textDirection = TextDirection::ltr;
  // Lines past this many are not shown; with an ellipsis the last shown line ends in "…".
  std::optional<int> maxLines;
  // Any value turns on ellipsizing (drawn as "…"). Without maxLines, it limits the text to one line.
  std::optional<std::string> ellipsis;
  // What the text starts from before any pushed style; also sets the height of an empty paragraph.
  TextStyle textStyle;
  bool operator==(const ParagraphStyle&) const = default;
};

struct ParagraphConstraints {
  double width = 0;  // infinity: no line breaking
};

class Paragraph;

class ParagraphBuilder {
 public:
  explicit ParagraphBuilder(ParagraphStyle style, FontRegistry* registry = nullptr);

  // Styles nest: a pushed style's unset fields come from the one below it.
  void pushStyle(const TextStyle& style);
  void pop();
  // Malformed UTF-8 is kept as U+FFFD per bad byte.
  void addText(std::string_view text);
  // Reserves a width × height box in the line (scaled by `scale`), shown as U+FFFC in the text.
  void addPlaceholder(double width, double height, PlaceholderAlignment alignment, double scale = 1.0,
                      std::optional<double> baselineOffset = std::nullopt,
                      std::optional<TextBaseline> baseline = std::nullopt);
  int placeholderCount() const { return static_cast<int>(_placeholders.size()); }
  std::vector<double> placeholderScales() const;

  // The paragraph of everything added so far; it must be laid out before its metrics mean anything.
  std::shared_ptr<Paragraph> build();

  // Internal to the layout: the styled runs and placeholders handed over to the paragraph.
  struct Run {
    size_t start = 0, end = 0;  // bytes of the text
    ResolvedTextStyle style;
    int placeholder = -1;
  };
  struct Placeholder {
    double width = 0, height = 0, scale = 1;
    PlaceholderAlignment alignment = PlaceholderAlignment::bottom;
    std::optional<double> baselineOffset;
    std::optional<TextBaseline> baseline;
    size_t byte = 0;
  };

 private:
  void addRun(size_t start, size_t end, int placeholder);

  ParagraphStyle _style;
  FontRegistry* _registry;
  std::vector<TextStyle> _stack;
  std::string _text;
  std::vector<Run> _runs;
  std::vector<Placeholder> _placeholders;
};

class Paragraph {
 public:
  ~Paragraph();
  Paragraph(const Paragraph&) = delete;
  Paragraph& operator=(const Paragraph&) = delete;

  // Breaks the text into lines no wider than the constraint.
  void layout(ParagraphConstraints constraints);

  // The constraint's width (not the text's): see longestLine.
  double width() const { return _width; }
  double height() const { return _height; }
  // The widest line, without trailing whitespace.
  double longestLine() const { return _longestLine; }
  // The narrowest width that breaks no word, and the widest line without any wrapping.
  double minIntrinsicWidth() const;
  double maxIntrinsicWidth() const;
  double alphabeticBaseline() const { return _alphabeticBaseline; }
  double ideographicBaseline() const { return _ideographicBaseline; }
  // The text needed more lines than maxLines allows (or overflowed its single ellipsized line).
  bool didExceedMaxLines() const { return _didExceedMaxLines; }
  int numberOfLines() const;

  std::vector<LineMetrics> computeLineMetrics() const;
  std::optional<LineMetrics> getLineMetricsAt(int lineNumber) const;
  // The line that shows a code unit, or nullopt when it is not shown.
  std::optional<int> getLineNumberAt(int codeUnitOffset) const;

  // Boxes covering the code units [start, end), one or more per line they span.
  std::vector<TextBox> getBoxesForRange(int start, int end, BoxHeightStyle boxHeightStyle = BoxHeightStyle::tight,
                                        BoxWidthStyle boxWidthStyle = BoxWidthStyle::tight) const;
  // One box per placeholder, in text order (placeholders on hidden lines are left out).
  std::vector<TextBox> getBoxesForPlaceholders() const;

  // The caret position nearest to a point.
  TextPosition getPositionForOffset(Offset offset) const;
  // The character nearest to a point, on the line nearest to it; nullopt for an empty paragraph.
  std::optional<GlyphInfo> getClosestGlyphInfoForOffset(Offset offset) const;
  // The character that holds a code unit, or nullopt when it is not shown.
  std::optional<GlyphInfo> getGlyphInfoAt(int codeUnitOffset) const;
  // The word (or run of spaces or punctuation) around a position, by Unicode word rules.
  TextRange getWordBoundary(TextPosition position) const;
  // The shown line around a position, without its line break.
  TextRange getLineBoundary(TextPosition position) const;

  // Draws the laid-out text with its top left at offset, in the context's user space: backgrounds,
  // shadows, glyphs, then decorations, run by run. The context's state is left as it was.
  void paint(cairo_t* cr, Offset offset) const;

  // What a shown line reads: its text without the line break, with "…" in place of elided text
  // (empty for a line number out of range).
  std::string getLineText(int lineNumber) const;

  // The paragraph's text (UTF-8, placeholders as U+FFFC) and its length in code units.
  const std::string& text() const { return _text; }
  int codeUnitCount() const { return static_cast<int>(_byteOfUnit.size()) - 1; }
  const ParagraphStyle& style() const { return _style; }

 private:
  friend class ParagraphBuilder;
  struct Impl;
  Paragraph();

  size_t byteOfUnit(int unit) const;
  int unitOfByte(size_t byte) const;

  ParagraphStyle _style;
  std::string _text;
  std::vector<int> _unitOfByte;    // size text+1; a byte inside a sequence maps to its sequence
  std::vector<size_t> _byteOfUnit; // size units+1; the low half of a surrogate pair maps to the pair
  std::unique_ptr<Impl> _impl;

  double _width = 0, _height = 0, _longestLine = 0;
  double _alphabeticBaseline = 0, _ideographicBaseline = 0;
  bool _didExceedMaxLines = false;
  std::optional<double> _laidOutWidth;
  mutable std::optional<double> _minIntrinsicWidth, _maxIntrinsicWidth;
};

}  // namespace ui
