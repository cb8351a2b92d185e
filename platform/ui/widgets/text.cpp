#include "platform/ui/widgets/text.h"

#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/media_query.h"

namespace ui {

WidgetRef DefaultTextStyle::merge(BuildContext& context, TextStyle style, WidgetRef child) {
  Args a = of(context);
  a.style = a.style.merge(style);
  a.key = Key();
  a.child = std::move(child);
  return DefaultTextStyle(std::move(a));
}

const DefaultTextStyle::Args& DefaultTextStyle::of(BuildContext& context) {
  static const Args fallback;
  auto* d = context.dependOnInheritedWidgetOfExactType<DefaultTextStyle>();
  return d ? d->args : fallback;
}

bool DefaultTextStyle::updateShouldNotify(const InheritedWidget& oldWidget) const {
  const Args& o = static_cast<const DefaultTextStyle&>(oldWidget).args;
  return !(o.style == args.style) || o.textAlign != args.textAlign || o.softWrap != args.softWrap ||
         o.overflow != args.overflow || o.maxLines != args.maxLines || o.textWidthBasis != args.textWidthBasis;
}

RenderParagraph::Args RichText::paragraphArgs(BuildContext& context) const {
  return {args.text,     args.textAlign, args.textDirection ? *args.textDirection : Directionality::of(context),
          args.softWrap, args.overflow,  args.textScaler,
          args.maxLines, args.textWidthBasis, args.locale};
}

std::unique_ptr<RenderObject> RichText::createRenderObject(BuildContext& context) const {
  return std::make_unique<RenderParagraph>(paragraphArgs(context));
}

void RichText::updateRenderObject(BuildContext& context, RenderObject& ro) const {
  static_cast<RenderParagraph&>(ro).update(paragraphArgs(context));
}

Text::Text(std::string data) : StatelessWidget(Key()), _data(std::move(data)) {}

Text::Text(std::string data, Args args) : StatelessWidget(args.key), _data(std::move(data)), _args(std::move(args)) {}

Text Text::rich(InlineSpanRef span, Args args) {
  Text t(std::string(), std::move(args));
  t._data.reset();
  t._span = std::move(span);
  return t;
}

std::string Text::plainText() const {
  if (_data) return *_data;
  return _span ? _span->toPlainText() : std::string();
}

WidgetRef Text::build(BuildContext& context) const {
  const DefaultTextStyle::Args& def = DefaultTextStyle::of(context);
  TextStyle effective = def.style.merge(_args.style);
  if (MediaQuery::maybeOf(context) && MediaQuery::of(context).boldText)
    effective = effective.merge(TextStyle{.fontWeight = FontWeight::bold});
  InlineSpanRef span = _data ? InlineSpanRef(TextSpan({.text = *_data, .style = effective}))
                             : InlineSpanRef(TextSpan({.style = effective, .children = {_span}}));
  WidgetRef result = RichText({.textAlign = _args.textAlign.value_or(def.textAlign.value_or(TextAlign::start)),
                               .textDirection = _args.textDirection,
                               .textScaler = _args.textScaler.value_or(MediaQuery::textScalerOf(context)),
                               .softWrap = _args.softWrap.value_or(def.softWrap),
                               .overflow = _args.overflow.value_or(def.overflow),
                               .maxLines = _args.maxLines ? _args.maxLines : def.maxLines,
                               .textWidthBasis = _args.textWidthBasis.value_or(def.textWidthBasis),
                               .text = span});
  if (_args.semanticsLabel) {
    result = Semantics({.label = *_args.semanticsLabel, .child = ExcludeSemantics({.child = result})});
  }
  return result;
}

}  // namespace ui
