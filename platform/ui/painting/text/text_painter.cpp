#include "platform/ui/painting/text/text_painter.h"

#include <cmath>
#include <stdexcept>

#include "platform/ui/painting/canvas.h"

namespace ui {

TextPainter::TextPainter(Args args) : _args(std::move(args)) {}

void TextPainter::markNeedsLayout() {
  _paragraph.reset();
  _needsRebuild = true;
  _preferredLineHeight.reset();
}

void TextPainter::setText(InlineSpanRef text) {
  if (text == _args.text) return;
  // A tree that differs only in recognisers or semantics draws the same: keep the laid-out paragraph.
  bool same = text && _args.text && text->compareTo(*_args.text) <= RenderComparison::metadata;
  _args.text = std::move(text);
  if (!same) markNeedsLayout();
}
void TextPainter::setTextAlign(TextAlign v) {
  if (v != _args.textAlign) { _args.textAlign = v; markNeedsLayout(); }
}
void TextPainter::setTextDirection(TextDirection v) {
  if (v != _args.textDirection) { _args.textDirection = v; markNeedsLayout(); }
}
void TextPainter::setTextScaler(TextScaler v) {
  if (!(v == _args.textScaler)) { _args.textScaler = v; markNeedsLayout(); }
}
void TextPainter::setMaxLines(std::optional<int> v) {
  if (v != _args.maxLines) { _args.maxLines = v; markNeedsLayout(); }
}
void TextPainter::setEllipsis(std::optional<std::string> v) {
  if (v != _args.ellipsis) { _args.ellipsis = std::move(v); markNeedsLayout(); }
}
void TextPainter::setTextWidthBasis(TextWidthBasis v) {
  if (v != _args.textWidthBasis) { _args.textWidthBasis = v; markNeedsLayout(); }
}
void TextPainter::setPlaceholderDimensions(std::vector<PlaceholderDimensions> v) {
  if (v != _placeholderDimensions) { _placeholderDimensions = std::move(v); markNeedsLayout(); }
}

std::string TextPainter::plainText() const { return _args.text ? _args.text->toPlainText(false, true) : ""; }

TextStyle TextPainter::rootStyle() const {
  TextStyle style = _args.text && _args.text->style() ? *_args.text->style() : TextStyle{};
  style.fontSize = _args.textScaler.scale(style.fontSize.value_or(14.0));
  if (_args.locale && !style.locale) style.locale = _args.locale;
  return style;
}

void TextPainter::layout(double minWidth, double maxWidth) {
  if (std::isnan(maxWidth)) maxWidth = 0;
  if (std::isnan(minWidth) || minWidth < 0) minWidth = 0;
  if (maxWidth < minWidth) maxWidth = minWidth;
  if (!_paragraph || _needsRebuild) {
    ParagraphBuilder builder({.textAlign = _args.textAlign,
                              .textDirection = _args.textDirection,
                              .maxLines = _args.maxLines,
                              .ellipsis = _args.ellipsis,
                              .textStyle = rootStyle()});
    if (_args.text) _args.text->build(builder, _args.textScaler, _placeholderDimensions);
    _paragraph = builder.build();
    _needsRebuild = false;
  }
  double fraction = textAlignFraction(_args.textAlign, _args.textDirection);
  // Unbounded text that is not start-aligned is laid out at its own width, so alignment has a box.
  double inputWidth = std::isinf(maxWidth) && fraction != 0 ? _paragraph->maxIntrinsicWidth() : maxWidth;
  _paragraph->layout({inputWidth});
  double extent = _args.textWidthBasis == TextWidthBasis::parent ? _paragraph->maxIntrinsicWidth()
                                                                 : _paragraph->longestLine();
  _contentWidth = std::clamp(extent, minWidth, maxWidth);
  if (std::isinf(_contentWidth)) _contentWidth = _paragraph->longestLine();
  double paragraphWidth = _paragraph->width();
  _paintOffset = fraction == 0 || std::isinf(paragraphWidth) ? Offset() : Offset(fraction * (_contentWidth - paragraphWidth), 0);
}

const Paragraph& TextPainter::laidOut() const {
  if (!_paragraph) throw std::logic_error("TextPainter used before layout()");
  return *_paragraph;
}

double TextPainter::height() const { return laidOut().height(); }
double TextPainter::minIntrinsicWidth() const { return laidOut().minIntrinsicWidth(); }
double TextPainter::maxIntrinsicWidth() const { return laidOut().maxIntrinsicWidth(); }
bool TextPainter::didExceedMaxLines() const { return laidOut().didExceedMaxLines(); }

double TextPainter::computeDistanceToActualBaseline(TextBaseline baseline) const {
  return baseline == TextBaseline::alphabetic ? laidOut().alphabeticBaseline() : laidOut().ideographicBaseline();
}

double TextPainter::preferredLineHeight() const {
  if (!_preferredLineHeight) {
    ParagraphBuilder builder({.textDirection = _args.textDirection, .textStyle = rootStyle()});
    builder.addText(" ");
    auto p = builder.build();
    p->layout({std::numeric_limits<double>::infinity()});
    _preferredLineHeight = p->height();
  }
  return *_preferredLineHeight;
}

std::vector<LineMetrics> TextPainter::computeLineMetrics() const {
  auto lines = laidOut().computeLineMetrics();
  for (auto& l : lines) l.left += _paintOffset.dx;
  return lines;
}

TextPosition TextPainter::getPositionForOffset(Offset offset) const {
  return laidOut().getPositionForOffset(offset - _paintOffset);
}

std::optional<GlyphInfo> TextPainter::getClosestGlyphForOffset(Offset offset) const {
  auto glyph = laidOut().getClosestGlyphInfoForOffset(offset - _paintOffset);
  if (glyph) glyph->graphemeClusterLayoutBounds = glyph->graphemeClusterLayoutBounds.shift(_paintOffset);
  return glyph;
}

const InlineSpan* TextPainter::getSpanForOffset(Offset offset) const {
  if (!_args.text) return nullptr;
  auto glyph = getClosestGlyphForOffset(offset);
  const Rect& bounds = glyph ? glyph->graphemeClusterLayoutBounds : Rect();
  // Inclusive of the far edges, so a point on the boundary of two characters still hits one of them.
  if (!glyph || offset.dx < bounds.left || offset.dx > bounds.right || offset.dy < bounds.top ||
      offset.dy > bounds.bottom) {
    return nullptr;
  }
  return _args.text->getSpanForPosition({glyph->graphemeClusterCodeUnitRange.start, TextAffinity::downstream});
}

std::vector<TextBox> TextPainter::getBoxesForSelection(TextRange selection, BoxHeightStyle h, BoxWidthStyle w) const {
  int start = std::min(selection.start, selection.end), end = std::max(selection.start, selection.end);
  auto boxes = laidOut().getBoxesForRange(start, end, h, w);
  for (auto& b : boxes) {
    b.left += _paintOffset.dx;
    b.right += _paintOffset.dx;
  }
  return boxes;
}

Offset TextPainter::getOffsetForCaret(TextPosition position, const Rect&) const {
  const Paragraph& p = laidOut();
  int n = p.codeUnitCount();
  int offset = std::clamp(position.offset, 0, n);
  // The edge of the character before the caret (upstream) or after it.
  bool before = offset > 0 && (position.affinity == TextAffinity::upstream || offset == n);
  auto boxes = before ? p.getBoxesForRange(offset - 1, offset) : p.getBoxesForRange(offset, offset + 1);
  if (!boxes.empty()) {
    const TextBox& b = before ? boxes.back() : boxes.front();
    double x = before ? b.end() : b.start();
    return Offset(x, b.top) + _paintOffset;
  }
  if (auto line = p.getLineMetricsAt(0)) {
    double fraction = textAlignFraction(_args.textAlign, _args.textDirection);
    return Offset(fraction * _contentWidth, line->baseline - line->ascent);
  }
  return Offset();
}

std::optional<double> TextPainter::getFullHeightForCaret(TextPosition position) const {
  const Paragraph& p = laidOut();
  auto line = p.getLineNumberAt(std::clamp(position.offset, 0, std::max(0, p.codeUnitCount() - 1)));
  auto metrics = p.getLineMetricsAt(line.value_or(0));
  if (!metrics) return std::nullopt;
  return metrics->height;
}

TextRange TextPainter::getWordBoundary(TextPosition position) const { return laidOut().getWordBoundary(position); }
TextRange TextPainter::getLineBoundary(TextPosition position) const { return laidOut().getLineBoundary(position); }

std::vector<TextBox> TextPainter::inlinePlaceholderBoxes() const {
  auto boxes = laidOut().getBoxesForPlaceholders();
  for (auto& b : boxes) {
    b.left += _paintOffset.dx;
    b.right += _paintOffset.dx;
  }
  return boxes;
}

void TextPainter::paint(Canvas& canvas, Offset offset) const {
  canvas.drawParagraph(laidOut(), offset + _paintOffset);
}

void TextPainter::paint(cairo_t* cr, Offset offset) const { laidOut().paint(cr, offset + _paintOffset); }

}  // namespace ui
