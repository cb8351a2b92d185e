#include "platform/ui/painting/text/inline_span.h"

#include "platform/foundation/utf16.h"
#include "platform/ui/painting/text/paragraph.h"

namespace ui {

// ---- InlineSpan ----

const InlineSpan* InlineSpan::getSpanForPosition(TextPosition position) const {
  int offset = 0;
  const InlineSpan* result = nullptr;
  visitChildren([&](const InlineSpan& span) {
    result = span.getSpanForPositionVisitor(position, offset);
    return result == nullptr;
  });
  return result;
}

std::string InlineSpan::toPlainText(bool includeSemanticsLabels, bool includePlaceholders) const {
  std::string buffer;
  visitChildren([&](const InlineSpan& span) {
    span.computeToPlainText(buffer, includeSemanticsLabels, includePlaceholders);
    return true;
  });
  return buffer;
}

int InlineSpan::codeUnitCount() const { return utf16Length(toPlainText(false, true)); }

std::optional<char16_t> InlineSpan::codeUnitAt(int index) const {
  return utf16CodeUnitAt(toPlainText(false, true), index);
}

// ---- TextSpan ----

TextSpan::TextSpan(Args args)
    : InlineSpan(std::move(args.style)),
      _text(std::move(args.text)),
      _textLength(_text ? utf16Length(*_text) : 0),
      _children(std::move(args.children)),
      _recognizer(std::move(args.recognizer)),
      _semanticsLabel(std::move(args.semanticsLabel)),
      _locale(std::move(args.locale)),
      _spellOut(args.spellOut) {}

void TextSpan::build(ParagraphBuilder& builder, const TextScaler& textScaler,
                     const std::vector<PlaceholderDimensions>& dimensions) const {
  bool hasStyle = style().has_value();
  if (hasStyle) {
    TextStyle scaled = *style();
    if (scaled.fontSize) scaled.fontSize = textScaler.scale(*scaled.fontSize);
    if (_locale && !scaled.locale) scaled.locale = _locale;
    builder.pushStyle(scaled);
  } else if (_locale) {
    builder.pushStyle(TextStyle{.locale = _locale});
  }
  if (_text) builder.addText(*_text);
  for (const auto& child : _children) {
    if (child) child->build(builder, textScaler, dimensions);
  }
  if (hasStyle || _locale) builder.pop();
}

bool TextSpan::visitChildren(const std::function<bool(const InlineSpan&)>& visitor) const {
  if (_text && !visitor(*this)) return false;
  for (const auto& child : _children) {
    if (child && !child->visitChildren(visitor)) return false;
  }
  return true;
}

const InlineSpan* TextSpan::getSpanForPositionVisitor(TextPosition position, int& offset) const {
  if (!_text || _textLength == 0) return nullptr;
  int target = position.offset;
  int end = offset + _textLength;
  if ((offset == target && position.affinity == TextAffinity::downstream) || (offset < target && target < end) ||
      (end == target && position.affinity == TextAffinity::upstream)) {
    return this;
  }
  offset = end;
  return nullptr;
}

void TextSpan::computeToPlainText(std::string& buffer, bool includeSemanticsLabels, bool) const {
  if (_semanticsLabel && includeSemanticsLabels) buffer += *_semanticsLabel;
  else if (_text) buffer += *_text;
}

RenderComparison TextSpan::compareTo(const InlineSpan& other) const {
  if (&other == this) return RenderComparison::identical;
  const auto* o = dynamic_cast<const TextSpan*>(&other);
  if (!o || o->_text != _text || o->_children.size() != _children.size() || o->style().has_value() != style().has_value()) {
    return RenderComparison::layout;
  }
  RenderComparison result = o->_recognizer == _recognizer ? RenderComparison::identical : RenderComparison::metadata;
  if (o->_semanticsLabel != _semanticsLabel || o->_locale != _locale || o->_spellOut != _spellOut) {
    result = std::max(result, RenderComparison::metadata);
  }
  if (style()) {
    const TextStyle& a = *style();
    const TextStyle& b = *o->style();
    if (!(a == b)) {
      // Only colours, decorations and shadows differ: repaint without a new layout.
      TextStyle paintOnlyA = a, paintOnlyB = b;
      for (TextStyle* s : {&paintOnlyA, &paintOnlyB}) {
        s->color.reset();
        s->backgroundColor.reset();
        s->foreground.reset();
        s->background.reset();
        s->shadows.reset();
        s->decoration.reset();
        s->decorationColor.reset();
        s->decorationStyle.reset();
        s->decorationThickness.reset();
        s->debugLabel.reset();
      }
      result = std::max(result, paintOnlyA == paintOnlyB ? RenderComparison::paint : RenderComparison::layout);
      if (result == RenderComparison::layout) return result;
    }
  }
  for (size_t i = 0; i < _children.size(); ++i) {
    if (!_children[i] || !o->_children[i]) {
      if (static_cast<bool>(_children[i]) != static_cast<bool>(o->_children[i])) return RenderComparison::layout;
      continue;
    }
    result = std::max(result, _children[i]->compareTo(*o->_children[i]));
    if (result == RenderComparison::layout) return result;
  }
  return result;
}

// ---- PlaceholderSpan ----

void PlaceholderSpan::build(ParagraphBuilder& builder, const TextScaler&,
                            const std::vector<PlaceholderDimensions>& dimensions) const {
  if (style()) builder.pushStyle(*style());
  int index = builder.placeholderCount();
  // A placeholder the caller gave no size for takes no room rather than failing the whole paragraph.
  PlaceholderDimensions d = index < static_cast<int>(dimensions.size()) ? dimensions[index] : PlaceholderDimensions{};
  builder.addPlaceholder(d.size.width, d.size.height, _alignment, 1.0, d.baselineOffset, d.baseline ? d.baseline : _baseline);
  if (style()) builder.pop();
}

const InlineSpan* PlaceholderSpan::getSpanForPositionVisitor(TextPosition position, int& offset) const {
  // Taps on a placeholder go to the widget inside it, not to the text; it still occupies one unit.
  (void)position;
  offset += 1;
  return nullptr;
}

void PlaceholderSpan::computeToPlainText(std::string& buffer, bool, bool includePlaceholders) const {
  if (includePlaceholders) buffer += kPlaceholderCharacter;
}

RenderComparison PlaceholderSpan::compareTo(const InlineSpan& other) const {
  if (&other == this) return RenderComparison::identical;
  const auto* o = dynamic_cast<const PlaceholderSpan*>(&other);
  if (!o || o->_alignment != _alignment || o->_baseline != _baseline) return RenderComparison::layout;
  if (style().has_value() != o->style().has_value() || (style() && !(*style() == *o->style()))) {
    return RenderComparison::layout;
  }
  return RenderComparison::identical;
}

}  // namespace ui
