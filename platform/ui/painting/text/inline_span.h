// Rich text as an immutable tree of spans: styled text spans (with an optional tap recogniser) and
// placeholders for widgets inside the text. Offsets into the tree are UTF-16 code units.
#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/ui/painting/text/text_scaler.h"
#include "platform/ui/painting/text/text_style.h"
#include "platform/ui/painting/text/text_types.h"

namespace ui {

class GestureRecognizer;  // the gestures layer
class ParagraphBuilder;
class InlineSpan;

// Size and alignment the layout reserves for one placeholder, in text order.
struct PlaceholderDimensions {
  Size size;
  PlaceholderAlignment alignment = PlaceholderAlignment::bottom;
  std::optional<double> baselineOffset;
  std::optional<TextBaseline> baseline;
  bool operator==(const PlaceholderDimensions&) const = default;
};

// How much of a render object a span change invalidates, from nothing to a new layout.
enum class RenderComparison { identical, metadata, paint, layout };

// A shared, immutable span. Converts from a span value, so children read as a plain list:
// .children = {TextSpan({.text = "a"}), TextSpan({.text = "b"})}.
class InlineSpanRef {
 public:
  InlineSpanRef() = default;
  template <typename T>
    requires std::derived_from<T, InlineSpan>
  InlineSpanRef(std::shared_ptr<T> span) : _span(std::move(span)) {}
  template <typename T>
    requires std::derived_from<std::remove_cvref_t<T>, InlineSpan> && (!std::is_pointer_v<T>)
  InlineSpanRef(T&& span) : _span(std::make_shared<const std::remove_cvref_t<T>>(std::forward<T>(span))) {}

  const InlineSpan* get() const { return _span.get(); }
  const InlineSpan* operator->() const { return _span.get(); }
  const InlineSpan& operator*() const { return *_span; }
  const std::shared_ptr<const InlineSpan>& shared() const { return _span; }
  explicit operator bool() const { return static_cast<bool>(_span); }
  bool operator==(const InlineSpanRef& o) const { return _span == o._span; }

 private:
  std::shared_ptr<const InlineSpan> _span;
};

class InlineSpan {
 public:
  virtual ~InlineSpan() = default;

  const std::optional<TextStyle>& style() const { return _style; }

  // Adds this span (style, text, children, placeholders) to a paragraph under construction, with font
  // sizes scaled by the text scaler. `dimensions` holds one entry per placeholder of the whole tree.
  virtual void build(ParagraphBuilder& builder, const TextScaler& textScaler,
                     const std::vector<PlaceholderDimensions>& dimensions) const = 0;

  // Calls visitor on this span and then every descendant in text order, until it returns false.
  // Returns false when the visit was stopped.
  virtual bool visitChildren(const std::function<bool(const InlineSpan&)>& visitor) const = 0;

  // The span whose own text holds the position (a downstream position at a span's start belongs to
  // it, an upstream one at its end too), or nullptr past the end of the text.
  const InlineSpan* getSpanForPosition(TextPosition position) const;

  // The whole text of the tree (placeholders as U+FFFC); semantics labels replace their span's text
  // when asked for.
  std::string toPlainText(bool includeSemanticsLabels = true, bool includePlaceholders = true) const;
  // UTF-16 length of the laid-out text (placeholders count one unit).
  int codeUnitCount() const;
  // The UTF-16 code unit at an index of the laid-out text.
  std::optional<char16_t> codeUnitAt(int index) const;

  virtual RenderComparison compareTo(const InlineSpan& other) const = 0;

  // Per-span steps of the tree walks above; `offset` is the running UTF-16 offset.
  virtual const InlineSpan* getSpanForPositionVisitor(TextPosition position, int& offset) const = 0;
  virtual void computeToPlainText(std::string& buffer, bool includeSemanticsLabels,
                                  bool includePlaceholders) const = 0;

 protected:
  // A style that sets nothing is no style: the span pushes nothing onto the enclosing one.
  explicit InlineSpan(TextStyle style) {
    if (!(style == TextStyle{})) _style = std::move(style);
  }

 private:
  std::optional<TextStyle> _style;
};

class TextSpan : public InlineSpan {
 public:
  struct Args {
    // Designators in this order: .text, .style, .children, ...
    std::optional<std::string> text;
    // Unset fields inherit from the enclosing span (bare braces work: .style = {.fontSize = 17}).
    TextStyle style;
    std::vector<InlineSpanRef> children;
    // Receives taps on this span's own text (not its children's).
    std::shared_ptr<GestureRecognizer> recognizer;
    // Read by screen readers in place of the text.
    std::optional<std::string> semanticsLabel;
    std::optional<std::string> locale;
    bool spellOut = false;
  };
  explicit TextSpan(Args args);

  const std::optional<std::string>& text() const { return _text; }
  const std::vector<InlineSpanRef>& children() const { return _children; }
  const std::shared_ptr<GestureRecognizer>& recognizer() const { return _recognizer; }
  const std::optional<std::string>& semanticsLabel() const { return _semanticsLabel; }
  const std::optional<std::string>& locale() const { return _locale; }
  bool spellOut() const { return _spellOut; }

  void build(ParagraphBuilder& builder, const TextScaler& textScaler,
             const std::vector<PlaceholderDimensions>& dimensions) const override;
  bool visitChildren(const std::function<bool(const InlineSpan&)>& visitor) const override;
  RenderComparison compareTo(const InlineSpan& other) const override;
  const InlineSpan* getSpanForPositionVisitor(TextPosition position, int& offset) const override;
  void computeToPlainText(std::string& buffer, bool includeSemanticsLabels, bool includePlaceholders) const override;

 private:
  std::optional<std::string> _text;
  int _textLength = 0;  // UTF-16
  std::vector<InlineSpanRef> _children;
  std::shared_ptr<GestureRecognizer> _recognizer;
  std::optional<std::string> _semanticsLabel;
  std::optional<std::string> _locale;
  bool _spellOut = false;
};

// A box inside the text whose size the layout is told (a widget in a line). The widgets layer's
// inline widget span derives from this.
class PlaceholderSpan : public InlineSpan {
 public:
  struct Args {
    PlaceholderAlignment alignment = PlaceholderAlignment::bottom;
    std::optional<TextBaseline> baseline;
    TextStyle style;
  };
  explicit PlaceholderSpan(Args args) : InlineSpan(std::move(args.style)), _alignment(args.alignment), _baseline(args.baseline) {}

  PlaceholderAlignment alignment() const { return _alignment; }
  std::optional<TextBaseline> baseline() const { return _baseline; }

  void build(ParagraphBuilder& builder, const TextScaler& textScaler,
             const std::vector<PlaceholderDimensions>& dimensions) const override;
  bool visitChildren(const std::function<bool(const InlineSpan&)>& visitor) const override { return visitor(*this); }
  RenderComparison compareTo(const InlineSpan& other) const override;
  const InlineSpan* getSpanForPositionVisitor(TextPosition position, int& offset) const override;
  void computeToPlainText(std::string& buffer, bool includeSemanticsLabels, bool includePlaceholders) const override;

 private:
  PlaceholderAlignment _alignment;
  std::optional<TextBaseline> _baseline;
};

// The object replacement character a placeholder occupies in the text.
inline constexpr std::string_view kPlaceholderCharacter = "\uFFFC";

}  // namespace ui
