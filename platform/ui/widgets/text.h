// Text on screen: the inherited default text style, RichText (a span tree in a paragraph box) and Text (a
// string or a span tree in the default style, scaled by the screen's text scaler). The app shell puts the
// theme's body style at the top, so text without a colour of its own takes the theme's text colour.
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
    std::optional<TextAlign> textAlign;
    TextStyle style;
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
    TextAlign textAlign = TextAlign::start;
    std::optional<TextDirection> textDirection;
    TextScaler textScaler = TextScaler::noScaling();
    bool softWrap = true;
    TextOverflow overflow = TextOverflow::clip;
    std::optional<int> maxLines;
    TextWidthBasis textWidthBasis = TextWidthBasis::parent;
    std::optional<std::string> locale;
    // What is shown: the span tree.
    InlineSpanRef text;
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
    std::optional<TextAlign> textAlign;
    std::optional<TextDirection> textDirection;
    // Merged onto the default text style: unset fields (all of them for bare braces) take the default's.
    TextStyle style;
    std::optional<TextScaler> textScaler;
    std::optional<bool> softWrap;
    std::optional<TextOverflow> overflow;
    std::optional<int> maxLines;
    std::optional<TextWidthBasis> textWidthBasis;
    // Read by screen readers instead of the text.
    std::optional<std::string> semanticsLabel;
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
