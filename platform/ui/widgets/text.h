// Text on screen: the inherited default text style, RichText (a span tree in a paragraph box) and Text (a
// string or a span tree in the default style, scaled by the screen's text scaler).
#pragma once

#include <optional>
#include <string>

#include "platform/ui/painting/text/inline_span.h"
#include "platform/ui/rendering/paragraph.h"
#include "platform/ui/widgets/framework.h"

namespace ui {

class DefaultTextStyle : public InheritedWidget {
 public:
  struct Args {
    Key key;
    TextStyle style;
    std::optional<TextAlign> textAlign;
    bool softWrap = true;
    TextOverflow overflow = TextOverflow::clip;
    std::optional<int> maxLines;
    TextWidthBasis textWidthBasis = TextWidthBasis::parent;
    WidgetRef child;
  };
  explicit DefaultTextStyle(Args a) : InheritedWidget(a.key, a.child), args(std::move(a)) { args.child = nullptr; }
  // This style merged onto the enclosing default.
  static WidgetRef merge(BuildContext& context, TextStyle style, WidgetRef child);
  Args args;
  // The nearest default (an empty style when there is none).
  static const Args& of(BuildContext& context);
  bool updateShouldNotify(const InheritedWidget& old) const override;
};

class RichText : public LeafRenderObjectWidget {
 public:
  struct Args {
    Key key;
    InlineSpanRef text;
    TextAlign textAlign = TextAlign::start;
    std::optional<TextDirection> textDirection;
    bool softWrap = true;
    TextOverflow overflow = TextOverflow::clip;
    TextScaler textScaler = TextScaler::noScaling();
    std::optional<int> maxLines;
    std::optional<std::string> locale;
    TextWidthBasis textWidthBasis = TextWidthBasis::parent;
  };
  explicit RichText(Args a) : LeafRenderObjectWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override;
  void updateRenderObject(BuildContext& context, RenderObject& renderObject) const override;

 private:
  RenderParagraph::Args paragraphArgs(BuildContext& context) const;
};

class Text : public StatelessWidget {
 public:
  struct Args {
    Key key;
    std::optional<TextStyle> style;
    std::optional<TextAlign> textAlign;
    std::optional<TextDirection> textDirection;
    std::optional<bool> softWrap;
    std::optional<TextOverflow> overflow;
    std::optional<TextScaler> textScaler;
    std::optional<int> maxLines;
    // Read by screen readers instead of the text.
    std::optional<std::string> semanticsLabel;
    std::optional<TextWidthBasis> textWidthBasis;
  };
  explicit Text(std::string data);
  Text(std::string data, Args args);
  static Text rich(InlineSpanRef span, Args args);

  // The string, or the span tree's plain text.
  std::string plainText() const;
  const std::optional<std::string>& data() const { return _data; }
  const InlineSpanRef& textSpan() const { return _span; }
  const Args& args() const { return _args; }
  WidgetRef build(BuildContext& context) const override;

 private:
  Text() = default;
  std::optional<std::string> _data;
  InlineSpanRef _span;
  Args _args;
};

}  // namespace ui
