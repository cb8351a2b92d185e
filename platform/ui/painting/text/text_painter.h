// Lays out and paints a span tree: the object render code and custom painters use to measure and draw
// text. Wraps a Paragraph, and places it in a box as wide as the text (or its constraint).
#pragma once

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/painting/geometry.h"
#include "platform/ui/painting/text/inline_span.h"
#include "platform/ui/painting/text/paragraph.h"
#include "platform/ui/painting/text/text_scaler.h"
#include "platform/ui/painting/text/text_types.h"

typedef struct _cairo cairo_t;

namespace ui {

class Canvas;

class TextPainter {
 public:
  struct Args {
    InlineSpanRef text;
    TextAlign textAlign = TextAlign::start;
    TextDirection textDirection = TextDirection::ltr;
    TextScaler textScaler = TextScaler::noScaling();
    std::optional<int> maxLines;
    // Any value ends overflowing text in "…" (see ParagraphStyle::ellipsis).
    std::optional<std::string> ellipsis;
    std::optional<std::string> locale;
    TextWidthBasis textWidthBasis = TextWidthBasis::parent;
  };

  TextPainter() = default;
  explicit TextPainter(Args args);

  // Each setter that changes the layout marks the painter as needing layout again.
  const InlineSpanRef& text() const { return _args.text; }
  void setText(InlineSpanRef text);
  TextAlign textAlign() const { return _args.textAlign; }
  void setTextAlign(TextAlign value);
  TextDirection textDirection() const { return _args.textDirection; }
  void setTextDirection(TextDirection value);
  const TextScaler& textScaler() const { return _args.textScaler; }
  void setTextScaler(TextScaler value);
  std::optional<int> maxLines() const { return _args.maxLines; }
  void setMaxLines(std::optional<int> value);
  const std::optional<std::string>& ellipsis() const { return _args.ellipsis; }
  void setEllipsis(std::optional<std::string> value);
  TextWidthBasis textWidthBasis() const { return _args.textWidthBasis; }
  void setTextWidthBasis(TextWidthBasis value);
  // Sizes of the text's placeholders, in text order; set before layout.
  void setPlaceholderDimensions(std::vector<PlaceholderDimensions> value);

  // The text's plain form (placeholders as U+FFFC).
  std::string plainText() const;

  // Lays the text out to fit between the widths (an infinite maxWidth does not wrap).
  void layout(double minWidth = 0.0, double maxWidth = std::numeric_limits<double>::infinity());
  bool debugNeedsLayout() const { return !_paragraph; }

  // The box the text takes (valid after layout).
  double width() const { return _contentWidth; }
  double height() const;
  Size size() const { return {width(), height()}; }
  double minIntrinsicWidth() const;
  double maxIntrinsicWidth() const;
  bool didExceedMaxLines() const;
  // Top of the box to the first line's baseline.
  double computeDistanceToActualBaseline(TextBaseline baseline) const;
  // The height of one line of the text's style, with or without text laid out.
  double preferredLineHeight() const;

  std::vector<LineMetrics> computeLineMetrics() const;
  TextPosition getPositionForOffset(Offset offset) const;
  std::optional<GlyphInfo> getClosestGlyphForOffset(Offset offset) const;
  // The span whose text is under a point of the box, or nullptr when the point is not on any character
  // (placeholders included: taps there belong to their widgets). This is what a tap on rich text hits.
  const InlineSpan* getSpanForOffset(Offset offset) const;
  std::vector<TextBox> getBoxesForSelection(TextRange selection, BoxHeightStyle boxHeightStyle = BoxHeightStyle::tight,
                                            BoxWidthStyle boxWidthStyle = BoxWidthStyle::tight) const;
  // Where a caret before the position is drawn (its top left).
  Offset getOffsetForCaret(TextPosition position, const Rect& caretPrototype) const;
  std::optional<double> getFullHeightForCaret(TextPosition position) const;
  TextRange getWordBoundary(TextPosition position) const;
  TextRange getLineBoundary(TextPosition position) const;
  // Where each placeholder sits in the box, in text order.
  std::vector<TextBox> inlinePlaceholderBoxes() const;

  // Draws the laid-out text with the box's top left at offset.
  void paint(Canvas& canvas, Offset offset) const;
  void paint(cairo_t* cr, Offset offset) const;

  // The laid-out paragraph and where it sits inside the box (alignment within the box's width).
  const std::shared_ptr<Paragraph>& paragraph() const { return _paragraph; }
  Offset paintOffset() const { return _paintOffset; }

 private:
  void markNeedsLayout();
  const Paragraph& laidOut() const;
  TextStyle rootStyle() const;

  Args _args;
  std::vector<PlaceholderDimensions> _placeholderDimensions;
  std::shared_ptr<Paragraph> _paragraph;
  bool _needsRebuild = true;
  double _contentWidth = 0;
  Offset _paintOffset;
  mutable std::optional<double> _preferredLineHeight;
};

}  // namespace ui
